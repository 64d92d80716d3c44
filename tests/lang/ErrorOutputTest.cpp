// The error output: Error.txt replaced by the first piece of a run and appended to by later
// ones, one message box per piece except "\r\n", OUTERR, and the console start-up.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TempFolder.h"
#include "lang/console/Cursor.h"
#include "lang/error/ErrorOutput.h"
#include "lang/error/MessageBox.h"
#include "tests/vm/VmFixture.h"

namespace xb {
namespace {

using testing::ReadWholeFile;
using testing::TempFolder;
using testing::WriteWholeFile;

// The strings are copies, so a recorded box stays readable after the caller's buffers are gone.
struct Box {
  std::string caption, text;
  uint32_t style;
};
std::vector<Box> boxes;
void RecordBox(const char* caption, const char* text, uint32_t style) { boxes.push_back({caption, text, style}); }

class ErrorOutputTest : public testing::VmTest {
 protected:
  // The report path is set before ConsoleInit, which begins a new run: the next piece then decides
  // afresh whether to replace the report or append to it.
  void SetUp() override {
    boxes.clear();
    MessageBoxHook = &RecordBox;
    ReportPathSet(report_.c_str());
    ConsoleInit();
  }
  // The hook and the path are global, so both are put back; otherwise a later test would record
  // into `boxes` or write to a folder that no longer exists.
  void TearDown() override {
    MessageBoxHook = &MessageBoxHeadless;
    ReportPathSet(nullptr);
    VmTest::TearDown();
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const Box& b : boxes) texts.push_back(b.text);
    return texts;
  }

  TempFolder temp_;
  // Must stay below temp_: members are initialised in the order of their declaration, and this
  // path is made from the folder.
  std::string report_ = temp_.Path("Error.txt");
};

// A report file as an earlier run left it: written a minute before this run started.
void LeaveEarlierReport(const std::string& path, const std::string& text) {
  WriteWholeFile(path, text);
  timespec times[2] = {};
  clock_gettime(CLOCK_REALTIME, &times[0]);
  // Both the access and the modification time go back by 60 seconds, which leaves no doubt that
  // the file is older than the run. Without this the file would be as fresh as the one in
  // AReportWrittenSinceThisRunStartedIsKept, which is appended to.
  times[0].tv_sec -= 60;
  times[1] = times[0];
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

TEST_F(ErrorOutputTest, TheFirstPieceOfARunReplacesTheReportAndLaterOnesAppend) {
  LeaveEarlierReport(report_, "report of an earlier run");
  ErrorOutText("uno");
  EXPECT_EQ(ReadWholeFile(report_), "uno");
  ErrorOutText("dos");
  EXPECT_EQ(ReadWholeFile(report_), "unodos");
  EXPECT_EQ(ReportPath(), report_);
  // "unodos" was written before this call, so for the new run it is an earlier report and "tres"
  // replaces it.
  ConsoleInit();  // the next run
  ErrorOutText("tres");
  EXPECT_EQ(ReadWholeFile(report_), "tres");
}

TEST_F(ErrorOutputTest, EveryPieceButALineBreakIsShownInItsOwnBox) {
  ErrorOutText("\r\n");
  ErrorOutText("Error no recuperable");
  // Sends two pieces, the text and then the number, which is why one line of the report shows up
  // as two boxes.
  ErrorOutNumber(" ", 5304);
  ErrorOutText("\r\n\r\n");  // only the bare pair is silent
  EXPECT_EQ(ReadWholeFile(report_), "\r\nError no recuperable 5304\r\n\r\n");
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Error no recuperable", " ", "5304", "\r\n\r\n"}));
  for (const Box& b : boxes) {
    EXPECT_EQ(b.caption, "Error");
    EXPECT_EQ(b.style, kErrorBoxStyle);
  }
}

// The two outputs differ in encoding: \xF3 stays one byte in the box and becomes \xC3\xB3 in the
// file.
TEST_F(ErrorOutputTest, TheReportIsUtf8AndTheBoxGetsTheRunTimesText) {
  ErrorOutText("Divisi\xF3n por cero");
  EXPECT_EQ(ReadWholeFile(report_), "Divisi\xC3\xB3n por cero");
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Divisi\xF3n por cero"}));
}

TEST_F(ErrorOutputTest, LongPiecesAreWrittenAndShownWhole) {
  const std::string piece(10000, 'x');
  ErrorOut(piece.data(), piece.size());
  EXPECT_EQ(ReadWholeFile(report_), piece);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{piece}));
}

