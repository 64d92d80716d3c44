// The built-in "Edit" class driven through its messages and injected input: typing,
// selecting with keys and the mouse, deleting, the clipboard, limits, styles, scrolling and
// its notifications.
#include "ControlTestSupport.h"

namespace wintest {
namespace {

// Drives single-line fields either by sending messages straight to them or by injecting keys and
// mouse input. Injected keys go to the window with the focus, so a test calls focus() before
// type() or press(). These helpers pump the message queue, so a result can be checked as soon as
// they return. Notifications collect in commands, which focus() empties, and codesFrom and countOf
// read them by field. The tests then compare text, selection and notifications with the expected
// values.
class EditTest : public ControlTest {
 protected:
  // The place and the id 9 are the same for every field, so a test with several fields tells them
  // apart by handle and not by id.
  HWND edit(DWORD style = ES_AUTOHSCROLL, const char* text = "", int width = 160) {
    return control(WC_EDITA, style, 20, 20, width, 21, 9, text, WS_EX_CLIENTEDGE);
  }
  // The buffer holds 511 characters and the terminator; a longer text would be cut off by
  // GetWindowTextA without an error.
  static std::string text(HWND e) {
    char buf[512];
    GetWindowTextA(e, buf, sizeof buf);
    return buf;
  }
  // The end is one past the last selected character, and equal values mean a bare caret. The pair
  // is ordered, so it does not tell at which end the caret is.
  static std::pair<DWORD, DWORD> sel(HWND e) {
    DWORD s = 0, t = 0;
    SendMessageA(e, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&t));
    return {s, t};
  }
  // The casts to SHORT keep the sign, because a character scrolled out on the left has a negative
  // x. The 3 added to y puts the point inside the line of text, so that a mouse click there hits
  // the character.
  static POINT posOf(HWND e, size_t index) {
    const LRESULT r = SendMessageA(e, EM_POSFROMCHAR, index, 0);
    return POINT{static_cast<SHORT>(LOWORD(r)), static_cast<SHORT>(HIWORD(r)) + 3};
  }
  // The list is emptied after pumping, so EN_SETFOCUS is not counted among the notifications of a
  // test. A test that wants to see it calls SetFocus directly.
  void focus(HWND e) {
    SetFocus(e);
    headless::ProcessMessages();
    commands.clear();
  }
  void type(const std::string& s) {
    headless::TypeText(s);
    headless::ProcessMessages();
  }
  void press(int vk, UINT mods = 0) {
    headless::PressKey(vk, mods);
    headless::ProcessMessages();
  }
  // ASSERT_TRUE returns from the function on failure, which is why this returns void. The block
  // has room for the terminator that CF_TEXT needs. After SetClipboardData the memory belongs to
  // the clipboard, so it is not freed here.
  static void setClipboardText(const char* s) {
    ASSERT_TRUE(OpenClipboard(HWND{}));
    EmptyClipboard();
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, strlen(s) + 1);
    strcpy(static_cast<char*>(GlobalLock(h)), s);
    GlobalUnlock(h);
    SetClipboardData(CF_TEXT, h);
    CloseClipboard();
  }
  // The two words in angle brackets differ from the texts the tests expect, so a failed comparison
  // shows whether the clipboard was busy or held no text. The text is copied into out before the
  // unlock, because the handle still belongs to the clipboard.
  static std::string clipboardText() {
    std::string out;
    if (!OpenClipboard(HWND{})) return "<busy>";
    if (HGLOBAL h = GetClipboardData(CF_TEXT)) {
      out = static_cast<const char*>(GlobalLock(h));
      GlobalUnlock(h);
    } else {
      out = "<none>";
    }
    CloseClipboard();
    return out;
  }
};

TEST_F(EditTest, TypingInsertsAtTheCaretAndNotifiesEachChange) {
  HWND e = edit();
  focus(e);
  type("Hola");
  EXPECT_EQ(text(e), "Hola");
  EXPECT_EQ(sel(e), (std::pair<DWORD, DWORD>{4, 4}));
  // Four characters give four pairs, and in each pair EN_UPDATE comes before EN_CHANGE.
  EXPECT_EQ(codesFrom(e), (std::vector<WORD>{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE,
                                             EN_UPDATE, EN_CHANGE}));
  EXPECT_EQ(commands.front().id, 9u);
  EXPECT_TRUE(SendMessageA(e, EM_GETMODIFY, 0, 0));
  press(VK_HOME);
  type("\xA1");  // ¡ has no key: it arrives as a character of its own
  EXPECT_EQ(text(e), "\xA1Hola");
  EXPECT_EQ(sel(e), (std::pair<DWORD, DWORD>{1, 1}));
}

