// The font-subsetting library as the platform layer's built-in library "FontSub.dll" (see
// FontPackage.h), registered when the program starts.
#include <cstring>

#include "print/pdf/FontPackage.h"
#include "win/Kernel.h"

namespace xb {
namespace {

win::FARPROC Find(const char* name) {
  if (std::strcmp(name, kCreateFontPackage) == 0) return reinterpret_cast<win::FARPROC>(&HbCreateFontPackage);
  return nullptr;
}

}  // namespace

void RegisterFontSubsetLibrary() { win::RegisterBuiltinLibrary(win::BuiltinLibrary{kFontSubLibrary, &Find}); }

namespace {
// Every program that can write PDF files has the library from its start (this file is
// linked with the document, which loads it), so a provider registered later replaces it.
const bool kRegistered = (RegisterFontSubsetLibrary(), true);
}  // namespace

}  // namespace xb
