// The process-wide list of one kind of shared GDI handle (fonts, brushes, pens): one entry per
// distinct set of attributes, newest first, with a use count. Objects acquire the entry that
// matches their attributes (made when there is none) and release it when the attributes
// change or the object goes; the handle is deleted with the last user.
//
// Entries are plain records with the fields useCount, handle, prev and next.
#pragma once

#include "vm/Memory.h"
#include "win/Gdi.h"

namespace xb::gui {

template <class Entry>
class SharedList {
 public:
  // The entry for which `matches` holds, with one more user; else a new one that `make`
  // fills (attributes and handle), with one user.
  template <class Matches, class Make>
  Entry* Acquire(Matches matches, Make make) {
    for (Entry* e = head_; e; e = e->next) {
      if (matches(*e)) {
        ++e->useCount;
        return e;
      }
    }
    Entry* e = static_cast<Entry*>(MemAllocZero(sizeof(Entry)));
    e->useCount = 1;
    make(*e);
    e->next = head_;
    if (head_) head_->prev = e;
    head_ = e;
    return e;
  }

  // One user less; the last one deletes the handle and the entry. Clears `entry`.
  void Release(Entry*& entry) {
    Entry* e = entry;
    entry = nullptr;
    if (!e || --e->useCount > 0) return;
    win::DeleteObject(e->handle);
    if (e->prev) e->prev->next = e->next;
    else head_ = e->next;
    if (e->next) e->next->prev = e->prev;
    MemFree(e);
  }

  int Count() const {
    int n = 0;
    for (const Entry* e = head_; e; e = e->next) ++n;
    return n;
  }

 private:
  Entry* head_ = nullptr;
};

}  // namespace xb::gui
