// Fuzz target of the DBF and DBT readers: the input is a table file and its memo file (a u32
// with the table's size, the table's bytes, then the memo file's bytes; without a valid size
// the whole input is the table). The table is opened as the DBF driver opens one, every field
// of every record is read (memos included) walking forwards and backwards, a memo and a number
// are written into the first record, and the table is packed and closed. Any input must end in
// the driver's answers — a damaged file fails with its error (1012, 1010, ...) — never in a
// crash, a hang or an allocation larger than the files allow.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "lang/Runtime.h"
#include "lang/error/Listeners.h"
#include "lang/file/FileIo.h"
#include "rdd/Registry.h"
#include "rdd/WorkAreas.h"
#include "vm/HeapBox.h"
#include "vm/Hooks.h"
#include "vm/Stack.h"
#include "vm/Startup.h"

namespace {

using namespace xb;

constexpr uint32_t kMaxSteps = 20000;

// Errors are answered with the default when they allow it; otherwise the operation is abandoned.
uint16_t Answer(ErrorRecord& record) { return record.flags & kCanDefault ? 0 : 0xFFFF; }

std::string scratch;

bool WriteFile(const std::string& name, const uint8_t* data, size_t size) {
  FileHandle h = FileCreate(name.c_str(), 0);
  if (!h.Valid()) return false;
  const bool ok = size == 0 || FileWriteAt(h, 0, data, static_cast<uint32_t>(size)) == static_cast<int64_t>(size);
  FileClose(h);
  return ok;
}

void ReadRecord(WorkArea* area, Item& value) {
  for (uint16_t i = 0; i < area->fieldCount; ++i) FieldGetValue(area, i, value);
  bool deleted = false;
  Ops(area).Deleted(area, &deleted);
}

void Start() {
  VmStartup();
  LangStartup();
  Notify(kStartEvent, 0);
  DriverRegister("DBF", 1);
  Hooks.errorLaunch = &Answer;
  char name[64];
  std::snprintf(name, sizeof name, "/tmp/fuzz_dbf_%d", static_cast<int>(getpid()));
  scratch = name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = (Start(), true);
  (void)started;
  if (size > (1u << 20)) return 0;
  size_t tableSize = size;
  const uint8_t* table = data;
  if (size >= 4) {
    uint32_t declared;
    std::memcpy(&declared, data, 4);
    if (declared <= size - 4) {
      tableSize = declared;
      table = data + 4;
    }
  }
  const uint8_t* memo = table + tableSize;
  const size_t memoSize = static_cast<size_t>(data + size - memo);
  if (!WriteFile(scratch + ".dbf", table, tableSize) || !WriteFile(scratch + ".dbt", memo, memoSize)) return 0;

  UseArea(true, "DBF", scratch.c_str(), "", 0, 0);
  if (WorkArea* area = CurrentWorkArea()) {
    Item* value = ItemHold(nullptr);
    const DriverTable& t = Ops(area);
    uint32_t steps = 0;
    for (t.GoTop(area); !area->eof && steps < kMaxSteps; t.Skip(area, 1), ++steps) ReadRecord(area, *value);
    for (t.GoBottom(area); !area->bof && steps < 2 * kMaxSteps; t.Skip(area, -1), ++steps) ReadRecord(area, *value);
    t.GoTop(area);
    for (uint16_t i = 0; i < area->fieldCount; ++i) {
      const uint16_t type = area->fields[i].type;
      if (type == kMemo || type == kString) NewStringCopy(*value, "fuzzed text", 11);
      else if (type == kDouble) SetDouble(*value, -12.5, 10, 2);
      else if (type == kDate) SetDate(*value, 2451545);
      else SetLogical(*value, true);
      FieldPutValue(area, i, *value);
    }
    t.DeleteRec(area);
    t.Pack(area);
    ItemRelease(value);
    CloseCurrentArea();
  }
  std::remove((scratch + ".dbf").c_str());
  std::remove((scratch + ".dbt").c_str());
  return 0;
}