TEST_F(EditTest, KeysMoveSelectAndDelete) {
  struct Step {
    int vk;
    UINT mods;
    std::string text;
    DWORD start, end;
  };
  // The steps build on each other: each starts from the text and selection that the one before it
  // left, so a changed row alters what the later rows must expect. For example, Shift+Left from 12
  // selects 11 to 12, Ctrl+Shift+Left then takes the caret to the start of "tres" at 8 while the
  // anchor stays at 12, and Backspace deletes just those four characters.
  const std::vector<Step> steps = {
      {VK_END, 0, "uno dos tres", 12, 12},
      {VK_LEFT, MOD_SHIFT, "uno dos tres", 11, 12},
      {VK_LEFT, MOD_SHIFT | MOD_CONTROL, "uno dos tres", 8, 12},
      {VK_BACK, 0, "uno dos ", 8, 8},
      {VK_LEFT, MOD_CONTROL, "uno dos ", 4, 4},
      {VK_DELETE, 0, "uno os ", 4, 4},
      {VK_HOME, MOD_SHIFT, "uno os ", 0, 4},
      {VK_RIGHT, 0, "uno os ", 4, 4},  // a selection collapses to its end
      {VK_BACK, 0, "unoos ", 3, 3},
      {VK_END, MOD_SHIFT, "unoos ", 3, 6},
      {VK_DELETE, 0, "uno", 3, 3},
      {VK_RIGHT, 0, "uno", 3, 3},  // nothing beyond the end
      {VK_HOME, 0, "uno", 0, 0},
      {VK_BACK, 0, "uno", 0, 0},   // nothing before the start
  };
  HWND e = edit(ES_AUTOHSCROLL, "uno dos tres");
  focus(e);
  for (size_t i = 0; i < steps.size(); ++i) {
    press(steps[i].vk, steps[i].mods);
    EXPECT_EQ(text(e), steps[i].text) << "step " << i;
    EXPECT_EQ(sel(e), (std::pair<DWORD, DWORD>{steps[i].start, steps[i].end})) << "step " << i;
  }
  // The last step left the caret at 0, so the letter goes in front. Shift+End then selects 1 to 4,
  // the "uno" that the next character replaces.
  type("Y");
  EXPECT_EQ(text(e), "Yuno");
  press(VK_END, MOD_SHIFT);
  type("!");
  EXPECT_EQ(text(e), "Y!") << "typing replaces the selection";
}

TEST_F(EditTest, SetSelTakesMinusOneForTheEndAndClamps) {
  HWND e = edit(ES_AUTOHSCROLL, "abcdefgh");
  struct Case {
    LONG start, end;
    // The end 100 is cut to the length 8, and 5,2 is reported in order as 2,5. The last row
    // depends on the one before it: a start of -1 just removes the selection, so the caret stays
    // at the 6 set there.
    DWORD wantStart, wantEnd;
  } cases[] = {{0, -1, 0, 8}, {2, 5, 2, 5}, {5, 2, 2, 5}, {3, 100, 3, 8}, {6, 6, 6, 6}, {-1, 0, 6, 6}};
  for (const Case& c : cases) {
    SendMessageA(e, EM_SETSEL, static_cast<WPARAM>(c.start), c.end);
    EXPECT_EQ(sel(e), (std::pair<DWORD, DWORD>{c.wantStart, c.wantEnd})) << c.start << "," << c.end;
  }
  // With null pointers the positions come back packed in the result, the start in the low word and
  // the end in the high word.
  EXPECT_EQ(SendMessageA(e, EM_GETSEL, 0, 0), MAKELRESULT(6, 6));
  SendMessageA(e, EM_SETSEL, 5, 2);  // the caret is at the second position: typing goes there
  focus(e);
  // The anchor is 5 and the caret 2, so one step left gives 1 to 5. With the two ends swapped the
  // result would be 2 to 4, which tells the cases apart although EM_GETSEL reports 2,5 for both.
  press(VK_LEFT, MOD_SHIFT);
  EXPECT_EQ(sel(e), (std::pair<DWORD, DWORD>{1, 5})) << "the anchor stays at the first position";
  EXPECT_TRUE(commands.empty()) << "selections are not notified";
}

