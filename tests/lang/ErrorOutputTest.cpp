// The error output: Error.txt replaced by the first piece of a run and appended to by later
// ones, one message box per piece except "\r\n", OUTERR, and the console start-up.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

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

struct Box {
  std::string caption, text;
  uint32_t style;
};
std::vector<Box> boxes;
void RecordBox(const char* caption, const char* text, uint32_t style) { boxes.push_back({caption, text, style}); }

class ErrorOutputTest : public testing::VmTest {
 protected:
  void SetUp() override {
    boxes.clear();
    MessageBoxHook = &RecordBox;
    ReportPathSet(report_.c_str());
    ConsoleInit();
  }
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
  std::string report_ = temp_.Path("Error.txt");
};

TEST_F(ErrorOutputTest, TheFirstPieceOfARunReplacesTheReportAndLaterOnesAppend) {
  WriteWholeFile(report_, "report of an earlier run");
  ErrorOutText("uno");
  EXPECT_EQ(ReadWholeFile(report_), "uno");
  ErrorOutText("dos");
  EXPECT_EQ(ReadWholeFile(report_), "unodos");
  EXPECT_EQ(ReportPath(), report_);
  ConsoleInit();  // the next run
  ErrorOutText("tres");
  EXPECT_EQ(ReadWholeFile(report_), "tres");
}

TEST_F(ErrorOutputTest, EveryPieceButALineBreakIsShownInItsOwnBox) {
  ErrorOutText("\r\n");
  ErrorOutText("Error no recuperable");
  ErrorOutNumber(" ", 5304);
  ErrorOutText("\r\n\r\n");  // only the bare pair is silent
  EXPECT_EQ(ReadWholeFile(report_), "\r\nError no recuperable 5304\r\n\r\n");
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Error no recuperable", " ", "5304", "\r\n\r\n"}));
  for (const Box& b : boxes) {
    EXPECT_EQ(b.caption, "Error");
    EXPECT_EQ(b.style, kErrorBoxStyle);
  }
}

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
  ConsoleInit();
  ErrorOutText("uno");
  ErrorOutText("dos");
  EXPECT_FALSE(testing::Exists(temp_.Path("nofolder/Error.txt")));
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"uno", "dos"}));
}

TEST_F(ErrorOutputTest, AReportRemovedDuringTheRunIsNotRecreated) {
  ErrorOutText("uno");
  std::remove(report_.c_str());
  ErrorOutText("dos");
  EXPECT_FALSE(testing::Exists(report_));
  EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(ErrorOutputTest, ByDefaultTheReportLiesBesideTheExecutable) {
  char exe[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(n, 0);
  std::string expected(exe, static_cast<size_t>(n));
  expected = expected.substr(0, expected.rfind('/') + 1) + "Error.txt";
  ReportPathSet(nullptr);
  ConsoleInit();
  ErrorOutText("beside the executable");
  EXPECT_EQ(ReportPath(), expected);
  EXPECT_EQ(ReadWholeFile(expected), "beside the executable");
  std::remove(expected.c_str());
}

TEST_F(ErrorOutputTest, OuterrWritesItsValuesSeparatedByBlankPieces) {
  Start({});
  Call("OUTERR", {testing::Str("a"), [] { PushLogical(true); }});
  EXPECT_EQ(ReadWholeFile(report_), "a .T.");
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"a", " ", ".T."}));
  Call("OUTERR", {[] { PushNil(); }, [] { PushLogical(false); }});
  EXPECT_EQ(ReadWholeFile(report_), "a .T.NIL .F.");
}

TEST_F(ErrorOutputTest, ConsoleInitRoutesTheVmDiagnosticsAndHomesTheCursor) {
  HooksReset();
  CursorSet(3, 40);
  ConsoleInit();
  EXPECT_EQ(Hooks.errorOut, &ErrorOutWrite);
  EXPECT_TRUE(WindowedOutput);
  uint16_t row = 9, col = 9;
  CursorGet(row, col);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(col, 0);
  ErrorOutText("via the hook");
  EXPECT_EQ(ReadWholeFile(report_), "via the hook");
}

TEST(MessageBoxTest, TheHeadlessStandInWritesToStandardErrorInUtf8) {
  ::testing::internal::CaptureStderr();
  MessageBoxHeadless("Error", "Fecha no v\xE1lida", kErrorBoxStyle);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error: Fecha no v\xC3\xA1lida\n");
}

}  // namespace
}  // namespace xb
