// GDI benchmarks: the double-buffered repaint of a 1024 × 768 window with a few hundred text
// and rectangle calls (what a form full of controls costs), and playing a full A4 page
// recorded in 1/2048-inch units into a preview-sized DC with anisotropic mapping. Both report
// frames per second ("fps"). Runs on the headless backend.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "win/Windows.h"

using namespace win;

namespace {

constexpr int kW = 1024, kH = 768;

HFONT makeFont(int height, int weight = FW_NORMAL) {
  LOGFONTA lf;
  lf.lfHeight = height;
  lf.lfWeight = weight;
  std::strcpy(lf.lfFaceName, "DejaVu Sans");
  return CreateFontIndirect(&lf);
}

struct Scene {
  HFONT font = makeFont(-11);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 128));
  HBRUSH brush = CreateSolidBrush(RGB(230, 230, 250));
  ~Scene() {
    DeleteObject(font);
    DeleteObject(pen);
    DeleteObject(brush);
  }
};
Scene* g_scene = nullptr;

// 300 rectangles and 300 lines of text, drawn through a memory bitmap of the client size.
LRESULT paintProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m != WM_PAINT) return DefWindowProcA(h, m, w, l);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  RECT c;
  GetClientRect(h, &c);
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP bm = CreateCompatibleBitmap(dc, c.right, c.bottom);
  HGDIOBJ ob = SelectObject(mem, bm);
  FillRect(mem, &c, HBRUSH(static_cast<uintptr_t>(COLOR_3DFACE + 1)));
  SelectObject(mem, g_scene->pen);
  SelectObject(mem, g_scene->brush);
  SelectObject(mem, g_scene->font);
  SetBkMode(mem, TRANSPARENT);
  char text[32];
  for (int i = 0; i < 300; ++i) {
    const int x = (i % 10) * 100 + 4, y = (i / 10) * 25 + 4;
    Rectangle(mem, x, y, x + 96, y + 22);
    std::snprintf(text, sizeof text, "Campo %03d: valor", i);
    TextOutA(mem, x + 4, y + 4, text, static_cast<int>(std::strlen(text)));
  }
  BitBlt(dc, 0, 0, c.right, c.bottom, mem, 0, 0, SRCCOPY);
  SelectObject(mem, ob);
  DeleteObject(bm);
  DeleteDC(mem);
  EndPaint(h, &ps);
  return 0;
}

void BM_DoubleBufferedRepaint(benchmark::State& state) {
  SelectBackend(BackendKind::Headless);
  Scene scene;
  g_scene = &scene;
  WNDCLASSA wc;
  wc.lpfnWndProc = paintProc;
  wc.lpszClassName = "BenchPaint";
  RegisterClassA(&wc);
  HWND w = CreateWindowExA(0, "BenchPaint", "", WS_POPUP | WS_VISIBLE, 0, 0, kW, kH, HWND{}, HMENU{}, HINSTANCE{}, nullptr);
  UpdateWindow(w);
  for (auto _ : state) {
    InvalidateRect(w, nullptr, FALSE);
    UpdateWindow(w);
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  DestroyWindow(w);
  g_scene = nullptr;
  ShutdownPlatform();
}
BENCHMARK(BM_DoubleBufferedRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();

// An A4 page as the printer records it: 2048 units per inch, a title, 60 lines of text in two
// columns, boxes, rules and a shaded frame.
HENHMETAFILE recordPage() {
  const int pw = 16932, ph = 23947;
  HDC page = CreateEnhMetaFile(HDC{}, nullptr, nullptr, nullptr);
  HFONT title = makeFont(-MulDiv(16, 2048, 72), FW_BOLD), body = makeFont(-MulDiv(10, 2048, 72));
  HPEN pen = CreatePen(PS_SOLID, 6, 0);
  SelectObject(page, pen);
  SetBkMode(page, TRANSPARENT);
  SelectObject(page, title);
  TextOutA(page, 1600, 1200, "Informe de ventas por cliente", 29);
  SelectObject(page, body);
  char line[64];
  for (int i = 0; i < 60; ++i) {
    const int y = 2400 + i * 330;
    std::snprintf(line, sizeof line, "Cliente %02d   Factura %05d   Importe %8.2f", i, 1000 + i, i * 37.5);
    const RECT r{1600, y, 12000, y + 330};
    ExtTextOutA(page, r.left, r.top, ETO_CLIPPED, &r, line, static_cast<UINT>(std::strlen(line)), nullptr);
    MoveToEx(page, 1600, y + 320, nullptr);
    LineTo(page, pw - 1600, y + 320);
    SelectObject(page, GetStockObject(i % 2 ? WHITE_BRUSH : LTGRAY_BRUSH));
    Rectangle(page, 12400, y + 30, pw - 1600, y + 300);
  }
  SelectObject(page, GetStockObject(NULL_BRUSH));
  Rectangle(page, 1000, 1000, pw - 1000, ph - 1000);
  SelectObject(page, GetStockObject(BLACK_PEN));
  SelectObject(page, GetStockObject(SYSTEM_FONT));
  DeleteObject(pen);
  DeleteObject(title);
  DeleteObject(body);
  return CloseEnhMetaFile(page);
}

void BM_PlayA4PageIntoPreview(benchmark::State& state) {
  SelectBackend(BackendKind::Headless);
  HENHMETAFILE emf = recordPage();
  const int vw = 600, vh = 849;  // a preview panel of page width
  HDC screen = GetDC(HWND{});
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bm = CreateCompatibleBitmap(screen, vw, vh);
  ReleaseDC(HWND{}, screen);
  HGDIOBJ ob = SelectObject(dc, bm);
  const RECT panel{0, 0, vw, vh}, page{0, 0, 16932, 23947};
  for (auto _ : state) {
    FillRect(dc, &panel, HBRUSH(GetStockObject(WHITE_BRUSH)));
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 16932, 23947, nullptr);
    SetViewportExtEx(dc, vw, vh, nullptr);
    PlayEnhMetaFile(dc, emf, &page);
    SetMapMode(dc, MM_TEXT);
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  SelectObject(dc, ob);
  DeleteObject(bm);
  DeleteDC(dc);
  DeleteEnhMetaFile(emf);
  ShutdownPlatform();
}
BENCHMARK(BM_PlayA4PageIntoPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
