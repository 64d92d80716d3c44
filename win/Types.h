// Scalar types, handles and small records of the Win32-shaped interface.
//
// Widths follow the 64-bit Win32 model (LONG and DWORD are 32-bit, WPARAM/LPARAM/LRESULT are
// pointer-sized). Handles are value types that carry an opaque number: the window manager and
// GDI map that number to their objects through handle tables, so a stale handle is detected
// instead of dereferenced. A handle of a derived kind (HBRUSH) converts implicitly to its base
// kind (HGDIOBJ); the other direction and conversions from and to numbers are explicit casts.
// Everything is in namespace win; nothing here is a preprocessor macro.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>

namespace win {

using BOOL = int;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using INT = int32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using CHAR = char;
using UCHAR = unsigned char;
using WCHAR = char16_t;  // UTF-16 code unit, as the "W" forms expect
using ATOM = uint16_t;
using COLORREF = uint32_t;  // 0x00BBGGRR
using UINT_PTR = uintptr_t;
using LONG_PTR = intptr_t;
using ULONG_PTR = uintptr_t;
using DWORD_PTR = uintptr_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using LPSTR = char*;
using LPCSTR = const char*;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LPVOID = void*;
using LPCVOID = const void*;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

// A handle of kind Tag. Tags form a hierarchy (struct BrushTag : GdiTag) that decides which
// implicit conversions exist.
template <class Tag>
class Handle {
 public:
  constexpr Handle() noexcept = default;
  constexpr Handle(std::nullptr_t) noexcept {}
  template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
  constexpr explicit Handle(I v) noexcept : value_(static_cast<uintptr_t>(v)) {}
  template <class Other>
    requires(!std::is_same_v<Other, Tag> && std::is_base_of_v<Tag, Other>)
  constexpr Handle(Handle<Other> other) noexcept : value_(other.value()) {}
  template <class Other>
    requires(!std::is_same_v<Other, Tag> && std::is_base_of_v<Other, Tag>)
  constexpr explicit Handle(Handle<Other> other) noexcept : value_(other.value()) {}

  constexpr uintptr_t value() const noexcept { return value_; }
  constexpr explicit operator bool() const noexcept { return value_ != 0; }
  template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
  constexpr explicit operator I() const noexcept { return static_cast<I>(value_); }

  friend constexpr bool operator==(Handle a, Handle b) noexcept { return a.value_ == b.value_; }
  friend constexpr bool operator==(Handle a, std::nullptr_t) noexcept { return a.value_ == 0; }
  friend constexpr bool operator<(Handle a, Handle b) noexcept { return a.value_ < b.value_; }

 private:
  uintptr_t value_ = 0;
};

struct HwndTag {};
struct HmenuTag {};
struct HiconTag {};
struct HinstanceTag {};
struct HdcTag {};
struct HdropTag {};
struct GdiTag {};
struct BrushTag : GdiTag {};
struct PenTag : GdiTag {};
struct FontTag : GdiTag {};
struct BitmapTag : GdiTag {};
struct RgnTag : GdiTag {};
struct PaletteTag : GdiTag {};

using HWND = Handle<HwndTag>;
using HMENU = Handle<HmenuTag>;
using HICON = Handle<HiconTag>;
using HCURSOR = HICON;  // cursors and icons share one kind, as in Win32
using HINSTANCE = Handle<HinstanceTag>;
using HMODULE = HINSTANCE;
using HDC = Handle<HdcTag>;
using HDROP = Handle<HdropTag>;
using HGDIOBJ = Handle<GdiTag>;
using HBRUSH = Handle<BrushTag>;
using HPEN = Handle<PenTag>;
using HFONT = Handle<FontTag>;
using HBITMAP = Handle<BitmapTag>;
using HRGN = Handle<RgnTag>;
using HPALETTE = Handle<PaletteTag>;

struct POINT {
  LONG x = 0, y = 0;
  friend constexpr bool operator==(const POINT&, const POINT&) = default;
};
struct POINTS {
  SHORT x = 0, y = 0;
};
struct SIZE {
  LONG cx = 0, cy = 0;
  friend constexpr bool operator==(const SIZE&, const SIZE&) = default;
};
struct RECT {
  LONG left = 0, top = 0, right = 0, bottom = 0;
  friend constexpr bool operator==(const RECT&, const RECT&) = default;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;
using LPPOINT = POINT*;

struct MSG {
  HWND hwnd;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;
  POINT pt;
  DWORD lPrivate = 0;  // keyboard messages: the character the key produced, plus 0x10000 when set
};

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);

// A resource or class name: a string, or a 16-bit number (MAKEINTRESOURCE).
class ResName {
 public:
  constexpr ResName() noexcept = default;
  constexpr ResName(const char* name) noexcept : name_(name) {}
  static constexpr ResName fromId(WORD id) noexcept {
    ResName r;
    r.id_ = id;
    return r;
  }
  constexpr bool isId() const noexcept { return name_ == nullptr; }
  constexpr WORD id() const noexcept { return id_; }
  constexpr const char* name() const noexcept { return name_; }

 private:
  const char* name_ = nullptr;
  WORD id_ = 0;
};
constexpr ResName MAKEINTRESOURCEA(WORD id) noexcept { return ResName::fromId(id); }
constexpr ResName MAKEINTRESOURCE(WORD id) noexcept { return ResName::fromId(id); }
constexpr bool IS_INTRESOURCE(ResName r) noexcept { return r.isId(); }

// Word and colour helpers (functions where the C interface has macros).
constexpr WORD LOWORD(uintptr_t v) noexcept { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(uintptr_t v) noexcept { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(uintptr_t v) noexcept { return static_cast<BYTE>(v & 0xFF); }
constexpr BYTE HIBYTE(uintptr_t v) noexcept { return static_cast<BYTE>((v >> 8) & 0xFF); }
constexpr LONG MAKELONG(uint32_t lo, uint32_t hi) noexcept {
  return static_cast<LONG>((lo & 0xFFFF) | ((hi & 0xFFFF) << 16));
}
constexpr WPARAM MAKEWPARAM(uint32_t lo, uint32_t hi) noexcept { return static_cast<DWORD>(MAKELONG(lo, hi)); }
constexpr LPARAM MAKELPARAM(uint32_t lo, uint32_t hi) noexcept { return MAKELONG(lo, hi); }
constexpr LRESULT MAKELRESULT(uint32_t lo, uint32_t hi) noexcept { return MAKELONG(lo, hi); }
constexpr int GET_X_LPARAM(LPARAM lp) noexcept { return static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(lp))); }
constexpr int GET_Y_LPARAM(LPARAM lp) noexcept { return static_cast<SHORT>(HIWORD(static_cast<uintptr_t>(lp))); }
constexpr SHORT GET_WHEEL_DELTA_WPARAM(WPARAM wp) noexcept { return static_cast<SHORT>(HIWORD(wp)); }
constexpr WORD GET_KEYSTATE_WPARAM(WPARAM wp) noexcept { return LOWORD(wp); }
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) noexcept {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) noexcept { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) noexcept { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) noexcept { return static_cast<BYTE>((c >> 16) & 0xFF); }
// A client point packed into an LPARAM as mouse messages carry it.
constexpr LPARAM PointToLParam(POINT p) noexcept { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }
constexpr POINT LParamToPoint(LPARAM lp) noexcept { return POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}; }

}  // namespace win

template <class Tag>
struct std::hash<win::Handle<Tag>> {
  size_t operator()(win::Handle<Tag> h) const noexcept { return std::hash<uintptr_t>{}(h.value()); }
};
