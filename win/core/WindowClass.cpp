// Window classes: registration, lookup and class fields.
//
// A class is found by name without regard to case. A program's class belongs to the module
// instance that registered it; system classes (and CS_GLOBALCLASS ones) are found from any
// instance, after the caller's own classes.
#include <strings.h>

#include <cstring>

#include "win/core/ExtraBytes.h"
#include "win/core/Internal.h"

namespace win::core {
namespace {

// A null name matches nothing. The lookups below rely on this, because strcasecmp itself must not
// be given null.
bool sameName(const std::string& a, const char* b) { return b && strcasecmp(a.c_str(), b) == 0; }

// Skips system classes, which is what keeps UnregisterClassA from removing one. The pointer stays
// good while the list grows, since the list holds the classes through unique_ptr, and ends when
// the class is unregistered.
WindowClass* ownClass(const char* name, HINSTANCE instance) {
  for (auto& c : S().classes)
    if (!c->system && c->instance == instance && sameName(c->name, name)) return c.get();
  return nullptr;
}

// Shared by program and system registration. Returns 0 when the name or procedure is missing, an
// extra size is negative, or the name is taken.
ATOM registerImpl(const WNDCLASSEXA& wc, bool system) {
  if (!wc.lpszClassName || !*wc.lpszClassName || !wc.lpfnWndProc || wc.cbClsExtra < 0 || wc.cbWndExtra < 0)
    return 0;
  State& s = S();
  // Only classes of the same kind clash, so a program may register its own "Button" beside the
  // system's. A program's name is taken if the same instance has it, or if an instance has it as a
  // CS_GLOBALCLASS; two instances may otherwise use one name for private classes.
  for (auto& c : s.classes)
    if (sameName(c->name, wc.lpszClassName) &&
        (c->system == system && (system || c->instance == wc.hInstance || (c->style & CS_GLOBALCLASS))))
      return 0;
  auto c = std::make_unique<WindowClass>();
  c->name = wc.lpszClassName;
  // Numbers count up and are not given back when a class is unregistered.
  c->atom = s.nextAtom++;
  c->style = wc.style;
  c->proc = wc.lpfnWndProc;
  c->clsExtra = wc.cbClsExtra;
  c->wndExtra = wc.cbWndExtra;
  c->instance = wc.hInstance;
  c->icon = wc.hIcon;
  c->iconSmall = wc.hIconSm;
  c->cursor = wc.hCursor;
  c->background = wc.hbrBackground;
  // A null menu name is stored as an empty string, and GetClassInfoExA turns it back into null.
  // The name and menu name are copies, so the caller's strings need not outlive the call.
  c->menuName = wc.lpszMenuName ? wc.lpszMenuName : "";
  c->system = system;
  // The cast cannot wrap, because negative sizes were refused above. The bytes start as zero.
  c->extra.assign(static_cast<size_t>(wc.cbClsExtra), 0);
  // Read before the move below, which leaves `c` empty.
  const ATOM atom = c->atom;
  s.classes.push_back(std::move(c));
  return atom;
}

// The older structure has no small icon or size field, so those two keep what WNDCLASSEXA starts
// with. registerImpl does not read cbSize.
WNDCLASSEXA exFrom(const WNDCLASSA& wc) {
  WNDCLASSEXA ex;
  ex.style = wc.style;
  ex.lpfnWndProc = wc.lpfnWndProc;
  ex.cbClsExtra = wc.cbClsExtra;
  ex.cbWndExtra = wc.cbWndExtra;
  ex.hInstance = wc.hInstance;
  ex.hIcon = wc.hIcon;
  ex.hCursor = wc.hCursor;
  ex.hbrBackground = wc.hbrBackground;
  ex.lpszMenuName = wc.lpszMenuName;
  ex.lpszClassName = wc.lpszClassName;
  return ex;
}

}  // namespace

// The order of the three searches decides which class wins: the caller's own, then a system class,
// then a global class of some other instance. A program can therefore replace "Edit" for itself,
// but its global class of that name does not replace it for other instances.
WindowClass* FindClass(const char* name, HINSTANCE instance) {
  if (!name) return nullptr;
  if (WindowClass* c = ownClass(name, instance)) return c;
  State& s = S();
  for (auto& c : s.classes)
    if (c->system && sameName(c->name, name)) return c.get();
  for (auto& c : s.classes)
    if ((c->style & CS_GLOBALCLASS) && sameName(c->name, name)) return c.get();
  return nullptr;
}

}  // namespace win::core

namespace win {
using namespace core;

ATOM RegisterClassExA(const WNDCLASSEXA* wc) { return wc ? registerImpl(*wc, false) : 0; }
ATOM RegisterClassA(const WNDCLASSA* wc) { return wc ? registerImpl(exFrom(*wc), false) : 0; }
ATOM RegisterSystemClass(const WNDCLASSEXA& wc) { return registerImpl(wc, true); }

// Windows hold a plain pointer to their class, so a class with live windows must stay.
// CreateWindowExA raises the count and release() lowers it.
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance) {
  State& s = S();
  WindowClass* c = ownClass(className, instance);
  if (!c || c->windows > 0) return FALSE;
  for (auto it = s.classes.begin(); it != s.classes.end(); ++it)
    if (it->get() == c) {
      // Frees the class record, and with it the strings that GetClassInfoExA has handed out
      // pointers to.
      s.classes.erase(it);
      return TRUE;
    }
  return FALSE;
}

