// The language functions of the run-time library's settings: registration makes them
// callable by name.
#include "lang/date/Set.h"
#include "vm/NativeModule.h"

namespace xb {

XB_NATIVE_MODULE(SetFunctions, {"SET", &Set});

}  // namespace xb
