// ntxcheck: walks an NTX index file and reports every fault of its structure with the page
// offset where it lies: the header, the pages and their slot tables, the shape of the tree,
// the key order and the free list. Given the table too, it compares the index with it: a
// record whose key is missing or present twice, and entries that stand for no record. Users
// run it after a crash; the tests run it after every randomized run.
//
// The table is opened shared and read-only through the index driver, with the run time up
// (its key expressions are expressions of the language); errors the run time raises are
// printed and answered with their default. The exit status is 0 for a sound index, 1 when
// faults were found, 2 when a file cannot be opened.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/Startup.h"
#include "lang/file/FileIo.h"
#include "rdd/Ntx.h"
#include "rdd/NtxCheck.h"
#include "rdd/NtxVerify.h"
#include "rdd/WorkAreas.h"
#include "vm/ErrorRecord.h"
#include "vm/HeapBox.h"
#include "vm/Hooks.h"
#include "vm/Stack.h"

namespace {

const char kUsage[] =
    "usage: ntxcheck INDEX.ntx [TABLE.dbf]\n"
    "Checks the index file and prints each fault as \"offset: what\"; with the table, also\n"
    "each record whose entry is missing or wrong as \"record N: what\". Then a summary.\n"
    "Exit status: 0 sound, 1 faults found, 2 a file cannot be opened.\n";

uint32_t openErrors = 0;

void PrintFault(void*, uint32_t page, const char* text) { std::printf("%u: %s\n", page, text); }
void PrintRecordFault(void*, uint32_t record, const char* text) { std::printf("record %u: %s\n", record, text); }

// Errors of the run time while the table and the index are opened: printed, then the default.
uint16_t ReportError(xb::ErrorRecord& record) {
  std::fprintf(stderr, "ntxcheck: %s error %u (%s)%s%s\n", record.subsystem ? record.subsystem : "run-time",
               record.subcode, record.description ? record.description : "",
               record.filename ? " in " : "", record.filename ? record.filename : "");
  ++openErrors;
  return record.flags & xb::kCanDefault ? 0 : 0xFFFF;
}

// Compares the index with the table; the number of faults, or -1 when they cannot be opened.
long CompareWithTable(const char* index, const char* table) {
  if (!xb::Startup()) return -1;
  xb::RunMain(false);  // the run time's INIT procedures: the drivers are registered
  xb::Hooks.errorLaunch = &ReportError;
  long faults = -1;
  if (xb::UseArea(false, "DBFNTX", table, "", 1, 1) == xb::kRddOk && openErrors == 0) {
    xb::WorkArea* area = xb::CurrentWorkArea();
    xb::Item* bag = xb::ItemHold(nullptr);
    xb::NewStringCopy(*bag, index, static_cast<uint32_t>(std::strlen(index)));
    xb::OrderDescription order{};
    order.bag = bag;
    if (xb::Ops(area).OrderListAdd(area, order) == xb::kRddOk && openErrors == 0) {
      xb::NtxVerifySink sink;
      sink.fault = PrintRecordFault;
      faults = xb::NtxVerifyOrder(xb::AsNtx(area), 1, sink);
    }
    xb::ItemRelease(bag);
  }
  xb::CloseAllAreas();
  xb::Terminate(0);
  return faults;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    const bool help = argc == 2;
    std::fputs(kUsage, help ? stdout : stderr);
    return help ? 0 : 2;
  }
  const char* name = argv[1];
  const xb::FileHandle file = xb::FileOpen(name, 0);  // read only, sharing with every user
  if (!file.Valid()) {
    std::fprintf(stderr, "ntxcheck: cannot open %s\n", name);
    return 2;
  }
  xb::NtxCheckSink sink;
  sink.fault = PrintFault;
  xb::NtxCheckResult result;
  uint32_t faults = xb::NtxCheck(file, sink, result);
  xb::FileClose(file);
  std::string summary = std::to_string(result.keys) + " keys in " + std::to_string(result.treePages) + " pages, " +
                        std::to_string(result.freePages) + " free, depth " + std::to_string(result.depth);
  if (argc == 3) {
    if (faults != 0) {
      summary += "; not compared with " + std::string(argv[2]) + ": the index is damaged";
    } else {
      const long differences = CompareWithTable(name, argv[2]);
      if (differences < 0) {
        std::fprintf(stderr, "ntxcheck: cannot open %s with the index\n", argv[2]);
        return 2;
      }
      faults += static_cast<uint32_t>(differences);
      summary += ", " + std::to_string(differences) + " differences from " + argv[2];
    }
  }
  std::printf("%s: %s: %s\n", name, summary.c_str(), faults == 0 ? "sound" : "faults found");
  return faults == 0 ? 0 : 1;
}
