// The clipboard: formats held as global blocks, text formats converted on request, and the
// display's clipboard followed through the backend.
//
// Invariants: at most one entry per format; synthesized entries are conversions of the
// stored text entry and are dropped with it; every block in `entries` belongs to the
// clipboard. When another program takes the display's clipboard, the next read replaces the
// entries with its text (or with nothing).
#include "win/Clipboard.h"

#include <cstring>
#include <string>

#include "base/Assert.h"
#include "base/Cp1252.h"
#include "win/core/Internal.h"

namespace win::core {
namespace {

bool isText(UINT f) { return f == CF_TEXT || f == CF_OEMTEXT || f == CF_UNICODETEXT; }

ClipboardState& C() { return S().clipboard; }

// The first invariant: no format has two entries.
[[maybe_unused]] bool onePerFormat() {
  const auto& es = C().entries;
  for (size_t a = 0; a < es.size(); ++a)
    for (size_t b = a + 1; b < es.size(); ++b)
      if (es[a].format == es[b].format) return false;
  return true;
}

ClipboardState::Entry* find(UINT format) {
  for (auto& e : C().entries)
    if (e.format == format) return &e;
  return nullptr;
}

void drop(UINT format) {
  auto& es = C().entries;
  for (auto it = es.begin(); it != es.end(); ++it)
    if (it->format == format) {
      GlobalFree(it->block);
      es.erase(it);
      return;
    }
}

void clearAll() {
  for (const auto& e : C().entries) GlobalFree(e.block);
  C().entries.clear();
}

HGLOBAL blockOf(const void* data, size_t bytes) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes);
  std::memcpy(GlobalLock(h), data, bytes);
  GlobalUnlock(h);
  return h;
}

// The text of a block of a text format, in code page 1252, up to its first zero.
std::string cp1252Of(const ClipboardState::Entry& e) {
  const size_t size = GlobalSize(e.block);
  const auto* p = static_cast<const char*>(GlobalLock(e.block));
  std::string out;
  if (e.format == CF_UNICODETEXT) {
    std::u16string wide;
    for (size_t i = 0; i + 1 < size; i += 2) {
      char16_t c;
      std::memcpy(&c, p + i, 2);
      if (!c) break;
      wide.push_back(c);
    }
    out = xb::Cp1252FromUtf8(xb::Utf8FromUtf16(wide));
  } else {
    out.assign(p, strnlen(p, size));
  }
  GlobalUnlock(e.block);
  return out;
}

HGLOBAL textBlock(UINT format, const std::string& cp1252) {
  if (format != CF_UNICODETEXT) return blockOf(cp1252.c_str(), cp1252.size() + 1);
  std::u16string wide;
  for (unsigned char c : cp1252) {
    const char32_t u = xb::Cp1252ToUnicode(c);  // every code-page character is in the BMP
    wide.push_back(static_cast<char16_t>(u));
  }
  wide.push_back(0);
  return blockOf(wide.data(), wide.size() * 2);
}

const ClipboardState::Entry* storedText() {
  for (const auto& e : C().entries)
    if (isText(e.format) && !e.synthesized) return &e;
  return nullptr;
}

// Takes in what another program put on the display's clipboard since the program last
// wrote it.
void followDisplay() {
  std::string utf8;
  const int state = TheBackend().displayClipboard(&utf8);
  if (state == kClipboardOurs) return;
  clearAll();
  C().owner = HWND{};
  if (state == kClipboardForeignText) {
    const std::string text = xb::Cp1252FromUtf8(utf8);
    C().entries.push_back({CF_TEXT, textBlock(CF_TEXT, text), false});
  }
}

void publish() {
  if (const auto* t = storedText()) {
    const std::string utf8 = xb::Utf8FromCp1252(cp1252Of(*t));
    TheBackend().clipboardChanged(&utf8);
  } else {
    TheBackend().clipboardChanged(nullptr);
  }
}

}  // namespace
}  // namespace win::core

namespace win {
using namespace core;

BOOL OpenClipboard(HWND owner) {
  ClipboardState& c = C();
  if (owner && !IsWindow(owner)) return FALSE;
  if (c.open && c.openBy != owner) return FALSE;
  if (!c.open) c.changed = false;
  c.open = true;
  c.openBy = owner;
  return TRUE;
}

BOOL CloseClipboard() {
  ClipboardState& c = C();
  if (!c.open) return FALSE;
  c.open = false;
  c.openBy = HWND{};
  if (c.changed) publish();
  c.changed = false;
  return TRUE;
}

BOOL EmptyClipboard() {
  ClipboardState& c = C();
  if (!c.open) return FALSE;
  clearAll();
  c.owner = c.openBy;
  c.changed = true;
  return TRUE;
}

HGLOBAL SetClipboardData(UINT format, HGLOBAL block) {
  ClipboardState& c = C();
  if (!c.open || !format || !block || !GlobalLock(block)) return HGLOBAL{};
  GlobalUnlock(block);
  if (isText(format))  // conversions of the previous text are stale now
    for (UINT f : {CF_TEXT, CF_OEMTEXT, CF_UNICODETEXT})
      if (const auto* e = find(f); e && e->synthesized) drop(f);
  drop(format);
  c.entries.push_back({format, block, false});
  XB_ASSERT(onePerFormat());
  c.changed = true;
  return block;
}

HGLOBAL GetClipboardData(UINT format) {
  ClipboardState& c = C();
  if (!c.open) return HGLOBAL{};
  if (isText(format)) followDisplay();
  if (const auto* e = find(format)) return e->block;
  if (!isText(format)) return HGLOBAL{};
  const auto* t = storedText();
  if (!t) return HGLOBAL{};
  const HGLOBAL h = textBlock(format, cp1252Of(*t));
  c.entries.push_back({format, h, true});
  XB_ASSERT(onePerFormat());
  return h;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  if (isText(format)) followDisplay();
  if (find(format)) return TRUE;
  return isText(format) && storedText() ? TRUE : FALSE;
}

int CountClipboardFormats() {
  followDisplay();
  int n = 0;
  for (const auto& e : C().entries) n += !e.synthesized;
  if (storedText())
    for (UINT f : {CF_TEXT, CF_OEMTEXT, CF_UNICODETEXT}) n += !find(f) || find(f)->synthesized;
  return n;
}

UINT EnumClipboardFormats(UINT format) {
  if (!C().open) return 0;
  std::vector<UINT> all;
  for (const auto& e : C().entries)
    if (!e.synthesized) all.push_back(e.format);
  if (storedText())
    for (UINT f : {CF_TEXT, CF_OEMTEXT, CF_UNICODETEXT})
      if (!find(f) || find(f)->synthesized) all.push_back(f);
  if (format == 0) return all.empty() ? 0 : all.front();
  for (size_t i = 0; i + 1 < all.size(); ++i)
    if (all[i] == format) return all[i + 1];
  return 0;
}

HWND GetClipboardOwner() { return IsWindow(C().owner) ? C().owner : HWND{}; }
HWND GetOpenClipboardWindow() { return C().open ? C().openBy : HWND{}; }

}  // namespace win
