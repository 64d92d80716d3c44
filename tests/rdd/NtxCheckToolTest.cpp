// The ntxcheck tool: exit status and report for a sound file, a damaged one and a missing one.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "tests/rdd/NtxTestSupport.h"

namespace xb::testing {
namespace {

struct ToolRun {
  int status;
  std::string output;
};

ToolRun RunNtxcheck(const std::string& arguments) {
  const std::string command = std::string(XB_NTXCHECK) + " " + arguments + " 2>&1";
  ToolRun run{-1, ""};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[512];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(NtxCheckToolTest, ReportsSoundDamagedAndMissingFiles) {
  NtxFile f(10);
  char key[11];
  for (uint32_t r = 1; r <= 120; ++r) {
    std::snprintf(key, sizeof key, "K%09u", r);
    ASSERT_EQ(f.tree().Insert(Bytes(key), r), NtxStatus::kOk);
  }
  ASSERT_EQ(f.tree().WriteHeaderUpdate(), NtxStatus::kOk);
  ToolRun run = RunNtxcheck(f.path());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find(": 120 keys in 5 pages, 0 free, depth 2: sound"), std::string::npos) << run.output;

  // Two leaves' keys swapped: the order fault is named with the page that holds it.
  uint8_t page[kNtxPageSize];
  ASSERT_EQ(FileReadAt(f.file(), 1024, page, kNtxPageSize), kNtxPageSize);
  NtxPage p{page};
  std::memcpy(p.Item(0) + kNtxItemKey, "Z", 1);
  ASSERT_EQ(FileWriteAt(f.file(), 1024, page, kNtxPageSize), kNtxPageSize);
  run = RunNtxcheck(f.path());
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("1024: record 2 sorts before record 1"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("faults found"), std::string::npos) << run.output;

  run = RunNtxcheck(f.path() + ".missing");
  EXPECT_EQ(run.status, 2) << run.output;
}

}  // namespace
}  // namespace xb::testing
