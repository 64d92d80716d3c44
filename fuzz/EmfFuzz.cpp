// Fuzz target of the metafile reader: arbitrary bytes as an ".emf" file, checked, enumerated
// and played onto a small memory DC and onto a DC with anisotropic mapping. Any input must be
// refused with a reason or played, never crash. Run with
// LSAN_OPTIONS=suppressions=tests/lsan.supp (the font library keeps a few allocations).
#include <cstddef>
#include <cstdint>

#include "win/Windows.h"

namespace {

int count(win::HDC, win::HANDLETABLE*, const win::ENHMETARECORD* r, int, win::LPARAM data) {
  *reinterpret_cast<size_t*>(data) += r->nSize;
  return 1;
}

struct Target {
  Target() {
    win::SelectBackend(win::BackendKind::Headless);
    dc = win::CreateCompatibleDC(win::HDC{});
    win::HDC screen = win::GetDC(win::HWND{});
    bitmap = win::CreateCompatibleBitmap(screen, 64, 48);
    win::ReleaseDC(win::HWND{}, screen);
    win::SelectObject(dc, bitmap);
  }
  win::HDC dc;
  win::HBITMAP bitmap;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Target t;
  win::HENHMETAFILE emf = win::SetEnhMetaFileBits(static_cast<win::UINT>(size), data);
  if (!emf) return 0;
  size_t bytes = 0;
  win::EnumEnhMetaFile(win::HDC{}, emf, count, reinterpret_cast<win::LPARAM>(&bytes), nullptr);
  const win::RECT r{0, 0, 64, 48};
  win::PlayEnhMetaFile(t.dc, emf, &r);
  win::SaveDC(t.dc);
  win::SetMapMode(t.dc, win::MM_ANISOTROPIC);
  win::SetWindowExtEx(t.dc, 1000, 1000, nullptr);
  win::SetViewportExtEx(t.dc, 64, -48, nullptr);
  win::PlayEnhMetaFile(t.dc, emf, &r);
  win::RestoreDC(t.dc, -1);
  win::DeleteEnhMetaFile(emf);
  return 0;
}
