// The edit box's picture engine on its own: default masks, what each mask position accepts,
// and what keystrokes do to the text (insert, overwrite with separators, the decimal point,
// selections, Backspace and Delete).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/controls/EditPicture.h"
#include "lang/date/Set.h"
#include "tests/gui/GuiFixture.h"
#include "vm/HeapBox.h"

namespace xb::gui::testing {
namespace {

// Checks the edit box's picture engine without a window: Parse turns a picture string and a value
// into masks, Accepts judges one key at one position, ApplyKey edits a text buffer, and Display
// and Commit convert between value and text. The fixture starts the run time because items, masks
// and the date format live in it. Parsed supplies a picture and Keys feeds it a series of
// keystrokes, carrying the caret from each to the next. Parsed pictures must be freed before the
// run time ends.
class EditPictureTest : public GuiTest {
 protected:
  void SetUp() override { Start("PROCEDURE Main\nRETURN\n"); }
  void TearDown() override {
    // Has to come before the base TearDown, which ends the run time that owns the masks' memory.
    pictures_.clear();  // their masks are blocks of the run time's memory
    GuiTest::TearDown();
  }

  // The picture parsed for the value (kept by the fixture for the test's length).
  const EditPicture& Parsed(const char* picture, const Item& value) {
    // Each picture has its own heap block, so a reference returned earlier stays valid when the
    // vector grows; a test may hold several at once.
    pictures_.emplace_back(std::make_unique<EditPicture>());
    pictures_.back()->Parse(picture, value);
    return *pictures_.back();
  }
  std::vector<std::unique_ptr<EditPicture>> pictures_;
  // Types the keys (characters, kDelete, kBackspace) into text starting with the caret at
  // `caret`; answers the text and where the caret ended.
  std::pair<std::string, int32_t> Keys(const EditPicture& p, std::string text, int32_t caret, std::vector<int> keys,
                                      int32_t selectionEnd = -1) {
    TextBuffer t(text);
    // A selectionEnd of -1 means no selection: both ends sit at the caret.
    int32_t s = caret, e = selectionEnd >= 0 ? selectionEnd : caret;
    for (int k : keys) {
      // ApplyKey changes the buffer in place and answers the new caret. Start and end then both
      // move there, so a selection affects only the first key of the series.
      const KeyOutcome o = ApplyKey(p, t, s, e, k);
      s = e = o.caret;
    }
    return {std::string(t.view()), s};
  }
  // Width and decimals matter as much as the value, since the default masks are built from them.
  static Item Number(double v, uint16_t width, uint16_t decimals) {
    Item it;
    SetDouble(it, v, width, decimals);
    return it;
  }
  static Item Date(int32_t day) {
    Item it;
    SetDate(it, day);
    return it;
  }
};

TEST_F(EditPictureTest, DefaultMasksByValueType) {
  Item blanks;
  // The new string is filled with blanks explicitly; its length of 5, not its content, decides the
  // five X positions.
  NewString(blanks, 5);
  std::memset(StringChars(blanks), ' ', 5);
  EXPECT_EQ(Parsed("", blanks).editMask.view(), "XXXXX");
  EXPECT_EQ(Parsed("", Date(0)).editMask.view(), "99/99/99") << "the default format is mm/dd/yy";
  Item logical;
  SetLogical(logical, true);
  EXPECT_EQ(Parsed("", logical).editMask.view(), "L");
  // Width 10 with 2 decimals gives ten digits before the point and two after it: the decimals are
  // added to the width, not taken out of it.
  const EditPicture& money = Parsed("", Number(12.5, 10, 2));
  EXPECT_EQ(money.editMask.view(), "9999999999.99");
  EXPECT_EQ(money.decimals, 2);
  // Without decimals the mask has width + 1 digits but never fewer than ten: width 12 gives 13,
  // width 5 gives 10.
  EXPECT_EQ(Parsed("", Number(7, 12, 0)).editMask.view(), "9999999999999") << "wider than 9: width + 1";
  EXPECT_EQ(Parsed("", Number(7, 5, 0)).editMask.view(), "9999999999") << "at least ten";
}

TEST_F(EditPictureTest, NumericMasksKeepTheirCommasForDisplayOnly) {
  // "@E" before the blank is a function, the rest is the template. Its leading minus sets
  // allowMinus and becomes a 9, giving "999,999.99"; without the comma that is "999999.99", whose
  // 9 characters are maskLength.
  const EditPicture& p = Parsed("@E -99,999.99", Number(0, 10, 2));
  EXPECT_TRUE(p.allowMinus);
  EXPECT_TRUE(p.european);
  EXPECT_EQ(p.displayMask.view(), "999,999.99");
  EXPECT_EQ(p.editMask.view(), "999999.99") << "the leading - stands for a digit";
  EXPECT_EQ(p.decimals, 2);
  EXPECT_EQ(p.maskLength, 9);
}

TEST_F(EditPictureTest, WhatEachMaskPositionAccepts) {
  struct Case {
    const char* picture;
    // The same template behaves differently by type, so each case names the value to parse it
    // with: '+' at position 0 is accepted in "9999" for a number.
    char type;  // the value: C string, N number, D date, L logical
    int position;
    int key;
    bool accepted;
  };
  // Rules the table pins down: position 4 of a four-character mask is past its end and refuses;
  // '-' needs a minus in the picture; '+' goes only at the start; '.' needs a point somewhere in
  // the mask, not at the caret ("99.99" takes it at 1); a date separator takes only itself. Delete
  // counts as a key here: 9, X and L accept it, A and Y refuse it.
  const Case cases[] = {
      {"9999", 'C', 0, '5', true},      {"9999", 'C', 0, 'a', false},    {"9999", 'C', 4, '5', false},
      {"9999", 'C', 1, kDelete, true},  {"-999", 'N', 0, '-', true},     {"9999", 'N', 0, '-', false},
      {"9999", 'N', 0, '+', true},      {"9999", 'N', 1, '+', false},    {"99.99", 'N', 1, '.', true},
      {"9999", 'N', 1, '.', false},     {"####", 'C', 2, ' ', true},     {"####", 'C', 2, 'x', false},
      {"AAAA", 'C', 0, 'q', true},      {"AAAA", 'C', 0, '1', false},    {"AAAA", 'C', 0, kDelete, false},
      {"NNNN", 'C', 0, '7', true},      {"NNNN", 'C', 0, '-', false},    {"XXXX", 'C', 0, '%', true},
      {"XXXX", 'C', 0, kDelete, true},  {"!!!!", 'C', 0, '%', true},     {"L", 'L', 0, 'y', true},
      {"L", 'L', 0, 'q', false},        {"L", 'L', 0, kDelete, true},    {"Y", 'L', 0, 't', false},
      {"Y", 'L', 0, kDelete, false},    {"99/99/99", 'D', 2, '/', true}, {"99/99/99", 'D', 2, '1', false},
      {"99/99/99", 'D', 3, '1', true},
  };
  for (const Case& c : cases) {
    // A fresh item for each case, so no type or value carries over from the one before.
    Item value;
    switch (c.type) {
      case 'N': value = Number(0, 10, 2); break;
      case 'D': value = Date(0); break;
      case 'L': SetLogical(value, false); break;
      default: NewStringCopy(value, "abcd", 4); break;
    }
    const EditPicture& p = Parsed(c.picture, value);
    EXPECT_EQ(p.Accepts(c.position, c.key), c.accepted) << c.picture << " " << c.type << " at " << c.position
                                                        << " key " << c.key;
  }
}

TEST_F(EditPictureTest, StringsInsertAndAreCutToTheMask) {
  Item v;
  NewStringCopy(v, "abcd", 4);
  const EditPicture& p = Parsed("@! AAAA", v);
  // The refused '1' leaves text and caret alone, so 'y' lands at position 2. The function "@!"
  // turns the letters to upper case.
  EXPECT_EQ(Keys(p, "", 0, {'w', 'x', '1', 'y'}), (std::pair<std::string, int32_t>{"WXY", 3})) << "digits refused";
  // Inserting gives "QWXYZ", which is cut at the mask's 4 positions, so the last letter is lost.
  EXPECT_EQ(Keys(p, "WXYZ", 0, {'q'}), (std::pair<std::string, int32_t>{"QWXY", 1})) << "the text keeps its length";
  EXPECT_EQ(Keys(p, "WXYZ", 2, {kDelete}), (std::pair<std::string, int32_t>{"WXYZ", 2})) << "A refuses Delete";
  EXPECT_EQ(Keys(p, "WXYZ", 2, {kBackspace}), (std::pair<std::string, int32_t>{"WXYZ", 1}))
      << "Backspace becomes Delete one to the left, refused there too";
  // The selection from 1 to 3 covers "XY", which goes even though A refuses Delete at a bare
  // caret.
  EXPECT_EQ(Keys(p, "WXYZ", 1, {kBackspace}, 3), (std::pair<std::string, int32_t>{"WZ", 1}))
      << "over a selection Backspace deletes";
}

TEST_F(EditPictureTest, DatesOverwriteAndStepOverTheirSeparators) {
  const EditPicture& p = Parsed("", Date(0));
  // Six digits fill eight positions: after "12" the 3 must land at index 3, behind the slash, and
  // the caret ends at 8, past the mask.
  EXPECT_EQ(Keys(p, "  /  /  ", 0, {'1', '2', '3', '1', '0', '5'}), (std::pair<std::string, int32_t>{"12/31/05", 8}));
  // Deleting in a date leaves a blank instead of closing the gap, so the later digits keep their
  // places.
  EXPECT_EQ(Keys(p, "12/31/05", 3, {kDelete}), (std::pair<std::string, int32_t>{"12/ 1/05", 3}));
  EXPECT_EQ(Keys(p, "12/31/05", 0, {'0', '/'}), (std::pair<std::string, int32_t>{"02/31/05", 1}))
      << "a separator is refused where a digit goes";
  EXPECT_EQ(Keys(p, "12/31/05", 2, {'/'}), (std::pair<std::string, int32_t>{"12/31/05", 3}))
      << "and typed over itself where it stands";
  EXPECT_EQ(Keys(p, "12/31/05", 0, {'x'}), (std::pair<std::string, int32_t>{"12/31/05", 0}));
  // The 6 overwrites the last digit and moves the caret to 8, where the 7 finds no position left.
  EXPECT_EQ(Keys(p, "12/31/05", 7, {'6', '7'}), (std::pair<std::string, int32_t>{"12/31/06", 8}))
      << "typing past the mask does nothing";
  // Indexes 1 to 4 are selected: 1, 3 and 4 turn blank and the slash at 2 stays.
  EXPECT_EQ(Keys(p, "12/31/05", 1, {kDelete}, 5), (std::pair<std::string, int32_t>{"1 /  /05", 1}))
      << "a deleted range keeps its separators";
}

TEST_F(EditPictureTest, NumbersKeepTheirPoint) {
  const EditPicture& p = Parsed("", Number(0, 10, 2));  // 9999999999.99
  EXPECT_EQ(Keys(p, "0.00", 0, {'.'}), (std::pair<std::string, int32_t>{"0.00", 2})) << "a point jumps behind the point";
  // Digits go in before the point while the caret is left of it; '.' then moves the caret behind
  // the point without adding a second one, and 5 and 7 become the decimals.
  EXPECT_EQ(Keys(p, ".", 0, {'1', '2', '.', '5', '7'}), (std::pair<std::string, int32_t>{"12.57", 5}));
  // Numbers insert rather than overwrite, so with both decimals present there is no room even with
  // the caret on the last digit.
  EXPECT_EQ(Keys(p, "12.57", 4, {'9'}), (std::pair<std::string, int32_t>{"12.57", 4})) << "the decimals are full";
  EXPECT_EQ(Keys(p, "1234567890.00", 3, {'1'}), (std::pair<std::string, int32_t>{"1234567890.00", 3}))
      << "a digit when the integer part is full is ignored";
  EXPECT_EQ(Keys(p, "12.00", 2, {kDelete}), (std::pair<std::string, int32_t>{"12.00", 2})) << "Delete over the point";
  EXPECT_EQ(Keys(p, "-12.00", 0, {'3'}), (std::pair<std::string, int32_t>{"-12.00", 0})) << "nothing over the sign";
  // Accepts takes '+' at position 0 of a number, but applying it leaves both text and caret as
  // they were.
  EXPECT_EQ(Keys(p, "12.00", 0, {'+'}), (std::pair<std::string, int32_t>{"12.00", 0}));
  // The selection covers "2.3". Its digits go, the point stays, giving "1.4", and the 9 is
  // inserted at 1.
  EXPECT_EQ(Keys(p, "12.34", 1, {'9'}, 4), (std::pair<std::string, int32_t>{"19.4", 2}))
      << "a deleted range keeps its point";
  const EditPicture& small = Parsed("999.99", Number(0, 6, 2));
  // Three digits fill "999", so the caret moves to 4, behind the point, without a '.' being typed.
  // In the ten-digit mask above it stays before the point after "12".
  EXPECT_EQ(Keys(small, ".", 0, {'1', '2', '3'}), (std::pair<std::string, int32_t>{"123.", 4}))
      << "the caret steps over the point when the integer part fills";
}

TEST_F(EditPictureTest, DisplayAndCommitOfNumbersInEuropeanNotation) {
  const EditPicture& p = Parsed("@E 999,999.99", Number(1234.5, 10, 2));
  TextBuffer shown;
  // The flag chooses the form: false groups the thousands, true leaves the grouping out. The
  // decimal comma is used in both, and each call replaces the buffer's text.
  p.Display(Number(1234.5, 10, 2), false, shown);
  EXPECT_EQ(shown.view(), "1.234,50");
  p.Display(Number(1234.5, 10, 2), true, shown);
  EXPECT_EQ(shown.view(), "1234,50");
  EXPECT_DOUBLE_EQ(p.NumberOf("1.234,50"), 1234.5);
  EXPECT_DOUBLE_EQ(p.NumberOf("1234,5"), 1234.5);
  Item v;
  // Reads the comma as the decimal point because the picture is European, and stores the number
  // 98.25.
  p.Commit("98,25", v);
  EXPECT_DOUBLE_EQ(NumberAsDouble(v), 98.25);
}

TEST_F(EditPictureTest, LogicalsAndDatesCommit) {
  Item logical;
  SetLogical(logical, false);
  const EditPicture& l = Parsed("", logical);
  EXPECT_EQ(Keys(l, "", 0, {'y'}).first, "Y");
  Item v;
  // The picture decides the type of the result, not what the item held before: the same v is made
  // a logical here and a date below.
  l.Commit("Y", v);
  EXPECT_EQ(v.type, kLogical);
  EXPECT_TRUE(v.value.logical);
  l.Commit("N", v);
  EXPECT_FALSE(v.value.logical);
  const EditPicture& d = Parsed("", Date(0));
  d.Commit("02/22/67", v);
  EXPECT_EQ(v.type, kDate);
  EXPECT_NE(v.value.integer, 0);
  // Month 13 does not exist, so the commit yields day number 0 but still replaces the previous
  // date.
  d.Commit("13/32/67", v);
  EXPECT_EQ(v.value.integer, 0) << "an invalid date is the empty date";
}

}  // namespace
}  // namespace xb::gui::testing