// The name pointers in the result point into the class record, so they last only until the class
// is unregistered. The size field of the result is left as it was.
BOOL GetClassInfoExA(HINSTANCE instance, LPCSTR className, WNDCLASSEXA* out) {
  WindowClass* c = FindClass(className, instance);
  if (!c || !out) return FALSE;
  out->style = c->style;
  out->lpfnWndProc = c->proc;
  out->cbClsExtra = c->clsExtra;
  out->cbWndExtra = c->wndExtra;
  // A system class belongs to no module of the program, so the caller gets back the instance it
  // asked with.
  out->hInstance = c->system ? instance : c->instance;
  out->hIcon = c->icon;
  out->hIconSm = c->iconSmall;
  out->hCursor = c->cursor;
  out->hbrBackground = c->background;
  out->lpszMenuName = c->menuName.empty() ? nullptr : c->menuName.c_str();
  out->lpszClassName = c->name.c_str();
  return TRUE;
}

// Goes through the extended form and drops the small icon. The copied name pointers refer to the
// class record and not to `ex`, so they outlive this call.
BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, WNDCLASSA* out) {
  WNDCLASSEXA ex;
  if (!out || !GetClassInfoExA(instance, className, &ex)) return FALSE;
  out->style = ex.style;
  out->lpfnWndProc = ex.lpfnWndProc;
  out->cbClsExtra = ex.cbClsExtra;
  out->cbWndExtra = ex.cbWndExtra;
  out->hInstance = ex.hInstance;
  out->hIcon = ex.hIcon;
  out->hCursor = ex.hCursor;
  out->hbrBackground = ex.hbrBackground;
  out->lpszMenuName = ex.lpszMenuName;
  out->lpszClassName = ex.lpszClassName;
  return TRUE;
}

// Cuts the name to fit and returns its length without the terminator: "Button" into a buffer of 4
// gives "But" and 3.
int GetClassNameA(HWND hwnd, LPSTR buffer, int size) {
  Window* w = W(hwnd);
  if (!w || !buffer || size <= 0) return 0;
  const int n = std::min<int>(static_cast<int>(w->cls->name.size()), size - 1);
  std::memcpy(buffer, w->cls->name.data(), static_cast<size_t>(n));
  buffer[n] = 0;
  return n;
}

// An index of zero or more is a byte offset into the class's extra bytes, and negative ones name
// fields. A dead window and an unknown index give 0, as can a field that is simply empty.
ULONG_PTR GetClassLongPtrA(HWND hwnd, int index) {
  Window* w = W(hwnd);
  if (!w) return 0;
  WindowClass* c = w->cls;
  if (index >= 0) return ReadExtra<ULONG_PTR>(c->extra, index);
  switch (index) {
    case GCLP_HBRBACKGROUND: return c->background.value();
    case GCLP_HCURSOR: return c->cursor.value();
    case GCLP_HICON: return c->icon.value();
    case GCLP_HICONSM: return c->iconSmall.value();
    case GCLP_HMODULE: return c->instance.value();
    case GCL_CBWNDEXTRA: return static_cast<ULONG_PTR>(c->wndExtra);
    case GCL_CBCLSEXTRA: return static_cast<ULONG_PTR>(c->clsExtra);
    case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(c->proc);
    case GCL_STYLE: return c->style;
    case GCW_ATOM: return c->atom;
    default: return 0;
  }
}

DWORD GetClassLongA(HWND hwnd, int index) {
  if (index == GCLP_WNDPROC || index == GCLP_HBRBACKGROUND || index == GCLP_HCURSOR || index == GCLP_HICON ||
      index == GCLP_HICONSM || index == GCLP_HMODULE)
    return 0;  // pointer-sized fields need GetClassLongPtr
  return static_cast<DWORD>(GetClassLongPtrA(hwnd, index));
}

// Writes the record shared by the windows of the class. A new procedure reaches only windows
// created later, because CreateWindowExA copies it into each window. The sizes, module and atom
// cannot be changed and give 0.
ULONG_PTR SetClassLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  Window* w = W(hwnd);
  if (!w) return 0;
  WindowClass* c = w->cls;
  if (index >= 0) return WriteExtra<ULONG_PTR>(c->extra, index, static_cast<ULONG_PTR>(value));
  // Read before the switch overwrites the field.
  const ULONG_PTR old = GetClassLongPtrA(hwnd, index);
  switch (index) {
    case GCLP_HBRBACKGROUND: c->background = HBRUSH(value); break;
    case GCLP_HCURSOR: c->cursor = HCURSOR(value); break;
    case GCLP_HICON: c->icon = HICON(value); break;
    case GCLP_HICONSM: c->iconSmall = HICON(value); break;
    case GCLP_WNDPROC: c->proc = reinterpret_cast<WNDPROC>(value); break;
    case GCL_STYLE: c->style = static_cast<UINT>(value); break;
    default: return 0;
  }
  return old;
}

}  // namespace win
