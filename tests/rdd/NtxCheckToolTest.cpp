// The ntxcheck tool: exit status and report for a sound file, a damaged one and a missing one.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "tests/rdd/NtxFixture.h"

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

class NtxCheckTableTest : public NtxTest {};

TEST_F(NtxCheckTableTest, ComparesTheIndexWithItsTable) {
  WorkArea* area = People({{"PEREZ", 3}, {"ABAD", -10}, {"GARCIA", 0}});
  ASSERT_EQ(Index(area, "names", "NAME"), kRddOk);
  CloseCurrentArea();
  const std::string arguments = Path("names.ntx") + " " + Path("people.dbf");
  ToolRun run = RunNtxcheck(arguments);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("3 keys in 1 pages, 0 free, depth 1, 0 differences from"), std::string::npos) << run.output;

  // Record 2's name changed behind the index's back: its key is missing, and the entry of
  // its old key matches no record.
  std::string table = FileBytes("people.dbf");
  const size_t record2 = 162 + 28 + 1;  // header length 162, record length 28, the deletion flag
  ASSERT_EQ(table.substr(record2, 4), "ABAD");
  table.replace(record2, 4, "MORA");
  WriteWholeFile(Path("people.dbf"), table);
  run = RunNtxcheck(arguments);
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("record 2: an entry that does not match the record"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("record 2: its key is missing"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("2 differences"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace xb::testing
