// Resources of the program and of the system: icons, cursors and bitmaps compiled into the
// executable at build time (cmake/XbaseResources.cmake writes the tables), found by name or
// number; LoadBitmap and LoadImage over them, over files and over the system's own pictures.
//
// There is one module, the program: every non-null instance handle finds the program's
// resources, a null instance the system's. Names are compared without regard to case, and
// "#123" names the number 123. Icons and cursors that LoadIcon, LoadCursor or LoadImage with
// LR_SHARED hand out are shared: loading again answers the same handle, and DestroyIcon
// leaves them alive. Bitmaps are never shared: each load makes a new one for DeleteObject.
#pragma once

#include <cstddef>
#include <cstdint>

#include "win/Cursor.h"
#include "win/Kernel.h"
#include "win/Types.h"

namespace win {

// ---- The tables compiled into the program ----

enum class ResourceKind : uint8_t { Bitmap, Icon, Cursor };

// One resource: the bytes of its ".bmp", ".ico" or ".cur" file.
struct ResourceEntry {
  ResourceKind kind;
  const char* name;  // upper case, or null when the resource has a number
  WORD id;
  const uint8_t* data;
  size_t size;
};

// Adds a table of resources (generated tables register themselves at start-up); the table
// must outlive its registration. Unregistering drops the table and the shared handles made
// from it.
void RegisterResources(const ResourceEntry* entries, size_t count);
void UnregisterResources(const ResourceEntry* entries);

struct ResourceTable {
  template <size_t N>
  explicit ResourceTable(const ResourceEntry (&entries)[N]) {
    RegisterResources(entries, N);
  }
};

// The program's resource of that kind and name or number (null when there is none).
const ResourceEntry* FindResourceEntry(ResName name, ResourceKind kind);

// ---- Loading ----

inline constexpr UINT IMAGE_BITMAP = 0;
inline constexpr UINT IMAGE_ICON = 1;
inline constexpr UINT IMAGE_CURSOR = 2;

inline constexpr UINT LR_DEFAULTCOLOR = 0x0000;
inline constexpr UINT LR_MONOCHROME = 0x0001;
inline constexpr UINT LR_LOADFROMFILE = 0x0010;
inline constexpr UINT LR_LOADTRANSPARENT = 0x0020;
inline constexpr UINT LR_DEFAULTSIZE = 0x0040;
inline constexpr UINT LR_VGACOLOR = 0x0080;
inline constexpr UINT LR_LOADMAP3DCOLORS = 0x1000;
inline constexpr UINT LR_CREATEDIBSECTION = 0x2000;
inline constexpr UINT LR_SHARED = 0x8000;

// What LoadImage answers: a bitmap, icon or cursor handle as its type says, converted with
// HBITMAP(h.value()) or HICON(h.value()).
struct AnyHandleTag {};
using HANDLE = Handle<AnyHandleTag>;

// With a null instance: the system bitmap of an OBM_ number. Otherwise the program's bitmap.
// Null when there is none or its file is broken.
HBITMAP LoadBitmapA(HINSTANCE instance, ResName name);
inline HBITMAP LoadBitmap(HINSTANCE i, ResName n) { return LoadBitmapA(i, n); }

// A bitmap, icon or cursor: from the file `name` (LR_LOADFROMFILE), the program's resources,
// or with a null instance the system's. Icons and cursors: the image of size cx × cy (0 with
// LR_DEFAULTSIZE: the system metric; 0 without it: the first image's size), scaled when the
// file has no image of that size. Bitmaps: scaled to cx × cy when both are given.
// LR_LOADTRANSPARENT makes the colour of a bitmap's top-left pixel the window colour;
// LR_LOADMAP3DCOLORS maps the greys 0x808080, 0xC0C0C0 and 0xDFDFDF to the 3D colours;
// LR_MONOCHROME turns the picture black and white; LR_SHARED see above. Other flags
// (LR_CREATEDIBSECTION, LR_VGACOLOR) change nothing: every bitmap holds 32-bit pixels.
HANDLE LoadImageA(HINSTANCE instance, ResName name, UINT type, int cx, int cy, UINT flags);
inline HANDLE LoadImage(HINSTANCE i, ResName n, UINT t, int cx, int cy, UINT f) {
  return LoadImageA(i, n, t, cx, cy, f);
}

// ---- System pictures ----

// OBM_CHECKBOXES: a 52 × 39 sheet of 13 × 13 cells, four columns by three rows. Row 0: check
// boxes unchecked, checked, pushed unchecked, pushed checked; row 1: radio buttons in the same
// four states; row 2: indeterminate check boxes (normal, pushed), then disabled unchecked and
// disabled checked check boxes.
inline constexpr WORD OBM_CLOSE = 32754;
inline constexpr WORD OBM_UPARROW = 32753;
inline constexpr WORD OBM_DNARROW = 32752;
inline constexpr WORD OBM_RGARROW = 32751;
inline constexpr WORD OBM_LFARROW = 32750;
inline constexpr WORD OBM_REDUCE = 32749;
inline constexpr WORD OBM_ZOOM = 32748;
inline constexpr WORD OBM_RESTORE = 32747;
inline constexpr WORD OBM_REDUCED = 32746;
inline constexpr WORD OBM_ZOOMD = 32745;
inline constexpr WORD OBM_RESTORED = 32744;
inline constexpr WORD OBM_UPARROWD = 32743;
inline constexpr WORD OBM_DNARROWD = 32742;
inline constexpr WORD OBM_RGARROWD = 32741;
inline constexpr WORD OBM_LFARROWD = 32740;
inline constexpr WORD OBM_MNARROW = 32739;
inline constexpr WORD OBM_COMBO = 32738;
inline constexpr WORD OBM_UPARROWI = 32737;
inline constexpr WORD OBM_DNARROWI = 32736;
inline constexpr WORD OBM_RGARROWI = 32735;
inline constexpr WORD OBM_LFARROWI = 32734;
inline constexpr WORD OBM_SIZE = 32766;
inline constexpr WORD OBM_BTSIZE = 32761;
inline constexpr WORD OBM_CHECK = 32760;
inline constexpr WORD OBM_CHECKBOXES = 32759;

// LoadImage numbers of the system icons and cursors (the same as IDI_ and IDC_).
inline constexpr WORD OIC_SAMPLE = 32512;
inline constexpr WORD OIC_HAND = 32513;
inline constexpr WORD OIC_ERROR = 32513;
inline constexpr WORD OIC_QUES = 32514;
inline constexpr WORD OIC_BANG = 32515;
inline constexpr WORD OIC_WARNING = 32515;
inline constexpr WORD OIC_NOTE = 32516;
inline constexpr WORD OIC_INFORMATION = 32516;
inline constexpr WORD OIC_WINLOGO = 32517;
inline constexpr WORD OCR_NORMAL = 32512;
inline constexpr WORD OCR_IBEAM = 32513;
inline constexpr WORD OCR_WAIT = 32514;
inline constexpr WORD OCR_CROSS = 32515;
inline constexpr WORD OCR_UP = 32516;
inline constexpr WORD OCR_SIZENWSE = 32642;
inline constexpr WORD OCR_SIZENESW = 32643;
inline constexpr WORD OCR_SIZEWE = 32644;
inline constexpr WORD OCR_SIZENS = 32645;
inline constexpr WORD OCR_SIZEALL = 32646;
inline constexpr WORD OCR_NO = 32648;
inline constexpr WORD OCR_HAND = 32649;
inline constexpr WORD OCR_APPSTARTING = 32650;

}  // namespace win
