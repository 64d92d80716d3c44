// Drop handles and the delivery of dropped files as WM_DROPFILES (posted, as a drop arrives
// from outside the program).
#include "win/DragDrop.h"

#include <cstring>

#include "win/HandleTable.h"
#include "win/Rect.h"
#include "win/core/Internal.h"

namespace win::core {
namespace {

// DeliverDrop turns a screen point and a list of names into a record, keeps it in the one table
// behind drops() and posts its handle to the nearest window that accepts files. The receiver reads
// the record through DragQueryFileA and DragQueryPoint and ends with DragFinish, the only place
// here that removes it.
struct Drop {
  std::vector<std::string> files;
  POINT point;  // client coordinates of the target
  bool inClient = false;
};

HandleTable<Drop>& drops() {
  static HandleTable<Drop> table;
  return table;
}

}  // namespace
}  // namespace win::core

namespace win {
using namespace core;

void DragAcceptFiles(HWND hwnd, BOOL accept) {
  if (Window* w = W(hwnd)) w->exStyle = accept ? (w->exStyle | WS_EX_ACCEPTFILES) : (w->exStyle & ~WS_EX_ACCEPTFILES);
}

UINT DragQueryFileA(HDROP drop, UINT index, LPSTR buffer, UINT size) {
  const Drop* d = drops().get(drop.value());
  if (!d) return 0;
  if (index == 0xFFFFFFFFu) return static_cast<UINT>(d->files.size());
  if (index >= d->files.size()) return 0;
  const std::string& name = d->files[index];
  if (!buffer) return static_cast<UINT>(name.size());
  // Without this exit, size - 1 would wrap to the largest UINT and the copy would overrun the
  // buffer.
  if (size == 0) return 0;
  // One byte is kept for the terminator: size 5 and the name "notes.txt" store "note" and answer
  // 4.
  const size_t n = std::min<size_t>(name.size(), size - 1);
  std::memcpy(buffer, name.data(), n);
  buffer[n] = 0;
  return static_cast<UINT>(n);
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
  const Drop* d = drops().get(drop.value());
  if (!d || !point) return FALSE;
  *point = d->point;
  return d->inClient ? TRUE : FALSE;
}

void DragFinish(HDROP drop) { drops().remove(drop.value()); }

bool DeliverDrop(POINT screen, const std::vector<std::string>& files) {
  // The search climbs from the deepest window hit up to its top-level window; the desktop, which
  // has no parent, is never a target.
  Window* w = W(WindowFromPoint(screen));
  while (w && w->parent && !(w->exStyle & WS_EX_ACCEPTFILES)) w = w->parent->parent ? w->parent : nullptr;
  if (!w || !(w->exStyle & WS_EX_ACCEPTFILES)) return false;
  auto d = std::make_unique<Drop>();
  d->files = files;
  const RECT client = ClientRectOnScreen(w);
  d->inClient = PtInRect(&client, screen);
  d->point = POINT{screen.x - client.left, screen.y - client.top};
  const HDROP h = HDROP(drops().add(std::move(d)));
  return PostMessageA(w->handle, WM_DROPFILES, static_cast<WPARAM>(h.value()), 0) != FALSE;
}

}  // namespace win
