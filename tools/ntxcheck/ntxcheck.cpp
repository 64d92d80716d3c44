// ntxcheck: walks an NTX index file and reports every fault of its structure with the page
// offset where it lies: the header, the pages and their slot tables, the shape of the tree,
// the key order and the free list. Users run it after a crash; the tests run it after every
// randomized run. The exit status is 0 for a sound index, 1 when faults were found, 2 when
// the file cannot be read.
#include <cstdio>
#include <cstring>

#include "lang/file/FileIo.h"
#include "rdd/NtxCheck.h"

namespace {

const char kUsage[] =
    "usage: ntxcheck INDEX.ntx\n"
    "Checks the index file and prints each fault as \"offset: what\", then a summary.\n"
    "Exit status: 0 sound, 1 faults found, 2 the file cannot be opened.\n";

void PrintFault(void*, uint32_t page, const char* text) { std::printf("%u: %s\n", page, text); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    std::fputs(kUsage, argc == 2 ? stdout : stderr);
    return argc == 2 ? 0 : 2;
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
  const uint32_t faults = xb::NtxCheck(file, sink, result);
  xb::FileClose(file);
  std::printf("%s: %u keys in %u pages, %u free, depth %u: %s\n", name, result.keys, result.treePages,
              result.freePages, result.depth, faults == 0 ? "sound" : "faults found");
  return faults == 0 ? 0 : 1;
}
