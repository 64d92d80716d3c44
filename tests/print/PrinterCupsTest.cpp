// Printing a program's document through a private CUPS server, end to end: the program
// records three pages and prints two collated copies through the print dialog; the printer
// receives one PDF made by the printing code with six pages in the order 1 2 3 1 2 3, on the
// paper of the printer's PageSize, with its text still text. A printer that refuses the job
// gives the "Error" box and nothing else.
#include <cstdlib>

#include "print/printer/Printer.h"
#include "tests/gui/GuiFixture.h"
#include "tests/print/PdfTestSupport.h"
#include "tests/win/CupsServer.h"
#include "win/Headless.h"
#include "win/Keys.h"

namespace xb::gui::testing {
namespace {

using namespace win;

constexpr const char* kProgram = R"(
#include "vgui.ch"
PROCEDURE Main
RETURN

PROCEDURE Document(nSize)
   LOCAL i
   Printer:PageSize := nSize
   Printer:Title := "Tres páginas"
   Printer:BeginDoc()
   FOR i := 1 TO 3
      Printer:NewPage()
      Printer:Font:Size := 20
      Printer:DrawText("Página número " + LTrim(Str(i)), {20, 20, 190, 40}, 0)
   NEXT
   Printer:EndDoc()
RETURN

PROCEDURE PrintOn(cPrinter, lDialog)
   Printer:Active := cPrinter
   Printer:ShowDialog := lDialog
   Printer:Print()
RETURN
)";

class PrinterCupsTest : public GuiTest {
 protected:
  static void SetUpTestSuite() { ready = server.Start(); }
  static void TearDownTestSuite() { server.Stop(); }
  void SetUp() override {
    if (!ready) {
      if (std::getenv("XB_CI")) FAIL() << "cups could not be started (scripts/packages: cups)";
      GTEST_SKIP() << "cups is not installed or did not start";
    }
    ::setenv("CUPS_SERVER", server.socket.c_str(), 1);
    headless::SetMessageBoxAnswerer([this](const std::string& text, const std::string& caption, UINT, int id) {
      boxes.push_back(caption + ": " + text);
      return id;
    });
    Start(kProgram);
  }
  void TearDown() override {
    GuiTest::TearDown();
    headless::SetMessageBoxAnswerer(nullptr);
    ::unsetenv("CUPS_SERVER");
  }
  static inline wintest::CupsServer server;
  static inline bool ready = false;
  std::vector<std::string> boxes;
};

TEST_F(PrinterCupsTest, TwoCollatedCopiesOfThreePagesArriveAsOneSixPagePdf) {
  Call("Document", {Num(4)});
  // the dialog: two copies (the copies field has the focus), collated (the check box before
  // it in the dialog's tab order), Aceptar
  headless::TypeText("2");
  headless::PressKey(VK_TAB, MOD_SHIFT);
  headless::PressKey(VK_SPACE);
  headless::PressKey(VK_RETURN);
  Call("PrintOn", {Str("Prueba"), LogicalItem(true)});
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  const std::string pdf = server.Received("Prueba");
  ASSERT_FALSE(pdf.empty()) << wintest::CupsServer::Slurp(server.root + "/log/error_log");
  const std::string path = server.Output("Prueba");
  EXPECT_EQ(pdftest::RunTool("qpdf --check '" + path + "'").status, 0);
  const pdftest::ToolResult info = pdftest::RunTool("pdfinfo '" + path + "'");
  EXPECT_NE(info.output.find("Pages:           6"), std::string::npos) << info.output;
  EXPECT_NE(info.output.find("595 x 842 pts"), std::string::npos) << info.output;
  const pdftest::ToolResult text = pdftest::RunTool("pdftotext -enc UTF-8 '" + path + "' -");
  size_t at = 0;
  for (int page : {1, 2, 3, 1, 2, 3}) {
    const size_t found = text.output.find("Página número " + std::to_string(page), at);
    ASSERT_NE(found, std::string::npos) << page << "\n" << text.output;
    at = found + 1;
  }
  const std::string options = wintest::CupsServer::Slurp(path + ".options");
  EXPECT_NE(options.find("media=iso_a4_210x297mm"), std::string::npos) << options;
}

TEST_F(PrinterCupsTest, ThePaperFollowsThePageSize) {
  ::unlink(server.Output("Prueba").c_str());
  Call("Document", {Num(1)});
  Call("PrintOn", {Str("Prueba"), LogicalItem(false)});
  ASSERT_FALSE(server.Received("Prueba").empty());
  const pdftest::ToolResult info = pdftest::RunTool("pdfinfo '" + server.Output("Prueba") + "'");
  EXPECT_NE(info.output.find("612 x 792 pts"), std::string::npos) << info.output;
  EXPECT_NE(info.output.find("Pages:           3"), std::string::npos) << info.output;
}

TEST_F(PrinterCupsTest, APrinterThatRefusesTheJobShowsTheErrorBox) {
  Call("Document", {Num(4)});
  Call("PrintOn", {Str("Parada"), LogicalItem(false)});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].substr(0, 7), "Error: ");
}

}  // namespace
}  // namespace xb::gui::testing
