// Start and stop of the language services.
#include "lang/Runtime.h"

#include "lang/builtin/Builtins.h"
#include "lang/object/Classes.h"
#include "lang/error/Errors.h"
#include "lang/error/Listeners.h"
#include "lang/macro/MacroInstructions.h"
#include "lang/date/Set.h"

namespace xb {

void LangStartup() {
  ErrorSystemStart();
  ObjectSystemStart();
  ListenersStart();
  SetDefaults();
  InstallBuiltinInstructions();
  MacroStartup();
}

// Not the mirror of start-up: the settings go first and the listener list last. The built-in
// instructions and the macro compiler have no stop call here.
void LangShutdown() {
  SetRelease();
  ErrorSystemStop();
  ClassesFree();
  ListenersFree();
}

}  // namespace xb
