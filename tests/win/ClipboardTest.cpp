// The clipboard and global memory: opening rules, ownership of blocks, text conversions
// between the three text formats, enumeration.
#include <cstring>

#include "WinTestSupport.h"

namespace wintest {
namespace {

class ClipboardTest : public WinTest {
 protected:
  // Returns an unlocked block holding a copy of n bytes. For text, n has to count the terminator,
  // as in block("hola", 5). The caller owns the block until SetClipboardData accepts it.
  static HGLOBAL block(const void* data, size_t n) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n);
    std::memcpy(GlobalLock(h), data, n);
    GlobalUnlock(h);
    return h;
  }
  // Needs the clipboard open. The string takes the whole block, terminator included, so "hola"
  // reads as five bytes. The handle still belongs to the clipboard, so it is unlocked but not
  // freed.
  static std::string read(UINT format) {
    HGLOBAL h = GetClipboardData(format);
    if (!h) return "<none>";
    const auto* p = static_cast<const char*>(GlobalLock(h));
    std::string s(p, GlobalSize(h));
    GlobalUnlock(h);
    return s;
  }
};

TEST_F(ClipboardTest, GlobalBlocksAreZeroedLockedAndFreed) {
  HGLOBAL h = GlobalAlloc(GHND, 16);
  ASSERT_TRUE(h);
  EXPECT_EQ(GlobalSize(h), 16u);
  auto* p = static_cast<char*>(GlobalLock(h));
  ASSERT_TRUE(p);
  EXPECT_EQ(std::string(p, 16), std::string(16, '\0'));
  // The second lock raises the count to 2. The first unlock leaves 1 and returns true; the next
  // reaches 0 and returns false, as does one on a block that is not locked.
  EXPECT_EQ(GlobalLock(h), p) << "the address stays";
  EXPECT_TRUE(GlobalUnlock(h)) << "still locked once";
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_FALSE(GlobalUnlock(h)) << "not locked at all";
  // GlobalFree returns null on success and the handle itself on failure, so false is the good
  // result here.
  EXPECT_FALSE(GlobalFree(h));
  EXPECT_EQ(GlobalFree(h), h) << "a freed block is no longer one";
  EXPECT_FALSE(GlobalLock(h));
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_FALSE(GlobalAlloc(GMEM_MOVEABLE, size_t{1} << 31)) << "too large for a block";
  const HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
  EXPECT_TRUE(GlobalLock(empty)) << "an empty block is a block";
  GlobalUnlock(empty);
  EXPECT_FALSE(GlobalFree(empty));
}

TEST_F(ClipboardTest, OnlyTheOpenerWritesAndEmptyingMakesItTheOwner) {
  HWND a = top("a", 0, 0, 100, 100), b = top("b", 200, 0, 100, 100);
  // Until someone opens the clipboard, writing, reading, emptying and closing must all fail.
  EXPECT_FALSE(SetClipboardData(CF_TEXT, block("x", 2))) << "closed";
  EXPECT_FALSE(GetClipboardData(CF_TEXT));
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_FALSE(CloseClipboard());
  ASSERT_TRUE(OpenClipboard(a));
  EXPECT_EQ(GetOpenClipboardWindow(), a);
  EXPECT_FALSE(OpenClipboard(b)) << "open elsewhere";
  EXPECT_TRUE(OpenClipboard(a)) << "the same window again";
  // Opening alone gives no ownership; emptying passes it to the window that opened the clipboard.
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_EQ(GetClipboardOwner(), a);
  const HGLOBAL h = block("hola", 5);
  EXPECT_EQ(SetClipboardData(CF_TEXT, h), h);
  EXPECT_EQ(GetClipboardData(CF_TEXT), h) << "the block belongs to the clipboard now";
  EXPECT_TRUE(CloseClipboard());
  EXPECT_FALSE(GetOpenClipboardWindow());
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
  ASSERT_TRUE(OpenClipboard(b));
  EXPECT_EQ(read(CF_TEXT), std::string("hola\0", 5));
  EmptyClipboard();
  // The handle is stale from here on, and a size of 0 shows that its block was freed.
  EXPECT_EQ(GlobalSize(h), 0u) << "emptying frees the blocks";
  EXPECT_EQ(GetClipboardOwner(), b);
  EXPECT_EQ(CountClipboardFormats(), 0);
  CloseClipboard();
  DestroyWindow(b);
  EXPECT_FALSE(GetClipboardOwner());
}

TEST_F(ClipboardTest, TextFormatsAreConvertedOnRequest) {
  ASSERT_TRUE(OpenClipboard(HWND{}));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, block("a\xF1o \x80", 6));  // "año €" in code page 1252
  // One stored format counts as three, because the other two text formats are offered as
  // conversions.
  EXPECT_EQ(CountClipboardFormats(), 3);
  std::vector<UINT> formats;
  // Zero starts the enumeration, each format found asks for the next, and zero ends it.
  for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) formats.push_back(f);
  EXPECT_EQ(formats, (std::vector<UINT>{CF_TEXT, CF_OEMTEXT, CF_UNICODETEXT}));
  const std::string wide = read(CF_UNICODETEXT);
  // Six characters, terminator included, at two bytes each.
  ASSERT_EQ(wide.size(), 12u);
  char16_t units[6];
  std::memcpy(units, wide.data(), 12);
  EXPECT_EQ(std::u16string(units, 6), (std::u16string{u'a', u'\u00F1', u'o', u' ', u'\u20AC', 0}));
  EXPECT_EQ(read(CF_OEMTEXT), std::string("a\xF1o \x80\0", 6));
  // Text put in as Unicode reads as code page 1252; the old conversions are gone.
  EmptyClipboard();
  const char16_t cat[] = u"gat\u00E0";
  // The size covers the terminator: five units, or ten bytes, become five bytes of CF_TEXT.
  SetClipboardData(CF_UNICODETEXT, block(cat, sizeof cat));
  EXPECT_EQ(read(CF_TEXT), std::string("gat\xE0\0", 5));
  EXPECT_EQ(read(CF_OEMTEXT), std::string("gat\xE0\0", 5));
  CloseClipboard();
}

}  // namespace
}  // namespace wintest
