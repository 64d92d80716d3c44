// Fuzz target of the index driver: the input is an index file, opened as an order of a small
// table and used the way a program uses one — walked from the top and from the bottom,
// searched exactly, softly and for the last match, counted, its position asked, scoped. The
// key and FOR texts are set to the table's NAME field and none (the texts are the macro
// compiler's fuzz target), everything else of the header and every page is the input's. A
// damaged index may raise only corruption (1012), a missing key (1210) or a read error
// (1010), each answered with its default; anything else, a crash or a hang, is a finding.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/LanguageMachine.h"
#include "lang/error/Listeners.h"
#include "rdd/Ntx.h"
#include "rdd/Registry.h"
#include "rdd/WorkAreas.h"
#include "vm/Stack.h"

namespace {

using namespace xb;

std::string tableFile, indexFile;
constexpr int kSteps = 300;

uint16_t Launch(ErrorRecord& record) {
  const bool driver = record.subsystem && (std::strcmp(record.subsystem, "DBFNTX") == 0 || std::strcmp(record.subsystem, "DBF") == 0);
  if (driver && record.subcode != 1012 && record.subcode != 1210 && record.subcode != 1010) {
    std::fprintf(stderr, "fuzz_ntxdriver: unexpected %s error %u\n", record.subsystem, record.subcode);
    __builtin_trap();
  }
  return record.flags & kCanDefault ? 0 : 0xFFFF;
}

void StartMachine() {
  VmStartup();
  LangStartup();
  fuzz::PrepareMachine("fuzz_ntxdriver", 4096);
  Notify(kStartEvent, 0);
  DriverRegister("DBF", 1);
  DriverRegister("DBFNTX", 1);
  Hooks.errorLaunch = &Launch;
  const std::string base = "/tmp/fuzz_ntxdriver_" + std::to_string(getpid());
  tableFile = base + ".dbf";
  indexFile = base + ".ntx";
  WorkArea* area = AreaNew("DBFNTX");
  Ops(area).SetFieldExtent(area, 1);
  Ops(area).AddField(area, FieldDescription{"NAME", kString, 0, 10, 0});
  OpenInfo info{};
  info.area = LowestFreeArea();
  info.table = tableFile.c_str();
  info.alias = "";
  Ops(area).Create(area, info);
  Ops(area).Close(area);
  AreaRelease(area);
  UseArea(false, "DBFNTX", tableFile.c_str(), "", 0, 0);
  area = CurrentWorkArea();
  Item* name = ItemHold(nullptr);
  char text[11];
  for (int r = 1; r <= 60; ++r) {  // keys like the corpus's: letters and numbers
    std::snprintf(text, sizeof text, "%c%09d", 'A' + r % 26, r * 7);
    NewStringCopy(*name, text, 10);
    Ops(area).Append(area, true);
    FieldPutValue(area, 0, *name);
  }
  ItemRelease(name);
  CloseAllAreas();
}

Item* Text(const char* s) {
  Item* item = ItemHold(nullptr);
  NewStringCopy(*item, s, uint32_t(std::strlen(s)));
  return item;
}

void Walk(WorkArea* area, bool backward) {
  (backward ? Ops(area).GoBottom(area) : Ops(area).GoTop(area));
  for (int i = 0; i < kSteps && !(backward ? area->bof : area->eof); ++i) Ops(area).Skip(area, backward ? -1 : 1);
}

void Info(WorkArea* area, uint16_t code, const Item* value = nullptr) {
  Item* out = ItemHold(nullptr);
  OrderDescription d{};
  d.value = value;
  d.result = out;
  Ops(area).OrderInfo(area, code, d);
  ItemRelease(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (setjmp(fuzz::restart) != 0) return fuzz::Restarted();
  fuzz::EnsureStarted(&StartMachine);
  if (size < kNtxHeaderReadSize || size > (1u << 20)) return 0;
  std::vector<uint8_t> bytes(data, data + size);
  std::memset(bytes.data() + kNtxHdrKeyText, 0, kNtxExpressionSize);
  std::memcpy(bytes.data() + kNtxHdrKeyText, "NAME", 4);
  std::memset(bytes.data() + kNtxHdrForText, 0, kNtxExpressionSize);
  if (FILE* f = std::fopen(indexFile.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  UseArea(false, "DBFNTX", tableFile.c_str(), "", 0, 0);
  WorkArea* area = CurrentWorkArea();
  if (!area) return 0;
  Item* bag = Text(indexFile.c_str());
  OrderDescription d{};
  d.bag = bag;
  if (Ops(area).OrderListAdd(area, d) == kRddOk) {
    Walk(area, false);
    Walk(area, true);
    for (const char* probe : {"K", "", "Z000000", "A000000070"}) {
      Item* value = Text(probe);
      for (bool soft : {false, true})
        for (bool last : {false, true}) Ops(area).Seek(area, soft, *value, last);
      ItemRelease(value);
    }
    Info(area, 26);
    Info(area, 3);
    Item* top = Text("C");
    Item* bottom = Text("M");
    Info(area, 39, top);
    Info(area, 40, bottom);
    Walk(area, false);
    Walk(area, true);
    Info(area, 26);
    ItemRelease(top);
    ItemRelease(bottom);
  }
  ItemRelease(bag);
  CloseAllAreas();
  return 0;
}
