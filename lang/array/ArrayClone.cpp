// ACLONE: a deep copy of nested arrays (vm/ArrayCopy.h): every distinct array is copied once,
// so shared and self-containing arrays keep their shape; objects and code blocks are shared.
#include "lang/builtin/NativeArgs.h"
#include "vm/ArrayCopy.h"
#include "vm/NativeModule.h"

namespace xb {

using namespace native;

namespace {

bool IsPlainArray(const Item& v) { return IsArray(v) && v.value.box->classHandle == 0; }

void ACLONE() {
  if (!IsArrayArg(1)) return ArgumentError(kSubAclone);
  const Item& source = Arg(1);
  if (!IsPlainArray(source)) return RetItem(source);  // an object is shared
  ArrayDeepCopy(ReturnItem(), source, NestedObjects::Share);
}

}  // namespace

XB_NATIVE_MODULE(ArrayClone, {"ACLONE", &ACLONE});

}  // namespace xb
