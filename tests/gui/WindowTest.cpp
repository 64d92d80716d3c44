// Windowed controls as containers and windows: alignment, client sizes asked for before the
// window exists, bounds, the tab list, recreating a window, dropped files, hints, document
// types registered with the desktop.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "gui/forms/Application.h"
#include "gui/forms/Form.h"
#include "gui/forms/HintWindow.h"
#include "tests/gui/GuiFixture.h"
#include "win/Headless.h"

namespace xb::gui::testing {
namespace {

using Log = std::vector<std::string>;
namespace hl = win::headless;

// Starts a small language program in the GUI runtime and checks native control state, real window
// state and logged events against each other. Before each WindowTest case the fixture rebuilds the
// form with Setup and pumps messages, so the cases share nothing. A case then acts through Send,
// where a leading underscore assigns a property, through Call on the program's procedures, or
// through the headless backend's simulated mouse, drops and clock. The RegisterDocumentTest cases
// use a second, tiny program and look at files in a temporary directory instead.
constexpr const char* kProgram = R"(
#include "vgui.ch"
MEMVAR oForm, oTop, oBottom, oClient, oSecond, oEdit

PROCEDURE Main
RETURN

PROCEDURE Setup
   PUBLIC oForm, oTop, oBottom, oClient, oSecond, oEdit
   oForm := TForm():Create(Application)
   oForm:SetBounds(40, 40, 300, 200)
   oForm:ClientWidth := 400
   oForm:ClientHeight := 300
   oTop := TEdit():Create(oForm)
   oTop:AutoSize := .F.
   oTop:Height := 30
   oTop:Align := 1
   oBottom := TEdit():Create(oForm)
   oBottom:AutoSize := .F.
   oBottom:Height := 40
   oBottom:Align := 2
   oClient := TEdit():Create(oForm)
   oClient:AutoSize := .F.
   oClient:Align := 5
   oSecond := TEdit():Create(oForm)
   oSecond:AutoSize := .F.
   oSecond:SetBounds(1, 2, 3, 4)
   oSecond:Align := 5
   oForm:Show()
RETURN

PROCEDURE Files
   oClient:DragDrop := .T.
   oClient:OnDragDrop := {|o, x, y, aFiles| LogLine(LTrim(Str(Len(aFiles))) + " " + aFiles[1] + " " + aFiles[2])}
RETURN

FUNCTION AddLater()
   LOCAL o := TCheckBox():Create(oForm)
   o:SetPos(5, 5)
   o:Caption := "Nueva"
RETURN o

FUNCTION OwnedForm()
   LOCAL o := TForm():Create(oForm)
   o:SetBounds(60, 70, 200, 100)
   o:Show()
RETURN o

PROCEDURE Hints
   oClient:Hint := "Corto|Largo"
   Application:OnShowHint := {|o, cText| LogLine("hint " + cText)}
RETURN
)";

class WindowTest : public GuiTest {
 protected:
  // The order matters: the program has to be running before SETUP can be called, and SETUP creates
  // the public variables that the cases look up. The pump then handles the messages that creating
  // and showing the form left behind.
  void SetUp() override {
    Start(kProgram);
    Call("SETUP");
    Pump();
  }
  // Looks up one of Setup's public variables by its upper-case name and returns the native object
  // behind it. The cases use the result without a null check, so the name has to be one that Setup
  // fills.
  TWinControl* C(const char* name) { return Native<TWinControl>(Memvar(name)); }
};

// Setup first asks for bounds of 300 by 200 and then for a client area of 400 by 300, all before
// Show. The later request has to win, both in the real window and in the property the program
// reads. A client rectangle starts at 0,0, so right and bottom are its width and height.
TEST_F(WindowTest, ClientSizesAskedBeforeTheWindowExistAreKept) {
  win::RECT r;
  win::GetClientRect(C("OFORM")->handle, &r);
  EXPECT_EQ(r.right, 400);
  EXPECT_EQ(r.bottom, 300);
  EXPECT_EQ(Number(Send(Memvar("OFORM"), "CLIENTWIDTH")), 400);
}

// The form's client area is 400 by 300. The top edit takes 30 rows and the bottom one 40, so the
// bottom edit starts at 300 - 40 = 260 and the client one gets 300 - 30 - 40 = 230 rows from row
// 30. The second client-aligned edit keeps the bounds 1, 2, 3, 4 that Setup gave it.
TEST_F(WindowTest, TopBottomAndClientAlignmentShareTheClientArea) {
  const TWinControl *top = C("OTOP"), *bottom = C("OBOTTOM"), *client = C("OCLIENT"), *second = C("OSECOND");
  EXPECT_EQ(top->left, 0);
  EXPECT_EQ(top->top, 0);
  EXPECT_EQ(top->width, 400);
  EXPECT_EQ(top->height, 30);
  EXPECT_EQ(bottom->top, 260);
  EXPECT_EQ(bottom->width, 400);
  EXPECT_EQ(client->top, 30);
  EXPECT_EQ(client->height, 230) << "what the other two leave";
  EXPECT_EQ(client->width, 400);
  EXPECT_EQ(second->left, 1) << "a second client-aligned control is not placed";
  EXPECT_EQ(second->width, 3);
}

// Each step changes the set of aligned controls and expects a new layout without any explicit call
// for one. The steps build on each other, so their order can't be changed freely.
TEST_F(WindowTest, RemovingOrUnaligningAControlRealignsTheOthers) {
  const TWinControl* client = C("OCLIENT");
  // With the top edit gone its 30 rows go to the client one, which now spans 0 to 260.
  Send(Memvar("OTOP"), "DESTROY");
  EXPECT_EQ(client->top, 0);
  EXPECT_EQ(client->height, 260);
  Send(Memvar("OBOTTOM"), "_ALIGN", {Num(0)});
  Send(Memvar("OSECOND"), "_ALIGN", {Num(0)});  // the last aligned child now: the client one
  EXPECT_EQ(C("OBOTTOM")->top, 260) << "an unaligned control stays where it was";
  EXPECT_EQ(client->height, 300) << "alone, the client-aligned control fills the form";
  // The height is set while the control is unaligned, so that the 100 rows are its own when it
  // becomes top-aligned. The other edit, client-aligned again, then gets rows 100 to 300.
  Send(Memvar("OCLIENT"), "_ALIGN", {Num(0)});
  Send(Memvar("OCLIENT"), "_HEIGHT", {Num(100)});
  Send(Memvar("OCLIENT"), "_ALIGN", {Num(1)});
  Send(Memvar("OSECOND"), "_ALIGN", {Num(5)});
  EXPECT_EQ(C("OSECOND")->top, 100);
  EXPECT_EQ(C("OSECOND")->height, 200) << "the client-aligned control fills what the top one leaves";
  EXPECT_EQ(C("OSECOND")->width, 400);
}

// Passing a form as the owner must not make the new form a child control, unlike the edits that
// Setup creates with the same kind of call.
TEST_F(WindowTest, AFormOwnedByAFormIsAWindowOfItsOwnAboveIt) {
  const Item owned = Call("OWNEDFORM");
  TForm* f = Native<TForm>(owned);
  ASSERT_TRUE(f && f->handle);
  EXPECT_EQ(f->parent, nullptr) << "not placed inside its owner";
  EXPECT_EQ(C("OFORM")->ControlCount(), 4) << "the owner's controls are its four edits";
  EXPECT_FALSE(win::GetWindowLongA(f->handle, win::GWL_STYLE) & win::WS_CHILD);
  EXPECT_EQ(win::GetWindow(f->handle, win::GW_OWNER), C("OFORM")->handle);
  win::RECT r;
  win::GetWindowRect(f->handle, &r);
  // The owner was asked to sit at left 40, so a position counted from its client area would come
  // out at 100 or more.
  EXPECT_EQ(r.left, 60) << "placed on the screen, not in the owner's client area";
  Send(owned, "DESTROY");
}

TEST_F(WindowTest, SetBoundsWithTheCurrentValuesDoesNothing) {
  TWinControl* e = C("OSECOND");
  // The style is taken before the call that repeats the current bounds, so that any change to it
  // shows. The second call uses new bounds and proves that a real change still reaches the window.
  const uint32_t before = win::GetWindowLongA(e->handle, win::GWL_STYLE);
  e->SetBounds(e->left, e->top, e->width, e->height);
  EXPECT_EQ(static_cast<uint32_t>(win::GetWindowLongA(e->handle, win::GWL_STYLE)), before);
  e->SetBounds(5, 6, 7, 8);
  win::RECT r;
  win::GetWindowRect(e->handle, &r);
  EXPECT_EQ(r.right - r.left, 7);
  EXPECT_EQ(e->left, 5) << "the stored values follow WM_MOVE";
}

// The four edits start with tab orders 1 to 4 in order of creation. Taking out number 2 sets it to
// 0 and closes the gap, so 3 and 4 become 2 and 3.
TEST_F(WindowTest, TabStopOffLeavesTheTabListAndRenumbers) {
  EXPECT_EQ(C("OBOTTOM")->tabOrder, 2);
  EXPECT_EQ(C("OSECOND")->tabOrder, 4);
  Send(Memvar("OBOTTOM"), "_TABSTOP", {LogicalItem(false)});
  EXPECT_EQ(C("OBOTTOM")->tabOrder, 0);
  EXPECT_EQ(C("OCLIENT")->tabOrder, 2);
  EXPECT_EQ(C("OSECOND")->tabOrder, 3);
  // Moving the last of the three remaining controls to the front pushes the top edit from 1 to 2.
  // With three in the list, 9 is no valid position.
  Send(Memvar("OSECOND"), "_TABORDER", {Num(1)});
  EXPECT_EQ(C("OSECOND")->tabOrder, 1);
  EXPECT_EQ(C("OTOP")->tabOrder, 2);
  Send(Memvar("OSECOND"), "_TABORDER", {Num(9)});
  EXPECT_EQ(C("OSECOND")->tabOrder, 1) << "out of range: ignored";
}

// Changing the border style of a shown form replaces its window handle, so handles must not be
// kept across such a change. Caption and focus are set beforehand to give the new window something
// to carry over.
TEST_F(WindowTest, RecreatingAWindowKeepsCaptionVisibilityAndFocus) {
  TForm* form = Native<TForm>(Memvar("OFORM"));
  Send(Memvar("OFORM"), "_CAPTION", {Str("Antes")});
  Send(Memvar("OCLIENT"), "SETFOCUS");
  // Copied now, because form->handle holds the new window after the next call.
  const win::HWND old = form->handle;
  Send(Memvar("OFORM"), "_BORDERSTYLE", {Num(1)});
  EXPECT_NE(form->handle, old);
  EXPECT_FALSE(win::IsWindow(old));
  EXPECT_EQ(Text(Send(Memvar("OFORM"), "CAPTION")), "Antes");
  EXPECT_TRUE(win::IsWindowVisible(form->handle));
  EXPECT_EQ(win::GetParent(C("OCLIENT")->handle), form->handle) << "the children moved over";
  EXPECT_EQ(win::GetFocus(), C("OCLIENT")->handle);
  EXPECT_FALSE(win::GetWindowLongA(form->handle, win::GWL_STYLE) & win::WS_THICKFRAME);
}

TEST_F(WindowTest, AControlAddedToAShownFormShowsAtOnce) {
  const Item added = Call("ADDLATER");
  const TWinControl* c = Native<TWinControl>(added);
  ASSERT_TRUE(c && c->handle);
  EXPECT_TRUE(win::IsWindowVisible(c->handle));
  EXPECT_EQ(win::GetParent(c->handle), C("OFORM")->handle);
  char text[16];
  win::GetWindowTextA(c->handle, text, sizeof text);
  EXPECT_STREQ(text, "Nueva");
}

// The drop point is inside the client edit, whose handler Files installs. It logs the array's
// length and its first two elements, so the order of the names is checked too. The names are plain
// strings here; the test creates no such files.
TEST_F(WindowTest, DroppedFilesArriveAsAnArray) {
  Call("FILES");
  const win::POINT p = ScreenPoint(Memvar("OCLIENT"), 10, 10);
  ASSERT_TRUE(hl::DropFiles(p.x, p.y, {"/tmp/uno.dbf", "/tmp/dos.dbf"}));
  Pump();
  EXPECT_EQ(TakeLog(), Log{"2 /tmp/uno.dbf /tmp/dos.dbf"});
}

// The hint text is "Corto|Largo": the part before the bar goes to the hint window, the part after
// it to the OnShowHint block.
TEST_F(WindowTest, AHintOfTwoPartsShowsTheFirstAndReportsTheSecond) {
  Call("HINTS");
  // Virtual time lets the test pass the 600 ms pause by advancing the clock instead of sleeping.
  hl::UseVirtualTime(true);
  TApplication* app = Application();
  app->active = 1;
  const win::POINT p = ScreenPoint(Memvar("OCLIENT"), 20, 20);
  hl::MoveMouse(p.x, p.y);
  Pump();
  app->Idle();  // the loop's idle step: the control under the mouse and its hint
  EXPECT_EQ(TakeLog(), Log{"hint Largo"});
  hl::AdvanceTime(600);
  Pump();
  ASSERT_TRUE(app->hintWindow && app->hintWindow->handle);
  EXPECT_TRUE(win::IsWindowVisible(app->hintWindow->handle)) << "the hint window shows after the pause";
  char text[32];
  win::GetWindowTextA(app->hintWindow->handle, text, sizeof text);
  EXPECT_STREQ(text, "Corto");
}

// RegisterDocument writes the document type's keys, which the desktop takes over: a MIME type
// and a desktop file under $XDG_DATA_HOME that the desktop's tools name for the type.
class RegisterDocumentTest : public GuiTest {
 protected:
  // Both variables are set before the program starts, so that registration writes below the
  // temporary directory and not into the user's own settings. mkdtemp fills in the pattern in
  // place, which is why it is a local array and not a literal.
  void SetUp() override {
    char pattern[] = "/tmp/xb_xdg_XXXXXX";
    home_ = mkdtemp(pattern);
    setenv("XDG_DATA_HOME", (home_ + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home_ + "/config").c_str(), 1);
    Start("#include \"vgui.ch\"\nPROCEDURE Main\nRETURN\n"
          "PROCEDURE Register(cExt, cDescription)\n   Application:RegisterDocument(cExt, cDescription)\nRETURN\n");
  }
  void TearDown() override {
    GuiTest::TearDown();
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
    std::system(("rm -rf '" + home_ + "'").c_str());
  }
  // True for directories as well as files, which the case for rejected names relies on.
  bool Exists(const std::string& relative) {
    struct stat st;
    return stat((home_ + "/" + relative).c_str(), &st) == 0;
  }
  std::string home_;
};

TEST_F(RegisterDocumentTest, TheDesktopKnowsTheTypeAndItsProgram) {
  Call("REGISTER", {Str("xbt"), Str("Documento de prueba")});
  EXPECT_TRUE(Exists("data/mime/packages/xbase-xbt.xml"));
  ASSERT_TRUE(Exists("data/applications/xbase-xbt.desktop"));
  std::ifstream desktop(home_ + "/data/applications/xbase-xbt.desktop");
  const std::string entry((std::istreambuf_iterator<char>(desktop)), std::istreambuf_iterator<char>());
  EXPECT_NE(entry.find("MimeType=application/x-xbase-xbt;"), std::string::npos) << entry;
  // The query inherits XDG_DATA_HOME from this process and so searches the temporary directory.
  FILE* query = popen("xdg-mime query default application/x-xbase-xbt 2>/dev/null", "r");
  ASSERT_NE(query, nullptr);
  char answer[256] = "";
  if (!std::fgets(answer, sizeof answer, query)) answer[0] = 0;
  const int status = pclose(query);
  // A failed query skips the case on an ordinary machine. With XB_CI set it goes on to the
  // comparison, so the problem shows as a failure there.
  if (status != 0 && !std::getenv("XB_CI")) GTEST_SKIP() << "SKIPPED: xdg-mime is not installed";
  EXPECT_EQ(std::string(answer), "xbase-xbt.desktop\n");
}

// Tries a path separator, a parent directory, an empty extension and a control character. Checking
// the directories rather than single files also catches a file written under an unexpected name.
TEST_F(RegisterDocumentTest, BadNamesAndEmptyExtensionsWriteNothing) {
  Call("REGISTER", {Str("a/b"), Str("malo")});
  Call("REGISTER", {Str(".."), Str("malo")});
  Call("REGISTER", {Str(""), Str("vacio")});
  Call("REGISTER", {Str("x\x01y"), Str("control")});
  EXPECT_FALSE(Exists("data/applications"));
  EXPECT_FALSE(Exists("data/mime/packages"));
}

}  // namespace
}  // namespace xb::gui::testing
