// Publishing native functions of the language by name.
//
// A library's functions become callable from the language through a module table in the
// linked-module section, exactly like a compiled module's:
//
//   XB_NATIVE_MODULE(ErrorFunctions, {"ERRORBLOCK", &ErrorBlock}, {"NETERR", &NetErr});
//
// Binaries must keep such objects even though nothing references them: link the library with
// $<LINK_LIBRARY:WHOLE_ARCHIVE,...>.
#pragma once

#include <cstddef>
#include <cstring>
#include <iterator>

#include "vm/Module.h"

namespace xb {

struct NativeEntry {
  const char* name;  // upper case
  NativeFunction function;
};

template <size_t N>
struct NativeModuleTable {
  ModuleSymbol table[N + 1]{};
  ModuleDescriptor descriptor{};

  NativeModuleTable(const char* moduleName, const NativeEntry (&entries)[N]) {
    for (size_t i = 0; i < N; ++i) {
      std::strncpy(table[i + 1].name, entries[i].name, kMaxNameLength);
      table[i + 1].scope = ScopePublic;
      table[i + 1].target.function = entries[i].function;
    }
    descriptor = ModuleDescriptor{moduleName, table, static_cast<uint32_t>(N + 1), nullptr};
  }
};

#define XB_NATIVE_MODULE(id, ...)                                                          \
  static const ::xb::NativeEntry id##_entries[] = {__VA_ARGS__};                          \
  static ::xb::NativeModuleTable<std::size(id##_entries)> id##_module(#id, id##_entries); \
  XB_REGISTER_RUNTIME_MODULE(id##_module.descriptor)

}  // namespace xb
