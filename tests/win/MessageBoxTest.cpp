// Message boxes on the headless backend: answers, hooks, modality.
#include "WinTestSupport.h"

namespace wintest {
namespace {

// Checks which button answers a message box, what an installed answerer receives and which windows
// are disabled meanwhile. Without an answerer the default button answers; with one, the callback's
// return value becomes the result of the call.
class MessageBoxTest : public WinTest {};

TEST_F(MessageBoxTest, TheDefaultButtonAnswers) {
  // A default button beyond the last one falls back to the last: MB_DEFBUTTON4 on a Yes/No box
  // gives IDNO.
  struct Case {
    UINT type;
    int answer;
  } cases[] = {{MB_OK, IDOK},
               {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
               {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
               {MB_YESNO, IDYES},
               {MB_YESNO | MB_DEFBUTTON4, IDNO},
               {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY}};
  for (const Case& c : cases) EXPECT_EQ(MessageBoxA(HWND{}, "texto", "t", c.type), c.answer) << c.type;
}

TEST_F(MessageBoxTest, TheHookSeesTextCaptionAndTypeInUtf8) {
  std::string text, caption;
  UINT type = 0;
  headless::SetMessageBoxAnswerer([&](const std::string& t, const std::string& c, UINT ty, int) {
    text = t, caption = c, type = ty;
    return IDNO;
  });
  // The byte F3 is an accented o in the ANSI code page and reaches the hook as UTF-8; a null
  // caption becomes "Error".
  EXPECT_EQ(MessageBoxA(HWND{}, "Error de Protecci\xF3n General", nullptr, MB_YESNO | MB_ICONERROR | MB_TASKMODAL), IDNO);
  EXPECT_EQ(text, "Error de Protecci\u00f3n General");
  EXPECT_EQ(caption, "Error");
  EXPECT_EQ(type, MB_YESNO | MB_ICONERROR | MB_TASKMODAL);
  MessageBoxW(HWND{}, u"\u20ac 5", u"W", MB_OK);
  EXPECT_EQ(text, "\u20ac 5");
}

TEST_F(MessageBoxTest, TheOwnerIsDisabledWhileTheBoxIsUp) {
  HWND owner = top("owner", 0, 0, 200, 200);
  HWND other = top("other", 300, 0, 200, 200);
  // Both flags start opposite to the expected values, so a callback that never ran would fail the
  // test.
  bool ownerEnabled = true, otherEnabled = false;
  headless::SetMessageBoxAnswerer([&](const std::string&, const std::string&, UINT, int d) {
    ownerEnabled = IsWindowEnabled(owner);
    otherEnabled = IsWindowEnabled(other);
    return d;
  });
  MessageBoxA(owner, "x", "y", MB_OK);
  EXPECT_FALSE(ownerEnabled);
  EXPECT_TRUE(otherEnabled);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(GetActiveWindow(), owner);
  // There is no owner here, so MB_TASKMODAL alone accounts for both windows being disabled.
  MessageBoxA(HWND{}, "x", "y", MB_OK | MB_TASKMODAL);
  EXPECT_FALSE(ownerEnabled) << "task-modal boxes disable every window of the thread";
  EXPECT_FALSE(otherEnabled);
  EXPECT_TRUE(IsWindowEnabled(other));
}

}  // namespace
}  // namespace wintest
