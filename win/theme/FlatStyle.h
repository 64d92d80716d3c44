// The built-in visual style's palette, its drawing primitives and the parts the built-in
// controls draw directly (internal to the platform layer).
//
// Sizes are given at 96 dots per inch and scaled by the DC's LOGPIXELSY (`ScaleOf`); lines
// are whole pixels (`Px`), so one-pixel borders become two pixels at 192 dpi and stay
// crisp. Shapes are rounded rectangles, discs and strokes whose edge pixels are blended by
// coverage; straight runs are filled with the DC brush, so drawing allocates nothing.
#pragma once

#include "win/Gdi.h"
#include "win/Theme.h"

namespace win::theme {

// The style's colours (0x00BBGGRR). The system colours follow them while the style is active
// (FlatSystemColor).
namespace ink {
constexpr COLORREF kText = RGB(0x2E, 0x34, 0x36), kTextDisabled = RGB(0x9A, 0x99, 0x96),
                   kTextSecondary = RGB(0x77, 0x76, 0x7B);
constexpr COLORREF kAccent = RGB(0x35, 0x84, 0xE4), kAccentHot = RGB(0x4A, 0x90, 0xE9),
                   kAccentPressed = RGB(0x1C, 0x71, 0xD8), kAccentDisabled = RGB(0xB8, 0xCD, 0xEA),
                   kAccentSoft = RGB(0xD7, 0xE6, 0xF9), kAccentDark = RGB(0x1A, 0x5F, 0xB4);
constexpr COLORREF kSurface = RGB(0xFF, 0xFF, 0xFF), kSurfaceHot = RGB(0xF6, 0xF5, 0xF4),
                   kSurfacePressed = RGB(0xDE, 0xDD, 0xDA), kSurfaceDisabled = RGB(0xFA, 0xFA, 0xF9),
                   kWindowFace = RGB(0xF6, 0xF5, 0xF4), kDesktop = RGB(0x3D, 0x38, 0x46),
                   kScrollTrack = RGB(0xE8, 0xE8, 0xE7);
constexpr COLORREF kCaption = RGB(0xDE, 0xDD, 0xDA), kCaptionInactive = RGB(0xEB, 0xEB, 0xED),
                   kCaptionTextInactive = RGB(0x92, 0x95, 0x95);
constexpr COLORREF kBorder = RGB(0xC0, 0xBF, 0xBC), kBorderHot = RGB(0x9A, 0x99, 0x96),
                   kBorderDisabled = RGB(0xDE, 0xDD, 0xDA), kBoxBorder = RGB(0x8F, 0x8E, 0x8B),
                   kGroupLine = RGB(0xD0, 0xCF, 0xCC), kSeparator = RGB(0xDE, 0xDD, 0xDA);
constexpr COLORREF kCellHot = RGB(0xEE, 0xEE, 0xEC);  // a day under the pointer
}  // namespace ink

// What the system colour `index` (COLOR_...) is while the style is active.
COLORREF FlatSystemColor(int index);

// Pixels per 96-dpi pixel of the DC, and a length of whole pixels (at least one).
double ScaleOf(HDC hdc);
int Px(double v);
// `over` blended onto `under` with coverage a (0 keeps under, 1 gives over).
COLORREF Mix(COLORREF under, COLORREF over, double a);

void FillSolid(HDC dc, const RECT& r, COLORREF c);
// A rounded rectangle with a border `width` pixels wide; its inside filled when `fill` is set.
void RoundedRect(HDC dc, const RECT& r, double radius, int width, COLORREF border, const COLORREF* fill);
void Disc(HDC dc, double cx, double cy, double radius, COLORREF c);
// A stroke of width w through n points (pixel coordinates), with round joins and ends.
void Stroke(HDC dc, const double (*points)[2], int n, double w, COLORREF c);

// The frame of an entry field around `r` (its window rectangle): the border in the colour of
// `borderState` (ETS_NORMAL, ETS_HOT, ETS_FOCUSED, ETS_DISABLED), the inside in `fill`.
void DrawEditFrame(HDC dc, const RECT& r, int borderState, COLORREF fill);
// The inside of an entry field in `state` (white; the face when read-only, pale when disabled).
COLORREF EditFill(int state);

// The month calendar's parts (MC_GRIDCELLBACKGROUND, MC_NAVPREV, MC_NAVNEXT).
bool CalendarPartDefined(int part, int state);
void DrawCalendarPart(HDC dc, int part, int state, const RECT& r);
// The colours of a calendar part: the text on it, its fill and its outline.
void CalendarPartColors(int part, int state, COLORREF* text, COLORREF* fill, COLORREF* border);

}  // namespace win::theme
