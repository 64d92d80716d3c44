// Start and stop of the language services.
#include "lang/Runtime.h"

#include "lang/Classes.h"
#include "lang/Errors.h"
#include "lang/Listeners.h"
#include "lang/MacroInstructions.h"

namespace xb {

void LangStartup() {
  ErrorSystemStart();
  ObjectSystemStart();
  ListenersStart();
  MacroStartup();
}

void LangShutdown() {
  ErrorSystemStop();
  ClassesFree();
  ListenersFree();
}

}  // namespace xb
