// LoadLibrary, FreeLibrary and GetProcAddress over the registry of built-in providers.
//
// A loaded library is a slot of a small table (providers are few: the theme interface, the
// font subsetter); its handle is kFirstLibrary + slot, distinct from the program's instance.
// The platform layer's own providers are registered when the table is first used; layers
// above register theirs with RegisterBuiltinLibrary before loading.
#include "win/kernel/Libraries.h"

#include <strings.h>

#include <string>
#include <string_view>
#include <vector>

#include "win/theme/ThemeData.h"


namespace win {
namespace {

constexpr uintptr_t kFirstLibrary = 0x7F000000;

struct Slot {
  BuiltinLibrary library;
  int references = 0;  // LoadLibrary calls not yet freed; 0 = not loaded
};

std::vector<Slot>& slots() {
  static std::vector<Slot> table = [] {
    std::vector<Slot> t;
    t.push_back(Slot{theme::Library()});
    return t;
  }();
  return table;
}

// The file name a LoadLibrary argument stands for: without its folder, ".dll" appended when
// it has no extension (a trailing "." means "no extension, add none").
std::string normalise(std::string_view name) {
  if (const size_t slash = name.find_last_of("/\\"); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  std::string out(name);
  if (!out.empty() && out.back() == '.')
    out.pop_back();
  else if (out.find('.') == std::string::npos)
    out += ".dll";
  return out;
}

Slot* slotNamed(const char* name) {
  if (!name) return nullptr;
  const std::string wanted = normalise(name);
  for (Slot& s : slots())
    if (strcasecmp(s.library.fileName, wanted.c_str()) == 0) return &s;
  return nullptr;
}

Slot* loadedSlot(HMODULE module) {
  const uintptr_t v = module.value();
  if (v < kFirstLibrary || v - kFirstLibrary >= slots().size()) return nullptr;
  Slot& s = slots()[v - kFirstLibrary];
  return s.references > 0 ? &s : nullptr;
}

HMODULE handleOf(const Slot& s) { return HMODULE(kFirstLibrary + static_cast<uintptr_t>(&s - slots().data())); }

}  // namespace

void RegisterBuiltinLibrary(const BuiltinLibrary& library) {
  if (!library.fileName || !library.find) return;
  for (Slot& s : slots())
    if (strcasecmp(s.library.fileName, library.fileName) == 0) {
      s.library = library;
      return;
    }
  slots().push_back(Slot{library});
}

HMODULE LoadLibraryA(LPCSTR fileName) {
  Slot* s = slotNamed(fileName);
  if (!s || (s->library.available && !s->library.available())) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return {};
  }
  ++s->references;
  return handleOf(*s);
}

BOOL FreeLibrary(HMODULE module) {
  Slot* s = loadedSlot(module);
  if (!s) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  --s->references;
  return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
  Slot* s = loadedSlot(module);
  if (!s) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Names only: a "name" below 0x10000 is an ordinal, which no built-in library exports.
  const bool byName = reinterpret_cast<uintptr_t>(procName) >= 0x10000;
  FARPROC f = byName ? s->library.find(procName) : nullptr;
  if (!f) SetLastError(ERROR_PROC_NOT_FOUND);
  return f;
}

namespace kernel {

HMODULE LoadedLibraryNamed(const char* name) {
  Slot* s = slotNamed(name);
  return s && s->references > 0 ? handleOf(*s) : HMODULE{};
}

const char* LoadedLibraryFileName(HMODULE module) {
  const Slot* s = loadedSlot(module);
  return s ? s->library.fileName : nullptr;
}

}  // namespace kernel
}  // namespace win
