// Shared fixture of the GDI tests: a memory DC over a white 32-bit bitmap, pixel readers and
// ink measurements (where text or shapes landed), on a fresh headless platform per test.
#pragma once

#include <gtest/gtest.h>

#include "win/Headless.h"
#include "win/Windows.h"

namespace gditest {

using namespace win;

class GdiTest : public ::testing::Test {
 protected:
  static constexpr int kW = 64, kH = 48;
  void SetUp() override {
    SelectBackend(BackendKind::Headless);
    dc = CreateCompatibleDC(HDC{});
    bitmap = CreateCompatibleBitmap(dc, kW, kH);
    // a memory DC starts with a 1 × 1 monochrome bitmap: make the new one colour explicitly
    DeleteObject(bitmap);
    HDC screen = GetDC(HWND{});
    bitmap = CreateCompatibleBitmap(screen, kW, kH);
    ReleaseDC(HWND{}, screen);
    old = SelectObject(dc, bitmap);
    clear(0xFFFFFF);
  }
  void TearDown() override {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ShutdownPlatform();
  }
  void clear(COLORREF c) {
    const RECT all{0, 0, kW, kH};
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &all, b);
    DeleteObject(b);
  }
  COLORREF px(int x, int y) const { return GetPixel(dc, x, y); }
  // Bounding box of pixels that differ from `background` (empty when none).
  RECT ink(HDC from, int w, int h, COLORREF background = 0xFFFFFF) const {
    RECT r{w, h, 0, 0};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (GetPixel(from, x, y) != background) {
          r.left = std::min<LONG>(r.left, x), r.top = std::min<LONG>(r.top, y);
          r.right = std::max<LONG>(r.right, x + 1), r.bottom = std::max<LONG>(r.bottom, y + 1);
        }
    return r.right > r.left ? r : RECT{};
  }
  int count(COLORREF c) const {
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) n += px(x, y) == c;
    return n;
  }

  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
};

// A colour memory DC of its own size, for tests that need a second surface.
struct Canvas {
  Canvas(int w, int h, COLORREF fill = 0xFFFFFF) : w(w), h(h) {
    HDC screen = GetDC(HWND{});
    dc = CreateCompatibleDC(screen);
    bitmap = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(HWND{}, screen);
    old = SelectObject(dc, bitmap);
    const RECT all{0, 0, w, h};
    HBRUSH b = CreateSolidBrush(fill);
    FillRect(dc, &all, b);
    DeleteObject(b);
  }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  bool same(const Canvas& o) const {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (GetPixel(dc, x, y) != GetPixel(o.dc, x, y)) return false;
    return true;
  }
  int w, h;
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
};

}  // namespace gditest
