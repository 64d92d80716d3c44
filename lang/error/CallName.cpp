// Formatting the name of a call for traces and error locations.
#include "lang/error/CallName.h"

#include <cstdio>

#include "lang/object/Classes.h"
#include "vm/Native.h"
#include "vm/Symbol.h"

namespace xb {

void FormatCallName(const Item* frame, const Symbol* symbol, bool markBlocks, char* out, size_t size) {
  const Item& self = frame[1];
  const char* name = SymbolName(symbol);
  if (markBlocks && self.type == kBlock) {
    std::snprintf(out, size, "(b)%s", name);
  } else if (IsArray(self)) {
    const uint16_t handle = ObjectClassGet(self);
    std::snprintf(out, size, "%s:%s", handle ? ClassName(handle) : "obj", name);
  } else {
    std::snprintf(out, size, "%s", name);
  }
}

}  // namespace xb
