// The NTX B-tree: descent, stepping, insertion with splits, deletion with the free list.
#include "rdd/NtxTree.h"

#include <cstring>

#include "base/Assert.h"
#include "lang/file/FileError.h"
#include "lang/file/OsError.h"

namespace xb {
namespace {

// Rounds the size up to whole pages and answers at least two, since the header takes the first
// page and the root needs another. A file of two and a half pages gives three pages. A size too
// large for 32 bits gives UINT32_MAX, which AllocatePage then refuses as a full disk.
uint32_t PageAfter(uint64_t size) {
  const uint64_t pages = (size + kNtxPageSize - 1) / kNtxPageSize;
  const uint64_t end = (pages < 2 ? 2 : pages) * kNtxPageSize;
  return end > UINT32_MAX ? UINT32_MAX : uint32_t(end);
}

void PutItem(uint8_t* item, uint32_t child, uint32_t record, const uint8_t* key, uint16_t keySize) {
  PutU32(item + kNtxItemChild, child);
  PutU32(item + kNtxItemRecord, record);
  std::memcpy(item + kNtxItemKey, key, keySize);
}

// Lays count consecutive items of itemSize bytes into a fresh page, then the last child.
void FillPage(NtxPage page, const NtxHeader& h, const uint8_t* items, unsigned count, uint32_t lastChild) {
  // The copies below overwrite the page, so items must lie outside it; InsertAt gathers them in
  // its own array before it refills the page being split.
  page.Format(h.maxKeys, h.itemSize);
  for (unsigned s = 0; s < count; ++s) std::memcpy(page.Item(s), items + size_t(s) * h.itemSize, h.itemSize);
  page.SetCount(uint16_t(count));
  page.SetChild(count, lastChild);
}

}  // namespace

// ---- attaching and the header ---------------------------------------------------------------

void NtxTree::Attach(FileHandle file, const NtxHeader& header, uint64_t fileSize) {
  // Attaching again first gives up the previous owner number and its hold on the page buffers, so
  // each acquire keeps its one release.
  Detach();
  NtxPagesAcquire();
  owner_ = NtxPagesNewOwner();
  file_ = file;
  header_ = header;
  fileSize_ = fileSize;
  nextPage_ = PageAfter(fileSize);
  headerChanged_ = false;
  depth_ = 0;
  record_ = 0;
}

void NtxTree::Detach() {
  // Owner 0 means detached, which lets Attach and the destructor call this at any time without a
  // second release.
  if (owner_ == 0) return;
  NtxPagesForget(owner_);
  NtxPagesRelease();
  owner_ = 0;
  file_ = kNoFile;
  depth_ = 0;
}

NtxStatus NtxTree::CreateEmpty() {
  uint8_t page[kNtxPageSize];
  header_.root = kNtxPageSize;
  header_.freeList = 0;
  NtxFormatHeader(header_, page);
  if (FileWriteAt(file_, 0, page, kNtxPageSize) != kNtxPageSize) {
    osError_ = NtxWriteError();
    return NtxStatus::kWriteFailed;
  }
  NtxPage{page}.Format(header_.maxKeys, header_.itemSize);
  // The page writes alone would not shorten a longer file; the zero-byte write at the end of the
  // second page gives it its exact length.
  if (FileWriteAt(file_, kNtxPageSize, page, kNtxPageSize) != kNtxPageSize || FileWriteAt(file_, 2 * kNtxPageSize, page, 0) != 0) {
    osError_ = NtxWriteError();
    return NtxStatus::kWriteFailed;
  }
  Rebuilt(kNtxPageSize, 2 * kNtxPageSize);
  // Rebuilt marks the header as changed, but the whole header page has just been written, so the
  // mark is cleared after that call.
  headerChanged_ = false;
  return NtxStatus::kOk;
}

NtxStatus NtxTree::WriteHeaderUpdate() {
  uint8_t bytes[kNtxHeaderUpdateSize];
  NtxFormatHeaderUpdate(header_, bytes);
  if (FileWriteAt(file_, 0, bytes, kNtxHeaderUpdateSize) != kNtxHeaderUpdateSize) {
    osError_ = NtxWriteError();
    return NtxStatus::kWriteFailed;
  }
  // Cleared only after a complete write, so a failed update still shows in HeaderChanged().
  headerChanged_ = false;
  return NtxStatus::kOk;
}

void NtxTree::Reload(const uint8_t* firstBytes, uint64_t fileSize) {
  // Only these four fields are taken over; key size, item size and keys per page stay as Attach
  // set them. The current key and record are kept too, so that SeekEntry can find the place again.
  header_.flags = GetU16(firstBytes + kNtxHdrFlags);
  header_.counter = GetU16(firstBytes + kNtxHdrCounter);
  header_.root = GetU32(firstBytes + kNtxHdrRoot);
  header_.freeList = GetU32(firstBytes + kNtxHdrFree);
  fileSize_ = fileSize;
  nextPage_ = PageAfter(fileSize);
  NtxPagesForget(owner_);
  depth_ = 0;
}

void NtxTree::Rebuilt(uint32_t root, uint64_t fileSize) {
  header_.root = root;
  header_.freeList = 0;
  fileSize_ = fileSize;
  nextPage_ = PageAfter(fileSize);
  NtxPagesForget(owner_);
  headerChanged_ = true;
  depth_ = 0;
}

// ---- pages ----------------------------------------------------------------------------------

NtxStatus NtxTree::Load(uint32_t offset, NtxPin& pin) {
  pin.Reset();
  // Checked before the buffers are asked, so an offset outside the file or off a page boundary
  // never gets a buffer.
  if (!PageInFile(offset)) return Fault(offset);
  if (NtxPageBuffer* b = NtxPagesFind(owner_, offset)) {
    pin = NtxPin(b);
    return NtxStatus::kOk;
  }
  // The buffer is entered under this owner and offset before it holds the page. Each failure below
  // must drop it, or a later find would answer with bytes that were not read or not accepted.
  NtxPageBuffer* b = NtxPagesTake(owner_, offset);
  const int64_t n = FileReadAt(file_, offset, b->bytes, kNtxPageSize);
  if (n != kNtxPageSize) {
    NtxPagesDrop(b);
    // A short read without a system error means the file ends earlier than fileSize_ says, which
    // counts as damage; a negative result is a refused read.
    if (n >= 0) return Fault(offset);
    osError_ = FileLastError();
    return NtxStatus::kReadFailed;
  }
  if (!NtxPageSlotsValid(b->bytes, header_.maxKeys, header_.itemSize)) {
    NtxPagesDrop(b);
    return Fault(offset);
  }
  pin = NtxPin(b);
  return NtxStatus::kOk;
}

NtxStatus NtxTree::Write(const NtxPin& pin) {
  const uint32_t offset = pin.offset();
  if (FileWriteAt(file_, offset, pin.get()->bytes, kNtxPageSize) != kNtxPageSize) {
    osError_ = NtxWriteError();
    pin.get()->owner = 0;  // the buffer no longer matches the file
    return NtxStatus::kWriteFailed;
  }
  // A page taken from the end of the file lies outside fileSize_ until this first write. Only from
  // then on does PageInFile accept it and Load return it.
  if (uint64_t(offset) + kNtxPageSize > fileSize_) fileSize_ = uint64_t(offset) + kNtxPageSize;
  return NtxStatus::kOk;
}

NtxStatus NtxTree::AllocatePage(NtxPin& pin) {
  if (header_.freeList != 0) {
    const uint32_t offset = header_.freeList;
    if (NtxStatus st = Load(offset, pin); st != NtxStatus::kOk) return st;
    // Child 0 of a free page links to the next free page, as FreePage stores it. It must be read
    // before Format below resets the page.
    const uint32_t next = pin.page().Child(0);
    // A page linked to itself would be handed out twice, and a link outside the file would break a
    // later allocation, so both stop here before the header changes.
    if (next != 0 && (next == offset || !PageInFile(next))) return Fault(offset);
    header_.freeList = next;
    headerChanged_ = true;
  } else {
    // Keeps both the new page and the advanced nextPage_ within 32 bits; reaching the limit is
    // reported like a full disk.
    if (nextPage_ > UINT32_MAX - kNtxPageSize) {
      osError_ = kOsDiskFull;
      return NtxStatus::kWriteFailed;
    }
    // Nothing is read for a page past the end: its buffer is formatted below and reaches the file
    // when the caller writes it.
    pin = NtxPin(NtxPagesTake(owner_, nextPage_));
    nextPage_ += kNtxPageSize;
  }
  pin.page().Format(header_.maxKeys, header_.itemSize);
  return NtxStatus::kOk;
}

// ---- the position ---------------------------------------------------------------------------

NtxStatus NtxTree::Push(uint32_t page, uint16_t pos) {
  for (unsigned i = 0; i < depth_; ++i)
    if (stack_[i].page == page) return Fault(page);  // a page below itself: the tree has a cycle
  if (depth_ >= kNtxMaxDepth) {
    // Set directly because Fault() would answer kCorrupt, while a tree that is too deep has its
    // own status.
    faultPage_ = page;
    return NtxStatus::kStackFault;
  }
  stack_[depth_++] = Level{page, pos};
  return NtxStatus::kOk;
}

void NtxTree::TakeCurrent(const NtxPage& page, unsigned slot) {
  record_ = page.Record(slot);
  // The key is copied out, so the current key outlives the pin and later changes to the page.
  std::memcpy(key_, page.Key(slot), header_.keySize);
}

void NtxTree::ClearCurrent() {
  depth_ = 0;
  record_ = 0;
}

void NtxTree::SetCurrent(const uint8_t* key, uint32_t record) {
  std::memcpy(key_, key, header_.keySize);
  record_ = record;
  depth_ = 0;
}

int NtxTree::CompareEntry(const NtxPage& page, unsigned slot, const uint8_t* key, uint32_t record) const {
  // The record number breaks ties, which gives equal keys one fixed order. With the same key,
  // record 5 in the page against a probe of 9 answers -1. Records compare upward even when the
  // keys descend.
  const int c = KeyCompare(page.Key(slot), key, header_.keySize, header_.descending);
  if (c != 0) return c;
  const uint32_t r = page.Record(slot);
  return r < record ? -1 : r > record;
}

// Pops the exhausted top level; the next key (forward: the item at the position of the first
// level upward that has one there; backward: the item before the position) is the answer.
NtxStatus NtxTree::Ascend(bool forward) {
  for (;;) {
    // Popping the root level means there is no further key in this direction; depth 0 with record
    // 0 is how callers see either end.
    if (--depth_ == 0) {
      record_ = 0;
      return NtxStatus::kOk;
    }
    Level& t = stack_[depth_ - 1];
    NtxPin pin;
    if (NtxStatus st = Load(t.page, pin); st != NtxStatus::kOk) return st;
    const uint16_t n = pin.page().Count();
    if (t.pos > n) t.pos = n;
    // The position in a parent is the child slot just left, and child i lies before item i. Coming
    // up from child 2, the next key is therefore item 2 and the previous one is item 1.
    if (forward ? t.pos < n : t.pos > 0) {
      if (!forward) --t.pos;
      TakeCurrent(pin.page(), t.pos);
      return NtxStatus::kOk;
    }
  }
}

// Pushes onto the stack as it stands, so the caller must have set the parent's position, or
// cleared the stack when starting at the root. Ascend later relies on that position.
NtxStatus NtxTree::DescendLeftmost(uint32_t page) {
  for (;;) {
    if (NtxStatus st = Push(page, 0); st != NtxStatus::kOk) return st;
    NtxPin pin;
    if (NtxStatus st = Load(page, pin); st != NtxStatus::kOk) return st;
    const NtxPage p = pin.page();
    if (const uint32_t child = p.Child(0); child != 0) {
      page = child;
      continue;
    }
    if (p.Count() > 0) {
      TakeCurrent(p, 0);
      return NtxStatus::kOk;
    }
    return Ascend(true);  // an empty page
  }
}

NtxStatus NtxTree::DescendRightmost(uint32_t page) {
  for (;;) {
    if (NtxStatus st = Push(page, 0); st != NtxStatus::kOk) return st;
    NtxPin pin;
    if (NtxStatus st = Load(page, pin); st != NtxStatus::kOk) return st;
    const NtxPage p = pin.page();
    const uint16_t n = p.Count();
    Level& t = stack_[depth_ - 1];
    // Position n, the slot of the last child, is stored before going down. Coming back up,
    // Ascend(false) then takes item n - 1, and Ascend(true) finds nothing here and climbs on.
    t.pos = n;
    if (const uint32_t child = p.Child(n); child != 0) {
      page = child;
      continue;
    }
    if (n > 0) {
      t.pos = uint16_t(n - 1);
      TakeCurrent(p, t.pos);
      return NtxStatus::kOk;
    }
    return Ascend(false);  // an empty page
  }
}

template <class Choose>
NtxStatus NtxTree::DescendTo(Choose choose) {
  depth_ = 0;
  uint32_t page = header_.root;
  for (;;) {
    if (NtxStatus st = Push(page, 0); st != NtxStatus::kOk) return st;
    NtxPin pin;
    if (NtxStatus st = Load(page, pin); st != NtxStatus::kOk) return st;
    const NtxPage p = pin.page();
    const uint16_t pos = choose(p);
    stack_[depth_ - 1].pos = pos;
    // The descent goes on even when the chosen item equals the probe, because an equal key may
    // also lie in the child before it. If none does, Ascend comes back to this item.
    if (const uint32_t child = p.Child(pos); child != 0) {
      page = child;
      continue;
    }
    if (pos < p.Count()) {
      TakeCurrent(p, pos);
      return NtxStatus::kOk;
    }
    // Each item of this page lies before the wanted place, so the answer is the next key upward,
    // or the end when no level has one.
    return Ascend(true);
  }
}

// The first slot of the page whose item is not below (or, with `above`, is above) the
// probe: a binary search over the slots in key order.
template <class Compare>
static uint16_t FirstSlot(const NtxPage& p, Compare compareWithProbe, bool above) {
  // Slots before low are ruled out and slots from high on qualify; Count() comes back when none
  // does. For keys 10, 20, 20 and probe 20, the result is 1 without `above` and 3 with it.
  uint16_t low = 0, high = p.Count();
  while (low < high) {
    const uint16_t mid = uint16_t((low + high) / 2);
    const int c = compareWithProbe(mid);
    if (c < 0 || (above && c == 0)) low = uint16_t(mid + 1);
    else high = mid;
  }
  return low;
}

// ---- movement -------------------------------------------------------------------------------

static NtxStatus Settle(NtxStatus st, unsigned& depth, uint32_t& record) {
  // A failed movement may leave a half-built path, so it is dropped: Positioned() turns false and
  // Record() 0.
  if (st != NtxStatus::kOk) {
    depth = 0;
    record = 0;
  }
  return st;
}

NtxStatus NtxTree::First() {
  depth_ = 0;
  return Settle(DescendLeftmost(header_.root), depth_, record_);
}

NtxStatus NtxTree::Last() {
  depth_ = 0;
  return Settle(DescendRightmost(header_.root), depth_, record_);
}

NtxStatus NtxTree::Next() {
  XB_ASSERT(depth_ > 0);
  Level& t = stack_[depth_ - 1];
  NtxPin pin;
  NtxStatus st = Load(t.page, pin);
  if (st == NtxStatus::kOk) {
    const NtxPage p = pin.page();
    const uint16_t n = p.Count();
    const unsigned next = t.pos + 1u;
    // A valid position names an item, so a slot at or past the count means the page does not match
    // the stack.
    if (t.pos >= n) {
      st = Fault(t.page);
    } else if (const uint32_t child = p.Child(next); child != 0) {
      // The position moves on before the descent, so that once the subtree is used up Ascend(true)
      // takes item `next`. The pin is released as well, so that the descent holds one page at a
      // time.
      t.pos = uint16_t(next);
      pin.Reset();
      st = DescendLeftmost(child);
    } else if (next < n) {
      t.pos = uint16_t(next);
      TakeCurrent(p, next);
    } else {
      pin.Reset();
      st = Ascend(true);
    }
  }
  return Settle(st, depth_, record_);
}

NtxStatus NtxTree::Prev() {
  XB_ASSERT(depth_ > 0);
  Level& t = stack_[depth_ - 1];
  NtxPin pin;
  NtxStatus st = Load(t.page, pin);
  if (st == NtxStatus::kOk) {
    const NtxPage p = pin.page();
    if (t.pos >= p.Count()) {
      st = Fault(t.page);
    } else if (const uint32_t child = p.Child(t.pos); child != 0) {
      // Child pos holds the keys just before item pos, so the position stays as it is;
      // Ascend(false) lowers it by one when the subtree is used up.
      pin.Reset();
      st = DescendRightmost(child);
    } else if (t.pos > 0) {
      --t.pos;
      TakeCurrent(p, t.pos);
    } else {
      pin.Reset();
      st = Ascend(false);
    }
  }
  return Settle(st, depth_, record_);
}

NtxStatus NtxTree::Seek(const uint8_t* key, uint16_t length, bool last) {
  XB_ASSERT(length <= header_.keySize);
  const bool descending = header_.descending;
  // With `last`, the descent stops at the first key above the probe and the step below goes back
  // by one. For keys A, B, B, C and probe B it lands on C, then on the second B. Running off the
  // end means that no key is above the probe, so the last key is the answer.
  NtxStatus st = DescendTo([&](const NtxPage& p) {
    return FirstSlot(p, [&](unsigned s) { return KeyCompare(p.Key(s), key, length, descending); }, last);
  });
  // The last key not above the probe is the one before the first key above it.
  if (st == NtxStatus::kOk && last) st = Positioned() ? Prev() : Last();
  return Settle(st, depth_, record_);
}

NtxStatus NtxTree::SeekEntry(const uint8_t* key, uint32_t record, bool walk, bool& found) {
  found = false;
  NtxStatus st = DescendTo([&](const NtxPage& p) {
    return FirstSlot(p, [&](unsigned s) { return CompareEntry(p, s, key, record); }, false);
  });
  // Only equality matters here, so the key direction is passed as false whatever the order's own
  // direction.
  const auto sameKey = [&] { return KeyCompare(key_, key, header_.keySize, false) == 0; };
  if (st == NtxStatus::kOk) found = Positioned() && record_ == record && sameKey();
  if (st == NtxStatus::kOk && !found && walk) {
    // Starts at the first equal key and steps through the duplicates, so the cost grows with their
    // number. If the record is not among them, the position ends on the first entry with a
    // different key.
    st = Seek(key, header_.keySize, false);
    while (st == NtxStatus::kOk && Positioned() && sameKey()) {
      if (record_ == record) {
        found = true;
        break;
      }
      st = Next();
    }
  }
  return Settle(st, depth_, record_);
}

// ---- insertion ------------------------------------------------------------------------------

NtxStatus NtxTree::Insert(const uint8_t* key, uint32_t record) {
  depth_ = 0;
  uint32_t page = header_.root;
  NtxStatus st;
  for (;;) {
    if ((st = Push(page, 0)) != NtxStatus::kOk) break;
    NtxPin pin;
    if ((st = Load(page, pin)) != NtxStatus::kOk) break;
    const NtxPage p = pin.page();
    // An entry with the same key and record is not refused; the new one goes after it. The search
    // runs down to a slot without a child, so new entries enter at the bottom and inner pages gain
    // keys through splits only.
    const uint16_t pos = FirstSlot(p, [&](unsigned s) { return CompareEntry(p, s, key, record); }, true);
    stack_[depth_ - 1].pos = pos;
    const uint32_t child = p.Child(pos);
    if (child == 0) {
      pin.Reset();
      st = InsertAt(depth_ - 1, key, record, 0, 0);
      break;
    }
    page = child;
  }
  // The entry becomes the current key even after a failure, but without a position, because the
  // insertion may have moved slots on the path.
  std::memcpy(key_, key, header_.keySize);
  record_ = record;
  depth_ = 0;
  return st;
}

// Inserts (key, record) with child `left` at the position of stack level `level`; the slot
// after it gets child `right`. A full page splits: the lower half stays, the upper half moves
// to a new page, and the middle key goes up a level with the old page as its child and the
// new page after it, until a page has room or the root splits.
NtxStatus NtxTree::InsertAt(unsigned level, const uint8_t* key, uint32_t record, uint32_t left, uint32_t right) {
  const NtxHeader& h = header_;
  // Each split replaces the key to insert by the one that goes up, so the loop works on its own
  // copy.
  uint8_t middle[kMaxKeySize];
  std::memcpy(middle, key, h.keySize);
  for (;;) {
    const Level lv = stack_[level];
    NtxPin pin;
    if (NtxStatus st = Load(lv.page, pin); st != NtxStatus::kOk) return st;
    NtxPage p = pin.page();
    const uint16_t n = p.Count();
    const unsigned pos = lv.pos;
    if (pos > n) return Fault(lv.page);
    if (n < h.maxKeys) {
      // Slots 0 to n are in use, the last one for its child alone, and slot n + 1 names an unused
      // item area. Only offsets move, not item bytes: with n = 3 and pos = 1, slots 1 to 3 shift
      // to 2 to 4 and slot 1 gets the area slot 4 had.
      const uint16_t free = p.SlotOffset(n + 1u);
      for (unsigned s = n + 1u; s > pos; --s) p.SetSlotOffset(s, p.SlotOffset(s - 1));
      p.SetSlotOffset(pos, free);
      PutItem(p.Item(pos), left, record, middle, h.keySize);
      // After a split below, this slot still names the old page, which is now the left child of
      // the new item, so it must be turned to the new page. In a bottom page both children are 0.
      p.SetChild(pos + 1, right);
      p.SetCount(uint16_t(n + 1));
      return Write(pin);
    }

    // The maximum + 1 items in order, then the split.
    uint8_t items[kNtxPageSize];
    const size_t size = h.itemSize;
    for (unsigned s = 0; s < pos; ++s) std::memcpy(items + s * size, p.Item(s), size);
    PutItem(items + pos * size, left, record, middle, h.keySize);
    for (unsigned s = pos; s < n; ++s) std::memcpy(items + (s + 1) * size, p.Item(s), size);
    uint32_t lastChild = p.Child(n);
    // The same correction as in a page with room: the item after the new one gets the right child,
    // or the page's last child does when the new item is the last.
    if (pos < n) PutU32(items + (pos + 1) * size + kNtxItemChild, right);
    else lastChild = right;

    // Of maxKeys + 1 items, `half` stay, one goes up and maxKeys - half move. With 5 keys per
    // page, items 0 and 1 stay, item 2 goes up, and items 3 to 5 move.
    const unsigned half = h.maxKeys / 2u;
    const uint8_t* mid = items + half * size;
    NtxPin fresh;
    if (NtxStatus st = AllocatePage(fresh); st != NtxStatus::kOk) return st;
    FillPage(fresh.page(), h, mid + size, h.maxKeys - half, lastChild);
    // The middle item leaves this page, so its left child becomes the last child of the lower
    // half.
    FillPage(p, h, items, half, GetU32(mid + kNtxItemChild));
    // The upper half is written before the old page is cut down to the lower half.
    if (NtxStatus st = Write(fresh); st != NtxStatus::kOk) return st;
    if (NtxStatus st = Write(pin); st != NtxStatus::kOk) return st;
    record = GetU32(mid + kNtxItemRecord);
    std::memcpy(middle, mid + kNtxItemKey, h.keySize);
    left = lv.page;
    right = fresh.offset();
    pin.Reset();
    fresh.Reset();

    if (level == 0) {  // the root split: a new root holds the middle key
      NtxPin root;
      if (NtxStatus st = AllocatePage(root); st != NtxStatus::kOk) return st;
      NtxPage r = root.page();
      PutItem(r.Item(0), left, record, middle, h.keySize);
      r.SetCount(1);
      r.SetChild(1, right);
      if (NtxStatus st = Write(root); st != NtxStatus::kOk) return st;
      // The root changes only after its page is written. The header in the file still names the
      // old root until WriteHeaderUpdate.
      header_.root = root.offset();
      headerChanged_ = true;
      return NtxStatus::kOk;
    }
    // The position stored for the level above is the child slot through which the descent reached
    // the split page, which is exactly where the middle key belongs.
    --level;
  }
}

// ---- deletion -------------------------------------------------------------------------------

NtxStatus NtxTree::Remove(const uint8_t* key, uint32_t record, bool& found) {
  NtxStatus st = SeekEntry(key, record, false, found);
  if (st != NtxStatus::kOk || !found) {
    depth_ = 0;
    return st;
  }
  const unsigned level = depth_ - 1;
  const Level at = stack_[level];
  uint32_t child = 0;
  {
    NtxPin pin;
    if ((st = Load(at.page, pin)) != NtxStatus::kOk) return Settle(st, depth_, record_);
    // The inner block ends the pin here, before RemoveAt or the descent loads pages itself.
    child = pin.page().Child(at.pos);
  }
  if (child == 0) {
    st = RemoveAt(level, at.pos);
  } else {
    // An inner item: its in-order predecessor (the last key under its left child) takes its
    // place, and is removed from its own page instead.
    st = DescendRightmost(child);
    if (st == NtxStatus::kOk && depth_ <= level + 1) st = Fault(child);  // nothing under the child
    if (st == NtxStatus::kOk) {
      NtxPin pin;
      if ((st = Load(at.page, pin)) == NtxStatus::kOk) {
        uint8_t* item = pin.page().Item(at.pos);
        // The left child is kept and only key and record are replaced; key_ and record_ hold the
        // predecessor at this point.
        PutItem(item, GetU32(item + kNtxItemChild), record_, key_, header_.keySize);
        st = Write(pin);
      }
    }
    if (st == NtxStatus::kOk) st = RemoveAt(depth_ - 1, stack_[depth_ - 1].pos);
  }
  // The descent to the predecessor overwrote the current key, so the removed entry is put back as
  // the current one.
  std::memcpy(key_, key, header_.keySize);
  record_ = record;
  depth_ = 0;
  return st;
}

// Removes the item at slot of stack level `level`, which has a child on at most one side;
// that child covers the joined range. A page left without keys, unless it is the root, is
// unlinked from its parent (which then points to the page's one remaining child, if any)
// and goes on the free list.
NtxStatus NtxTree::RemoveAt(unsigned level, unsigned slot) {
  const Level lv = stack_[level];
  NtxPin pin;
  if (NtxStatus st = Load(lv.page, pin); st != NtxStatus::kOk) return st;
  NtxPage p = pin.page();
  const uint16_t n = p.Count();
  if (slot >= n) return Fault(lv.page);
  const uint32_t left = p.Child(slot), right = p.Child(slot + 1);
  // With a subtree on both sides, one child slot could not hold both, so the item cannot simply be
  // taken out.
  if (left != 0 && right != 0) return Fault(lv.page);
  // The freed item area goes to slot n, just past the slots still in use, where InsertAt looks for
  // it. With n = 3 and slot = 1, slots 2 and 3 shift to 1 and 2, and slot 3 gets the freed area.
  const uint16_t freed = p.SlotOffset(slot);
  for (unsigned s = slot; s < n; ++s) p.SetSlotOffset(s, p.SlotOffset(s + 1));
  p.SetSlotOffset(n, freed);
  // After the shift this slot carries the former right child, so a surviving left child has to be
  // put in its place.
  p.SetChild(slot, right != 0 ? right : left);
  p.SetCount(uint16_t(n - 1));
  // The root may stay without keys. Any other page that lost its only key falls through and is
  // unlinked.
  if (n > 1 || level == 0) return Write(pin);

  const uint32_t remaining = p.Child(0);
  {
    const Level up = stack_[level - 1];
    NtxPin parent;
    if (NtxStatus st = Load(up.page, parent); st != NtxStatus::kOk) return st;
    if (up.pos > parent.page().Count()) return Fault(up.page);
    // The stored position is the child slot that led to this page. The parent loses no key, so the
    // removal does not spread further up.
    parent.page().SetChild(up.pos, remaining);
    if (NtxStatus st = Write(parent); st != NtxStatus::kOk) return st;
  }
  // The page is freed only after the parent has stopped pointing to it, as FreePage reuses child 0
  // for the free list.
  return FreePage(pin);
}

NtxStatus NtxTree::FreePage(NtxPin& pin) {
  NtxPage p = pin.page();
  p.SetCount(0);
  p.SetChild(0, header_.freeList);
  if (NtxStatus st = Write(pin); st != NtxStatus::kOk) return st;
  // The list head moves only once the page that links to the former head is written.
  header_.freeList = pin.offset();
  headerChanged_ = true;
  return NtxStatus::kOk;
}

// ---- counting -------------------------------------------------------------------------------

NtxStatus NtxTree::CountKeys(uint32_t& count) {
  count = 0;
  depth_ = 0;
  // A damaged file may share a subtree among several parents; a walk that visits more pages
  // than the file holds has met one (and could otherwise run for ages).
  uint64_t visits = 0;
  const uint64_t pages = fileSize_ / kNtxPageSize;
  NtxStatus st = Push(header_.root, 0);
  while (st == NtxStatus::kOk && depth_ > 0) {
    // The stack replaces recursion: here pos is the next child slot to look at, not the slot of a
    // current key.
    Level& t = stack_[depth_ - 1];
    NtxPin pin;
    if ((st = Load(t.page, pin)) != NtxStatus::kOk) break;
    const NtxPage p = pin.page();
    const uint16_t n = p.Count();
    if (t.pos == 0) {  // first visit of the page
      count += n;
      if (++visits > pages) {
        st = Fault(t.page);
        break;
      }
    }
    while (t.pos <= n && p.Child(t.pos) == 0) ++t.pos;
    if (t.pos > n) {
      --depth_;
      continue;
    }
    // Moving past the slot before pushing makes pos at least 1 on return, so the page's keys are
    // not counted again.
    const uint32_t child = p.Child(t.pos++);
    st = Push(child, 0);
  }
  depth_ = 0;
  return st;
}

}  // namespace xb
