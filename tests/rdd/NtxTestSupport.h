// Test helpers for NTX files: a tree over a fresh file, an in-memory model of its entries
// in key order, and the checker's faults as text.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "lang/file/FileIo.h"
#include "rdd/KeyImage.h"
#include "rdd/NtxCheck.h"
#include "rdd/NtxTree.h"
#include "tests/lang/TempFolder.h"

namespace xb::testing {

using NtxEntry = std::pair<std::string, uint32_t>;  // key bytes, record number

// The entry order of an index: keys by collation (inverted when descending), then records.
struct NtxEntryLess {
  bool descending = false;
  bool operator()(const NtxEntry& a, const NtxEntry& b) const {
    const int c = KeyCompare(a.first.data(), b.first.data(), a.first.size(), descending);
    return c != 0 ? c < 0 : a.second < b.second;
  }
};
using NtxModel = std::set<NtxEntry, NtxEntryLess>;

inline const char* StatusName(NtxStatus st) {
  switch (st) {
    case NtxStatus::kOk: return "ok";
    case NtxStatus::kCorrupt: return "corrupt";
    case NtxStatus::kStackFault: return "stack fault";
    case NtxStatus::kReadFailed: return "read failed";
    case NtxStatus::kWriteFailed: return "write failed";
  }
  return "?";
}

// The faults the checker reports, one "offset: text" line each ("" when sound).
inline std::string CheckFaults(FileHandle file, NtxCheckResult* out = nullptr) {
  std::string text;
  NtxCheckSink sink;
  sink.context = &text;
  sink.fault = [](void* context, uint32_t page, const char* fault) {
    *static_cast<std::string*>(context) += std::to_string(page) + ": " + fault + "\n";
  };
  NtxCheckResult result;
  NtxCheck(file, sink, result);
  if (out) *out = result;
  return text;
}

inline uint64_t FileSize(FileHandle file) { return static_cast<uint64_t>(FileSeek(file, 0, kSeekEnd)); }

// A tree over a new file "index.ntx" in a temporary folder.
class NtxFile {
 public:
  NtxFile(uint16_t keySize, bool descending = false, bool unique = false) {
    header_ = NtxNewHeader(keySize, 0, "KEY", "", "", unique, descending, false);
    path_ = folder_.Path("index.ntx");
    file_ = FileCreate(path_.c_str(), 0);
    EXPECT_TRUE(file_.Valid());
    tree_.Attach(file_, header_, 0);
    EXPECT_EQ(tree_.CreateEmpty(), NtxStatus::kOk);
  }
  ~NtxFile() {
    tree_.Detach();
    FileClose(file_);
  }

  NtxTree& tree() { return tree_; }
  FileHandle file() const { return file_; }
  const std::string& path() const { return path_; }
  const NtxHeader& header() const { return header_; }

  // Attaches the tree again from the file's header, as opening does.
  void Reattach() {
    uint8_t bytes[kNtxHeaderReadSize];
    ASSERT_EQ(FileReadAt(file_, 0, bytes, kNtxHeaderReadSize), kNtxHeaderReadSize);
    ASSERT_EQ(NtxParseHeader(bytes, header_), NtxHeaderFault::kNone);
    tree_.Detach();
    tree_.Attach(file_, header_, FileSize(file_));
  }

  // Every entry in key order, walking forward (or backward, reversed).
  std::vector<NtxEntry> Walk(bool backward = false) {
    std::vector<NtxEntry> out;
    NtxStatus st = backward ? tree_.Last() : tree_.First();
    while (st == NtxStatus::kOk && tree_.Record() != 0) {
      out.emplace_back(std::string(reinterpret_cast<const char*>(tree_.Key()), tree_.KeySize()), tree_.Record());
      st = backward ? tree_.Prev() : tree_.Next();
    }
    EXPECT_EQ(st, NtxStatus::kOk) << StatusName(st);
    if (backward) std::reverse(out.begin(), out.end());
    return out;
  }

 private:
  TempFolder folder_;
  std::string path_;
  NtxHeader header_;
  FileHandle file_ = kNoFile;
  NtxTree tree_;
};

inline const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

}  // namespace xb::testing
