// Start and stop of the language services.
#include "lang/Runtime.h"

#include "lang/Builtins.h"
#include "lang/Classes.h"
#include "lang/Errors.h"
#include "lang/Listeners.h"
#include "lang/MacroInstructions.h"
#include "lang/Set.h"

namespace xb {

void LangStartup() {
  ErrorSystemStart();
  ObjectSystemStart();
  ListenersStart();
  SetDefaults();
  InstallBuiltinInstructions();
  MacroStartup();
}

void LangShutdown() {
  SetRelease();
  ErrorSystemStop();
  ClassesFree();
  ListenersFree();
}

}  // namespace xb
