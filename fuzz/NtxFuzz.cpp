// Fuzz target of the NTX reader: the input is an index file. It is opened as the index
// driver opens one, walked in both directions, searched with keys taken from the input,
// counted, changed by an insertion and a removal, and checked. Any input must end in answers
// of the tree (a damaged file answers kCorrupt or a stack fault), never in a crash or a hang.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "lang/file/FileIo.h"
#include "rdd/NtxCheck.h"
#include "rdd/NtxTree.h"

namespace {

using namespace xb;

constexpr int kMaxSteps = 4000;

std::string ScratchName() {
  char name[64];
  std::snprintf(name, sizeof name, "/tmp/fuzz_ntx_%d.ntx", static_cast<int>(getpid()));
  return name;
}

void Walk(NtxTree& tree, bool backward) {
  NtxStatus st = backward ? tree.Last() : tree.First();
  for (int i = 0; i < kMaxSteps && st == NtxStatus::kOk && tree.Positioned(); ++i) st = backward ? tree.Prev() : tree.Next();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kNtxHeaderReadSize || size > (1u << 20)) return 0;
  NtxHeader header;
  if (NtxParseHeader(data, header) != NtxHeaderFault::kNone) return 0;
  static const std::string name = ScratchName();
  FileHandle file = FileCreate(name.c_str(), 0);
  if (!file.Valid()) return 0;
  if (FileWriteAt(file, 0, data, uint32_t(size)) == int64_t(size)) {
    NtxTree tree;
    tree.Attach(file, header, size);
    Walk(tree, false);
    Walk(tree, true);
    uint8_t key[kMaxKeySize] = {};
    for (uint16_t i = 0; i < header.keySize; ++i) key[i] = data[(kNtxHeaderReadSize + i) % size];
    tree.Seek(key, header.keySize, false);
    if (tree.Positioned()) tree.Next();
    tree.Seek(key, uint16_t(header.keySize / 2), true);
    if (tree.Positioned()) tree.Prev();
    bool found = false;
    tree.SeekEntry(key, 1, true, found);
    uint32_t count = 0;
    tree.CountKeys(count);
    tree.Insert(key, 7);
    tree.Remove(key, 7, found);
    tree.First();
    if (tree.Positioned()) {
      std::memcpy(key, tree.Key(), header.keySize);
      tree.Remove(key, tree.Record(), found);
    }
    tree.Detach();
    NtxCheckResult result;
    NtxCheck(file, NtxCheckSink{}, result);
  }
  FileClose(file);
  return 0;
}