TEST_F(EditTest, CopyCutAndPasteThroughTheClipboard) {
  HWND e = edit(ES_AUTOHSCROLL, "fecha: 22/02/1967");
  focus(e);
  // "fecha: " has 7 characters, so 7 to the end selects the date alone.
  SendMessageA(e, EM_SETSEL, 7, -1);
  SendMessageA(e, WM_COPY, 0, 0);
  EXPECT_EQ(clipboardText(), "22/02/1967");
  EXPECT_EQ(text(e), "fecha: 22/02/1967");
  EXPECT_TRUE(commands.empty());
  SendMessageA(e, EM_SETSEL, 0, 7);
  SendMessageA(e, WM_CUT, 0, 0);
  EXPECT_EQ(clipboardText(), "fecha: ");
  EXPECT_EQ(text(e), "22/02/1967");
  // Removing seven characters at once is one change and gives one pair. The list was still empty
  // after the copy, so this pair comes from the cut.
  EXPECT_EQ(codesFrom(e), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
  press(VK_END);
  SendMessageA(e, WM_PASTE, 0, 0);
  EXPECT_EQ(text(e), "22/02/1967fecha: ");
  // The caret stood at 10 after End, and the 7 pasted characters move it to 17.
  EXPECT_EQ(sel(e), (std::pair<DWORD, DWORD>{17, 17}));

  // The keyboard: Ctrl+A selects all, Ctrl+C copies, Ctrl+V pastes over a selection.
  setClipboardText("uno\r\ndos");
  // The caret is at the end of the text, so Shift+Home selects all of it and the paste replaces
  // everything.
  press(VK_HOME, MOD_SHIFT);
  press('V', MOD_CONTROL);
  EXPECT_EQ(text(e), "uno") << "only the first line of the clipboard goes into one line";
  press('A', MOD_CONTROL);
  EXPECT_EQ(sel(e), (std::pair<DWORD, DWORD>{0, 3}));
  press('X', MOD_CONTROL);
  EXPECT_EQ(text(e), "");
  EXPECT_EQ(clipboardText(), "uno");
  // The cut left "uno" on the clipboard and the field empty. Pasting does not use up the
  // clipboard, so the second paste adds the same word after the first.
  press(VK_INSERT, MOD_SHIFT);
  press(VK_INSERT, MOD_SHIFT);
  EXPECT_EQ(text(e), "unouno");
}

TEST_F(EditTest, TheLimitStopsTypingAndPastingWithMaxText) {
  HWND e = edit();
  SendMessageA(e, EM_LIMITTEXT, 5, 0);
  EXPECT_EQ(SendMessageA(e, EM_GETLIMITTEXT, 0, 0), 5);
  focus(e);
  type("abcdefg");
  EXPECT_EQ(text(e), "abcde");
  // Of the seven characters, five fit and give EN_CHANGE; "f" and "g" are refused, with one
  // EN_MAXTEXT for each.
  EXPECT_EQ(countOf(e, EN_MAXTEXT), 2);
  EXPECT_EQ(countOf(e, EN_CHANGE), 5);
  setClipboardText("XYZ");
  // The selection is taken off before the room is counted: 5 - 2 = 3 characters remain, which
  // leaves room for 2 of the 3 pasted. The "Z" is dropped, and this raises the third EN_MAXTEXT.
  SendMessageA(e, EM_SETSEL, 1, 3);
  SendMessageA(e, WM_PASTE, 0, 0);
  EXPECT_EQ(text(e), "aXYde") << "two selected characters make room for two";
  EXPECT_EQ(countOf(e, EN_MAXTEXT), 3);
  SetWindowTextA(e, "texto largo");
  EXPECT_EQ(text(e), "texto largo") << "the program's own text is not limited";
  // A limit of 0 does not forbid text but sets the largest limit the field has.
  SendMessageA(e, EM_LIMITTEXT, 0, 0);
  EXPECT_GT(SendMessageA(e, EM_GETLIMITTEXT, 0, 0), 0x7FFF0000);
}

TEST_F(EditTest, ReadOnlyRefusesChangesButCopies) {
  HWND e = edit(ES_AUTOHSCROLL, "fijo");
  EXPECT_TRUE(SendMessageA(e, EM_SETREADONLY, TRUE, 0));
  EXPECT_TRUE(GetWindowLongA(e, GWL_STYLE) & ES_READONLY);
  focus(e);
  type("x");
  press(VK_BACK);
  press(VK_HOME);
  press(VK_DELETE);
  // All the text is selected, so the cut and the paste would have something to remove if the field
  // let them. The selection also lasts until the end of the test, where the "!" typed into the
  // writable field replaces the whole text.
  SendMessageA(e, EM_SETSEL, 0, -1);
  SendMessageA(e, WM_CUT, 0, 0);
  setClipboardText("pegado");
  SendMessageA(e, WM_PASTE, 0, 0);
  EXPECT_EQ(text(e), "fijo");
  EXPECT_TRUE(commands.empty());
  SendMessageA(e, WM_COPY, 0, 0);
  EXPECT_EQ(clipboardText(), "fijo");
  SendMessageA(e, EM_SETREADONLY, FALSE, 0);
  type("!");
  EXPECT_EQ(text(e), "!");
}

TEST_F(EditTest, PasswordCharacterHidesTheTextFromTheClipboard) {
  HWND e = edit(ES_AUTOHSCROLL | ES_PASSWORD, "secreto");
  EXPECT_EQ(SendMessageA(e, EM_GETPASSWORDCHAR, 0, 0), '*');
  SendMessageA(e, EM_SETPASSWORDCHAR, '#', 0);
  EXPECT_EQ(SendMessageA(e, EM_GETPASSWORDCHAR, 0, 0), '#');
  // A known text is put on the clipboard first, so that a refused copy or cut shows by leaving it
  // there.
  setClipboardText("antes");
  SendMessageA(e, EM_SETSEL, 0, -1);
  SendMessageA(e, WM_COPY, 0, 0);
  SendMessageA(e, WM_CUT, 0, 0);
  EXPECT_EQ(clipboardText(), "antes");
  EXPECT_EQ(text(e), "secreto") << "the text itself is unchanged";
  // The character 0 shows the text again, and the style bit has to go with it so that both give
  // the same answer.
  SendMessageA(e, EM_SETPASSWORDCHAR, 0, 0);
  EXPECT_FALSE(GetWindowLongA(e, GWL_STYLE) & ES_PASSWORD);
  EXPECT_EQ(SendMessageA(e, EM_GETPASSWORDCHAR, 0, 0), 0);
}

TEST_F(EditTest, TheMouseSelectsByClickDragShiftClickAndDoubleClick) {
  HWND e = edit(ES_AUTOHSCROLL, "mes de julio");
  // The points are worked out once, which holds as long as the text does not scroll; it is short
  // enough for the field.
  const POINT p2 = screenPoint(e, posOf(e, 2)), p5 = screenPoint(e, posOf(e, 5)), p9 = screenPoint(e, posOf(e, 9));
  headless::Drag(p2, p5);
  headless::ProcessMessages();
  EXPECT_EQ(GetFocus(), e) << "a click focuses the field";
  EXPECT_EQ(sel(e), (std::pair<DWORD, DWORD>{2, 5}));
  // The field captures the mouse while dragging and must give it back when the button goes up.
  EXPECT_FALSE(GetCapture());
  headless::KeyDown(VK_SHIFT);
  headless::Click(p9.x, p9.y);
  headless::KeyUp(VK_SHIFT);
  headless::ProcessMessages();
  EXPECT_EQ(sel(e), (std::pair<DWORD, DWORD>{2, 9})) << "Shift+click extends from the anchor";
  // The clock moves on because the Shift+click was at the same point; without this, the first
  // press of the double click could pair with it.
  headless::AdvanceTime(1000);
  headless::DoubleClick(p9.x, p9.y);
  headless::ProcessMessages();
  // In "mes de julio" the "j" has index 7 and the text ends at 12, so index 9 lies within the last
  // word.
  EXPECT_EQ(sel(e), (std::pair<DWORD, DWORD>{7, 12})) << "a double click selects the word";
  EXPECT_EQ(SendMessageA(e, EM_CHARFROMPOS, 0, MAKELPARAM(posOf(e, 4).x, 5)), 4);
}

TEST_F(EditTest, LongTextScrollsToKeepTheCaretVisible) {
  HWND e = edit(ES_AUTOHSCROLL, "", 60);
  focus(e);
  const std::string longText = "una fecha escrita con muchas letras";
  type(longText);
  EXPECT_EQ(text(e), longText);
  // In a single-line field this message gives the index of the first visible character, so a value
  // above 0 means that the text is scrolled to the left.
  const auto first = SendMessageA(e, EM_GETFIRSTVISIBLELINE, 0, 0);
  EXPECT_GT(first, 0) << "scrolled to the caret";
  RECT client;
  GetClientRect(e, &client);
  POINT caret;
  GetCaretPos(&caret);
  EXPECT_GE(caret.x, 0);
  EXPECT_LT(caret.x, client.right);
  press(VK_HOME);
  EXPECT_EQ(SendMessageA(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  GetCaretPos(&caret);
  EXPECT_LT(caret.x, 4);
  SendMessageA(e, EM_SETSEL, static_cast<WPARAM>(longText.size()), static_cast<LPARAM>(longText.size()));
  // EM_SETSEL places the caret and EM_SCROLLCARET then asks for it to be brought into view, here
  // from the start, where Home had left the text.
  SendMessageA(e, EM_SCROLLCARET, 0, 0);
  EXPECT_GT(SendMessageA(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  GetCaretPos(&caret);
  EXPECT_LT(caret.x, client.right);
  EXPECT_GT(caret.x, client.right / 2) << "the end is shown at the right";
}

TEST_F(EditTest, WithoutAutoScrollTheFieldTakesOnlyWhatFits) {
  HWND e = edit(0, "", 40);
  focus(e);
  type("abcdefghijklmnopqrstuvwxyz");
  const std::string t = text(e);
  // How many letters fit depends on the font, so the test only asks for more than 2 and fewer than
  // 26.
  EXPECT_GT(t.size(), 2u);
  EXPECT_LT(t.size(), 26u);
  EXPECT_EQ(SendMessageA(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  EXPECT_GT(countOf(e, EN_MAXTEXT), 0);
}

TEST_F(EditTest, AlignmentMarginsAndFormatRect) {
  HWND left = edit(ES_LEFT, "ab");
  HWND center = edit(ES_CENTER, "ab");
  HWND right = edit(ES_RIGHT, "ab");
  // The three fields have the same size and text, so just the alignment can make these x values
  // differ.
  const int xl = posOf(left, 0).x, xc = posOf(center, 0).x, xr = posOf(right, 0).x;
  EXPECT_LT(xl, xc);
  EXPECT_LT(xc, xr);
  RECT before, after;
  SendMessageA(left, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&before));
  // The margins are packed with the left one in the low word. They narrow the format rectangle
  // from both sides, and the text moves right by the left margin, 5.
  SendMessageA(left, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(5, 7));
  EXPECT_EQ(SendMessageA(left, EM_GETMARGINS, 0, 0), MAKELRESULT(5, 7));
  SendMessageA(left, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&after));
  EXPECT_EQ(after.left, before.left + 5);
  EXPECT_EQ(after.right, before.right - 7);
  EXPECT_EQ(posOf(left, 0).x, xl + 5);
}

TEST_F(EditTest, NumberAndCaseStylesFilterTypedCharacters) {
  HWND n = edit(ES_NUMBER);
  focus(n);
  type("a1b2");
  EXPECT_EQ(text(n), "12");
  HWND u = edit(ES_UPPERCASE);
  focus(u);
  // The literal is split because a hexadecimal escape takes in all the hexadecimal digits after
  // it: without the break, the "a" of "ana" would become part of the character code.
  type("ma\xF1" "ana");
  EXPECT_EQ(text(u), "MA\xD1" "ANA");
  HWND l = edit(ES_LOWERCASE);
  focus(l);
  type("ABC");
  EXPECT_EQ(text(l), "abc");
}

// ES_UPPERCASE and ES_LOWERCASE use the run time's case table, so a field gives what UPPER()
// and LOWER() give: the accented letters pair, while š œ ž ÿ ð (and ß) keep their codes.
TEST_F(EditTest, CaseStylesFollowTheRunTimesCaseTable) {
  struct Case {
    const char* typed;
    const char* upper;
    const char* lower;
  };
  const Case cases[] = {
      {"\xE9", "\xC9", "\xE9"},  // é É
      {"\xD1", "\xD1", "\xF1"},  // Ñ ñ
      {"\xFE", "\xDE", "\xFE"},  // þ Þ
      {"\x9A", "\x9A", "\x9A"},  // š stays
      {"\x8A", "\x8A", "\x8A"},  // Š stays
      {"\x9C", "\x9C", "\x9C"},  // œ stays
      {"\x9E", "\x9E", "\x9E"},  // ž stays
      {"\xFF", "\xFF", "\xFF"},  // ÿ stays
      {"\x9F", "\x9F", "\x9F"},  // Ÿ stays
      {"\xF0", "\xF0", "\xF0"},  // ð stays
      {"\xD0", "\xD0", "\xD0"},  // Ð stays
      {"\xDF", "\xDF", "\xDF"},  // ß stays
      {"\xF7", "\xF7", "\xF7"},  // ÷ is no letter
  };
  HWND u = edit(ES_UPPERCASE | ES_AUTOHSCROLL);
  HWND l = edit(ES_LOWERCASE | ES_AUTOHSCROLL);
  for (const Case& c : cases) {
    // The field is emptied for each row, so that the text afterwards is just the one converted
    // character.
    SetWindowTextA(u, "");
    focus(u);
    type(c.typed);
    // The cast to uint8_t makes the message show the character code as a positive number, since
    // char may be signed.
    EXPECT_EQ(text(u), c.upper) << int(uint8_t(c.typed[0]));
    SetWindowTextA(l, "");
    focus(l);
    type(c.typed);
    EXPECT_EQ(text(l), c.lower) << int(uint8_t(c.typed[0]));
  }
}

TEST_F(EditTest, UndoSwapsWithTheStateBeforeTheLastChange) {
  HWND e = edit(ES_AUTOHSCROLL, "base");
  focus(e);
  press(VK_END);
  // Moving the caret is no change of the text, so there is nothing to undo yet.
  EXPECT_FALSE(SendMessageA(e, EM_CANUNDO, 0, 0));
  type("123");
  EXPECT_TRUE(SendMessageA(e, EM_CANUNDO, 0, 0));
  press('Z', MOD_CONTROL);
  EXPECT_EQ(text(e), "base") << "a run of typing is one change";
  // The first undo took "base123" back to "base" and kept the former as the new state to return
  // to. That is why a second undo restores it.
  EXPECT_TRUE(SendMessageA(e, EM_UNDO, 0, 0));
  EXPECT_EQ(text(e), "base123") << "undoing again redoes";
  SetWindowTextA(e, "nuevo");
  EXPECT_FALSE(SendMessageA(e, EM_CANUNDO, 0, 0));
}

TEST_F(EditTest, SetTextResetsSelectionAndNotifies) {
  HWND e = edit(ES_AUTOHSCROLL, "viejo");
  // The selection and the modified flag are set beforehand, so that the checks below show
  // SetWindowTextA clearing them.
  SendMessageA(e, EM_SETSEL, 0, -1);
  SendMessageA(e, EM_SETMODIFY, TRUE, 0);
  commands.clear();
  SetWindowTextA(e, "nuevo texto");
  EXPECT_EQ(text(e), "nuevo texto");
  EXPECT_EQ(GetWindowTextLengthA(e), 11);
  EXPECT_EQ(sel(e), (std::pair<DWORD, DWORD>{0, 0}));
  EXPECT_FALSE(SendMessageA(e, EM_GETMODIFY, 0, 0));
  EXPECT_EQ(codesFrom(e), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
  SendMessageA(e, EM_SETSEL, 5, 5);
  SendMessageA(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(" de"));
  EXPECT_EQ(text(e), "nuevo de texto");
  char line[32];
  const WORD room = sizeof line;
  // EM_GETLINE reads the size of the buffer from its first WORD, so this must be written before
  // the call. The copied line gets no terminator, so the string is built from the returned length.
  memcpy(line, &room, sizeof room);
  const LRESULT n = SendMessageA(e, EM_GETLINE, 0, reinterpret_cast<LPARAM>(line));
  EXPECT_EQ(std::string(line, static_cast<size_t>(n)), "nuevo de texto");
}

TEST_F(EditTest, FocusNotificationsAndTheCaret) {
  HWND e = edit(ES_AUTOHSCROLL, "abc");
  HWND other = edit();
  // SetFocus is called directly because focus() would empty the list before EN_SETFOCUS could be
  // checked.
  SetFocus(e);
  EXPECT_EQ(codesFrom(e), (std::vector<WORD>{EN_SETFOCUS}));
  POINT caret;
  GetCaretPos(&caret);
  EXPECT_EQ(caret.x, posOf(e, 0).x) << "the caret is at the start after creation";
  press(VK_END);
  GetCaretPos(&caret);
  EXPECT_GT(caret.x, posOf(e, 2).x);
  SetFocus(other);
  EXPECT_EQ(codesFrom(e), (std::vector<WORD>{EN_SETFOCUS, EN_KILLFOCUS}));
  EXPECT_EQ(sel(e), (std::pair<DWORD, DWORD>{3, 3})) << "the selection stays while unfocused";
}

}  // namespace
}  // namespace wintest
