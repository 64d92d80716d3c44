// The language functions ERRORBLOCK and NETERR.
#include "lang/error/Errors.h"
#include "vm/Native.h"
#include "vm/NativeModule.h"

namespace xb {
namespace {

void ErrorBlockFunction() {
  // The copy is taken before the change because ErrorBlock returns a reference into the held slot
  // that ErrorBlockSet releases. A parameter that is not a block removes the installed one.
  const Item previous = ErrorBlock();
  if (ParamCount >= 1) ErrorBlockSet(ParamDeref(1));
  ReturnItem() = previous;
}

void NetErrFunction() {
  const bool previous = NetErr();
  if (const Item* v = ParamDeref(1); v->type == kLogical) NetErrSet(v->value.logical);
  RetLogical(previous);
}

}  // namespace

XB_NATIVE_MODULE(ErrorFunctions, {"ERRORBLOCK", &ErrorBlockFunction}, {"NETERR", &NetErrFunction});

}  // namespace xb
