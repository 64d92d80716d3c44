// Cursor and icon handles: the standard system cursors and icons (made once with their
// pictures, never freed), the program's own cursors and icons made by the resource code
// (shared ones never freed by DestroyIcon), and the current cursor.
#include "win/Cursor.h"

#include "win/HandleTable.h"
#include "win/ImageHandles.h"
#include "win/SystemMetrics.h"
#include "win/core/Internal.h"
#include "win/picture/SystemImages.h"

namespace win::core {
namespace {

HandleTable<IconImage>& images() {
  static HandleTable<IconImage> table;
  return table;
}

struct SystemEntry {
  WORD id;
  bool isIcon;
  HICON handle;
};
std::vector<SystemEntry>& systemEntries() {
  static std::vector<SystemEntry> entries;
  return entries;
}

constexpr WORD kCursorIds[] = {32512, 32513, 32514, 32515, 32516, 32640, 32641, 32642,
                               32643, 32644, 32645, 32646, 32648, 32649, 32650, 32651};
constexpr WORD kIconIds[] = {32512, 32513, 32514, 32515, 32516, 32517};

HICON systemImage(WORD id, bool isIcon) {
  const WORD* begin = isIcon ? kIconIds : kCursorIds;
  const WORD* end = isIcon ? std::end(kIconIds) : std::end(kCursorIds);
  if (std::find(begin, end, id) == end) return HICON{};
  // The metrics first: they may start the window manager, whose built-in classes load
  // system cursors themselves, so the table is looked at only after that.
  const int size = GetSystemMetrics(isIcon ? SM_CXICON : SM_CXCURSOR);
  for (const SystemEntry& e : systemEntries())
    if (e.id == id && e.isIcon == isIcon) return e.handle;
  auto img = std::make_unique<IconImage>(IconImageFromImage(
      isIcon ? picture::SystemIconImage(id, size) : picture::SystemCursorImage(id), isIcon));
  img->systemId = id;
  const HICON h = HICON(images().add(std::move(img)));
  systemEntries().push_back(SystemEntry{id, isIcon, h});
  return h;
}

IconResourceLoader g_loader = nullptr;
HCURSOR g_current;
int g_showCount = 0;

}  // namespace

HCURSOR SystemCursor(WORD id) { return systemImage(id, false); }


void ResetCursors() {
  g_current = HCURSOR{};
  g_showCount = 0;
}

}  // namespace win::core

namespace win {
using namespace core;

void FreeSharedIcon(HICON icon) {
  const IconImage* img = IconImageOf(icon);
  if (img && img->shared) images().remove(icon.value());
}

HCURSOR LoadCursorA(HINSTANCE instance, ResName name) {
  if (!instance) return name.isId() ? systemImage(name.id(), false) : HCURSOR{};
  return g_loader ? g_loader(instance, name, false) : HCURSOR{};
}

HICON LoadIconA(HINSTANCE instance, ResName name) {
  if (!instance) return name.isId() ? systemImage(name.id(), true) : HICON{};
  return g_loader ? g_loader(instance, name, true) : HICON{};
}

HCURSOR SetCursor(HCURSOR cursor) {
  const HCURSOR old = g_current;
  if (cursor != old) {
    g_current = cursor;
    if (StateExists()) TheBackend().cursorChanged(cursor);
  }
  return old;
}

HCURSOR GetCursor() { return g_current; }

int ShowCursor(BOOL show) { return show ? ++g_showCount : --g_showCount; }

BOOL DestroyIcon(HICON icon) {
  const IconImage* img = IconImageOf(icon);
  if (!img || img->systemId || img->shared) return img != nullptr;
  images().remove(icon.value());
  return TRUE;
}

BOOL DestroyCursor(HCURSOR cursor) { return DestroyIcon(cursor); }

HICON CreateIconFromImage(IconImage image) {
  image.systemId = 0;
  return HICON(images().add(std::make_unique<IconImage>(std::move(image))));
}

const IconImage* IconImageOf(HICON icon) { return images().get(icon.value()); }

void SetIconResourceLoader(IconResourceLoader loader) { g_loader = loader; }

}  // namespace win