TEST_F(ErrorOutputTest, AReportThatCannotBeCreatedStillShowsTheBoxes) {
  ReportPathSet(temp_.Path("nofolder/Error.txt").c_str());
  // A new run is begun so that the first piece meets the path whose folder does not exist. The
  // failure must not stop either piece from reaching its box.
  ConsoleInit();
  ErrorOutText("uno");
  ErrorOutText("dos");
  EXPECT_FALSE(testing::Exists(temp_.Path("nofolder/Error.txt")));
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"uno", "dos"}));
}

// Creating the file is left to the first piece. When the file has gone since, later pieces leave
// it so and are still shown in their boxes.
TEST_F(ErrorOutputTest, AReportRemovedDuringTheRunIsNotRecreated) {
  ErrorOutText("uno");
  std::remove(report_.c_str());
  ErrorOutText("dos");
  EXPECT_FALSE(testing::Exists(report_));
  EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(ErrorOutputTest, AReportWrittenSinceThisRunStartedIsKept) {
  // Written after SetUp began the run, so the first piece finds a file newer than the run and
  // appends to it.
  WriteWholeFile(report_, "another program's report\r\n");  // a program failing at the same time
  ErrorOutText("uno");
  EXPECT_EQ(ReadWholeFile(report_), "another program's report\r\nuno");
}

// The report is never reached through a symbolic link, and only a regular file receives it: a
// link planted as "Error.txt" leaves its target alone, a FIFO does not block the program. The
// piece goes to standard error instead, and the box is still shown.
TEST_F(ErrorOutputTest, OnlyARegularFileReceivesTheReport) {
  const std::string target = temp_.Path("precious");
  WriteWholeFile(target, "keep me");
  struct Case {
    const char* what;
    std::function<void()> plant;
  } cases[] = {
      {"symbolic link", [&] { ASSERT_EQ(symlink(target.c_str(), report_.c_str()), 0); }},
      {"dangling link", [&] { ASSERT_EQ(symlink(temp_.Path("created-through-link").c_str(), report_.c_str()), 0); }},
      {"FIFO", [&] { ASSERT_EQ(mkfifo(report_.c_str(), 0600), 0); }},
      {"folder", [&] { ASSERT_EQ(mkdir(report_.c_str(), 0700), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes what the case before has planted: for a link the link itself and not its target, and
    // the empty folder too. In the first round there is nothing to remove, and the result is
    // ignored.
    std::remove(report_.c_str());
    c.plant();
    boxes.clear();
    ConsoleInit();
    ::testing::internal::CaptureStderr();
    ErrorOutText("Error BASE/1003");
    ErrorOutText("\r\n");
    // The text is followed by a line feed on standard error, while the bare line break goes out as
    // it is. The boxes are recorded by the hook and so add nothing to this stream.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error BASE/1003\n\r\n");
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Error BASE/1003"}));
    EXPECT_EQ(ReadWholeFile(target), "keep me");
    EXPECT_FALSE(testing::Exists(temp_.Path("created-through-link")));
  }
}

// Programs failing at the same time beside one executable: every report lands whole, none is
// cut by another's first piece, and their pieces do not interleave.
TEST_F(ErrorOutputTest, ConcurrentReportsAllLandWhole) {
  constexpr int kPrograms = 4, kPieces = 50;
  const std::string piece(700, 'x');  // longer than one conversion chunk
  std::vector<std::unique_ptr<testing::ChildProcess>> programs;
  for (int p = 0; p < kPrograms; ++p) {
    // Each child sends 1 once its run has begun, waits for the parent's 1, writes its pieces and
    // sends 2. The parent releases nobody before all have reported, so no report can count as
    // older than another child's run and be replaced by it.
    programs.push_back(std::make_unique<testing::ChildProcess>([&, p](testing::ChildProcess& self) {
      // The plus sign turns the lambda into the plain function pointer the hook takes. The boxes
      // are dropped here because only the file is examined.
      MessageBoxHook = +[](const char*, const char*, uint32_t) {};
      ConsoleInit();  // every program starts before any of them fails
      self.Send(1);
      if (self.Receive() != 1) return;
      for (int i = 0; i < kPieces; ++i) {
        const std::string text = "[" + std::to_string(p) + ":" + std::to_string(i) + piece + "]";
        ErrorOut(text.data(), text.size());
      }
      self.Send(2);
    }));
  }
  for (auto& program : programs) ASSERT_EQ(program->Receive(), 1);
  for (auto& program : programs) program->Send(1);
  for (auto& program : programs) ASSERT_EQ(program->Receive(), 2);
  for (auto& program : programs) EXPECT_EQ(program->Wait(), 0);
  const std::string report = ReadWholeFile(report_);
  // Finding each text in one stretch shows that pieces were not mixed; the total size shows that
  // nothing else was written and nothing came twice. Piece 0:0, for instance, has 4 + 700 + 1 =
  // 705 bytes.
  size_t expectedSize = 0;
  for (int p = 0; p < kPrograms; ++p)
    for (int i = 0; i < kPieces; ++i) {
      const std::string text = "[" + std::to_string(p) + ":" + std::to_string(i) + piece + "]";
      EXPECT_NE(report.find(text), std::string::npos) << "piece " << p << ":" << i;
      expectedSize += text.size();
    }
  EXPECT_EQ(report.size(), expectedSize);
}

TEST_F(ErrorOutputTest, ByDefaultTheReportLiesBesideTheExecutable) {
  char exe[PATH_MAX];
  // readlink adds no terminator, so the string is built from the returned length.
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(n, 0);
  std::string expected(exe, static_cast<size_t>(n));
  expected = expected.substr(0, expected.rfind('/') + 1) + "Error.txt";
  ReportPathSet(nullptr);
  ConsoleInit();
  ErrorOutText("beside the executable");
  EXPECT_EQ(ReportPath(), expected);
  EXPECT_EQ(ReadWholeFile(expected), "beside the executable");
  // This file lies outside the temporary folder, so the test has to delete it itself.
  std::remove(expected.c_str());
}

TEST_F(ErrorOutputTest, OuterrWritesItsValuesSeparatedByBlankPieces) {
  Start({});
  Call("OUTERR", {testing::Str("a"), [] { PushLogical(true); }});
  EXPECT_EQ(ReadWholeFile(report_), "a .T.");
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"a", " ", ".T."}));
  // OUTERR ends without a line break, so NIL follows the .T. of the first call directly.
  Call("OUTERR", {[] { PushNil(); }, [] { PushLogical(false); }});
  EXPECT_EQ(ReadWholeFile(report_), "a .T.NIL .F.");
}

TEST_F(ErrorOutputTest, ConsoleInitRoutesTheVmDiagnosticsAndHomesTheCursor) {
  // The hooks are cleared and the cursor moved away first, so that the checks below can only pass
  // through what ConsoleInit does.
  HooksReset();
  CursorSet(3, 40);
  ConsoleInit();
  EXPECT_EQ(Hooks.errorOut, &ErrorOutWrite);
  EXPECT_TRUE(WindowedOutput);
  // Starting from 9 shows that CursorGet really writes both values.
  uint16_t row = 9, col = 9;
  CursorGet(row, col);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(col, 0);
  ErrorOutText("via the hook");
  EXPECT_EQ(ReadWholeFile(report_), "via the hook");
}

TEST(MessageBoxTest, TheHeadlessStandInWritesToStandardErrorInUtf8) {
  ::testing::internal::CaptureStderr();
  // Called directly and not through the hook, so no fixture is needed. The text arrives in the
  // code page and leaves in UTF-8.
  MessageBoxHeadless("Error", "Fecha no v\xE1lida", kErrorBoxStyle);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error: Fecha no v\xC3\xA1lida\n");
}

}  // namespace
}  // namespace xb
