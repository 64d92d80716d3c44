// The font-subsetting library's interface: the entry point "CreateFontPackage" of
// "FontSub.dll", with its public parameter values, and our provider of it.
//
// CreateFontPackage(source font file, its size, out: package, out: package buffer size,
// out: bytes written, flags, TTC index, subset format, language, platform, encoding, keep
// list, keep-list count, allocate, reallocate, free, reserved) answers 0 on success; the
// package is a TrueType file holding the glyphs of the keep list (character codes of the
// platform and encoding given), allocated with the caller's allocate routine.
//
// Our provider subsets with HarfBuzz (hb-subset): the cmap, metrics and outlines of the kept
// characters (and the glyphs their composites use) stay, everything else is dropped. It is
// registered with the platform layer as the built-in library "FontSub.dll".
#pragma once

#include <cstddef>
#include <cstdint>

namespace xb {

using FontPackageAlloc = void* (*)(size_t size);
using FontPackageRealloc = void* (*)(void* block, size_t size);
using FontPackageFree = void (*)(void* block);

using CreateFontPackageFunction = uint32_t (*)(const unsigned char* source, uint32_t sourceSize,
                                               unsigned char** package, uint32_t* packageSize,
                                               uint32_t* bytesWritten, uint16_t flags, uint16_t ttcIndex,
                                               uint16_t subsetFormat, uint16_t language, uint16_t platform,
                                               uint16_t encoding, const uint16_t* keepList, uint16_t keepCount,
                                               FontPackageAlloc allocate, FontPackageRealloc reallocate,
                                               FontPackageFree release, void* reserved);

inline constexpr uint16_t TTFCFP_FLAGS_SUBSET = 0x0001;
inline constexpr uint16_t TTFCFP_FLAGS_COMPRESS = 0x0002;
inline constexpr uint16_t TTFCFP_FLAGS_TTC = 0x0004;
inline constexpr uint16_t TTFCFP_FLAGS_GLYPHLIST = 0x0008;
inline constexpr uint16_t TTFCFP_SUBSET = 0;
inline constexpr uint16_t TTFCFP_MS_PLATFORMID = 3;
inline constexpr uint16_t TTFCFP_UNICODE_CHAR_SET = 1;
inline constexpr uint16_t TTFCFP_DONT_CARE = 0xFFFF;

// Answers of CreateFontPackage besides 0 (the ones our provider gives).
inline constexpr uint32_t ERR_GENERIC = 1000;
inline constexpr uint32_t ERR_READOUTOFBOUNDS = 1001;
inline constexpr uint32_t ERR_MEM = 1005;
inline constexpr uint32_t ERR_PARAMETER0 = 1100;

// The library's file name and entry point name.
inline constexpr const char* kFontSubLibrary = "FontSub.dll";
inline constexpr const char* kCreateFontPackage = "CreateFontPackage";

// Registers our provider as the built-in library "FontSub.dll" (done when the program
// starts; again later, ours replaces another provider registered under that name).
void RegisterFontSubsetLibrary();

// Our provider (HarfBuzz). Supports the subset flag (a keep list of character codes),
// platform 3 with encoding 1 (Unicode) and TTC index 0; other requests fail with an answer
// other than 0.
uint32_t HbCreateFontPackage(const unsigned char* source, uint32_t sourceSize, unsigned char** package,
                             uint32_t* packageSize, uint32_t* bytesWritten, uint16_t flags, uint16_t ttcIndex,
                             uint16_t subsetFormat, uint16_t language, uint16_t platform, uint16_t encoding,
                             const uint16_t* keepList, uint16_t keepCount, FontPackageAlloc allocate,
                             FontPackageRealloc reallocate, FontPackageFree release, void* reserved);

}  // namespace xb
