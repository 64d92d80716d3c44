// The PDF objects' written forms, byte for byte, and the writer's programming-error boxes.
#include <zlib.h>

#include <climits>

#include "print/pdf/PdfObjects.h"
#include "tests/print/PdfTestSupport.h"

namespace pdftest {
namespace {

using namespace xb;

// WriteValue appends to the string it is given, so each call starts from an empty one. For a
// numbered object the result is its reference, not its content.
std::string Written(TPdfObject& o) {
  std::string out;
  o.WriteValue(out);
  return out;
}

// The size argument must be at least the length of the original data, because uncompress fails
// when the buffer is too small. On return n holds the bytes really produced, and the string is cut
// to that.
std::string Inflate(const std::string& z, size_t size) {
  std::string out(size, '\0');
  uLongf n = size;
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(z.data()), z.size()),
            Z_OK);
  out.resize(n);
  return out;
}

TEST(PdfObjectsTest, NumbersNamesAndStringsHaveTheirWrittenForms) {
  struct Case {
    std::unique_ptr<TPdfObject> object;
    std::string expected;
  };
  // A name keeps the printable characters from ! to ~, except # % and the delimiters; other bytes
  // become # and two upper-case hex digits, so a blank gives #20. A string escapes only
  // parentheses, backslashes and these control characters, and byte F1 passes unchanged. The
  // literal is split after \xF1 because the following a would be read as another hex digit.
  Case cases[] = {
      {std::make_unique<TPdfNumber>(0), "0"},
      {std::make_unique<TPdfNumber>(-17), "-17"},
      {std::make_unique<TPdfNumber>(INT32_MIN), "-2147483648"},
      {std::make_unique<TPdfName>("Type"), "/Type"},
      {std::make_unique<TPdfName>("Arial Bold"), "/Arial#20Bold"},
      {std::make_unique<TPdfName>("a#b%c(d)e/f<g>h[i]j{k}l"), "/a#23b#25c#28d#29e#2Ff#3Cg#3Eh#5Bi#5Dj#7Bk#7Dl"},
      {std::make_unique<TPdfName>("\x01\x7F\x80\xFF~!"), "/#01#7F#80#FF~!"},
      {std::make_unique<TPdfName>(""), "/"},
      {std::make_unique<TPdfString>("a(b)"), "(a\\(b\\))"},
      {std::make_unique<TPdfString>("c:\\dir"), "(c:\\\\dir)"},
      {std::make_unique<TPdfString>("\b\t\n\f\r"), "(\\b\\t\\n\\f\\r)"},
      {std::make_unique<TPdfString>("Ma\xF1" "ana %"), "(Ma\xF1" "ana %)"},
      {std::make_unique<TPdfReference>(5, 0), "5 0 R"},
      {std::make_unique<TPdfBoolean>(true), "true"},
  };
  // The cases are taken by reference because a unique_ptr member cannot be copied.
  for (Case& c : cases) EXPECT_EQ(Written(*c.object), c.expected);
}

TEST(PdfObjectsTest, ArraysFollowEveryElementWithABlankAndReferToIndirectObjectsOnce) {
  TPdfXref xref;
  auto* indirect = xref.AddObject(std::make_unique<TPdfDictionary>(&xref));
  TPdfArray a;
  // With no elements there is no blank between the brackets.
  EXPECT_EQ(Written(a), "[]");
  a.Add(std::make_unique<TPdfNumber>(1));
  a.Add(std::make_unique<TPdfName>("A"));
  a.Add(std::make_unique<TPdfString>("x"));
  // The array gets a reference to the object, which stays with the table, so the text is 1 0 R and
  // not the dictionary.
  a.Add(*indirect);
  a.Add(*indirect);  // already there: nothing
  EXPECT_EQ(Written(a), "[1 /A (x) 1 0 R ]");
}

TEST(PdfObjectsTest, DictionariesKeepInsertionOrderAndASetKeyMovesToTheEnd) {
  TPdfXref xref;
  auto* target = xref.AddObject(std::make_unique<TPdfNumber>(7));
  TPdfDictionary d(&xref);
  EXPECT_EQ(Written(d), "<<\r\n>>");
  d.SetName("Type", "Page");
  d.SetNumber("Count", 1);
  d.Set("Parent", *target);
  EXPECT_EQ(Written(d), "<<\r\n/Type /Page\r\n/Count 1\r\n/Parent 1 0 R\r\n>>");
  // Setting an existing key drops the old entry and appends the new one, so Count now follows
  // Parent. Replace below keeps the position instead.
  d.SetNumber("Count", 2);
  EXPECT_EQ(Written(d), "<<\r\n/Type /Page\r\n/Parent 1 0 R\r\n/Count 2\r\n>>");
  d.Replace("Type", std::make_unique<TPdfName>("Pages"));  // in its place
  EXPECT_EQ(d.KeyAt(0), "Type");
  // looking up a reference answers the object it refers to
  EXPECT_EQ(d.Lookup("Parent"), target);
  // The cast is unchecked; it holds because SetNumber stored a TPdfNumber under this key.
  EXPECT_EQ(static_cast<TPdfNumber*>(d.Lookup("Count"))->value, 2);
  EXPECT_EQ(d.Lookup("Missing"), nullptr);
  d.Remove("Parent");
  EXPECT_EQ(Written(d), "<<\r\n/Type /Pages\r\n/Count 2\r\n>>");
}

TEST(PdfObjectsTest, StreamsUpTo64BytesAreStoredLongerOnesDeflated) {
  TPdfStream small;
  small.data = "0123456789";
  EXPECT_EQ(Written(small), "<<\r\n/Length 10\r\n>>\r\nstream\r\n0123456789\r\nendstream");

  // 64 bytes is the last length stored as it is, without a Filter entry.
  TPdfStream edge;
  edge.data.assign(64, 'a');
  EXPECT_EQ(Written(edge), "<<\r\n/Length 64\r\n>>\r\nstream\r\n" + edge.data + "\r\nendstream");

  TPdfStream large;
  large.dictionary.SetName("Type", "XObject");
  // Each line is 19 bytes, so the data is 38000 bytes of pure repetition.
  for (int i = 0; i < 2000; ++i) large.data += "0.0000 842.0000 m\r\n";
  const std::string text = Written(large);
  // Filter and Length come first although Type was set before the write.
  const std::string head = "<<\r\n/Filter /FlateDecode\r\n/Length ";
  // This must be an ASSERT, since the length is parsed right behind this head. The message shows
  // 80 characters to keep the compressed bytes out of the log.
  ASSERT_EQ(text.compare(0, head.size(), head), 0) << text.substr(0, 80);
  const size_t lengthEnd = text.find("\r\n", head.size());
  const size_t length = std::stoul(text.substr(head.size(), lengthEnd - head.size()));
  const std::string rest = "\r\n/Type /XObject\r\n>>\r\nstream\r\n";
  ASSERT_EQ(text.compare(lengthEnd, rest.size(), rest), 0);
  const size_t data = lengthEnd + rest.size();
  // The data must run exactly from the stream line to the closing CR LF and endstream, so a wrong
  // Length shows here.
  ASSERT_EQ(text.size(), data + length + std::string("\r\nendstream").size());
  // The limit is 38000 / 20 = 1900 bytes, which only real compression of the repeated line can
  // reach.
  EXPECT_LT(length, large.data.size() / 20);
  EXPECT_EQ(Inflate(text.substr(data, length), large.data.size()), large.data);
  // a stream larger than one deflate piece of 65535 bytes
  TPdfStream huge;
  // The product stays below 2^31 (199999 * 7919 is about 1.58 billion), so int is enough. 200000
  // bytes exceed three pieces of 65535 (196605), so the data crosses several piece borders.
  for (int i = 0; i < 200000; ++i) huge.data.push_back(static_cast<char>((i * 7919) % 251));
  const std::string hugeText = Written(huge);
  // The first match is the line that opens the data, and 8 is the length of stream with its CR LF.
  // The 11 below is the CR LF and endstream at the end.
  const size_t hugeData = hugeText.find("stream\r\n") + 8;
  const size_t hugeLength = hugeText.size() - hugeData - 11;
  EXPECT_EQ(Inflate(hugeText.substr(hugeData, hugeLength), huge.data.size()), huge.data);
}

TEST(PdfObjectsTest, IndirectObjectsAreNumberedInOrderAndWrittenWithObjAndEndobj) {
  TPdfXref xref;
  auto* a = xref.AddObject(std::make_unique<TPdfNumber>(10));
  auto* b = xref.AddObject(std::make_unique<TPdfString>("b"));
  EXPECT_EQ(a->number, 1);
  EXPECT_EQ(b->number, 2);
  EXPECT_EQ(xref.GetObject(2), b);
  // Number 0 belongs to the free entry at the head of the table, and 3 is one past the last
  // object; both answer null.
  EXPECT_EQ(xref.GetObject(0), nullptr);
  EXPECT_EQ(xref.GetObject(3), nullptr);
  std::string out;
  // WriteValueToFile writes the object's own content between obj and endobj, whereas WriteValue on
  // the same object gives just the reference.
  b->WriteValueToFile(out);
  EXPECT_EQ(out, "2 0 obj\r\n(b)\r\nendobj\r\n");
  EXPECT_EQ(Written(*b), "2 0 R");  // inside a container an indirect object is a reference
}

TEST(PdfObjectsTest, TheCrossReferenceTableHasTwentyByteLines) {
  TPdfXref xref;
  xref.AddObject(std::make_unique<TPdfNumber>(1));
  xref.AddObject(std::make_unique<TPdfNumber>(2));
  // The offsets are set by hand because nothing has been written here that would fill them in.
  xref.Entry(1).offset = 15;
  xref.Entry(2).offset = 1234567890;
  std::string out;
  xref.WriteTable(out);
  // Each entry is 10 digits, a blank, 5 digits, a blank, a letter and CR LF: 10 + 1 + 5 + 1 + 1 +
  // 2 = 20 bytes. The count 3 includes the free entry 0.
  EXPECT_EQ(out,
            "xref\r\n0 3\r\n"
            "0000000000 65535 f\r\n"
            "0000000015 00000 n\r\n"
            "1234567890 00000 n\r\n");
}

// Overrides nothing, so a call reaches the base class's own InternalWriteToFile, which shows a box
// and writes nothing.
struct Abstract final : TPdfObject {};

TEST_F(PdfTest, ProgrammingErrorsShowTheWritersBoxesAndTheWriteGoesOn) {
  Abstract abstract;
  std::string out;
  abstract.InternalWriteToFile(out);
  EXPECT_EQ(out, "");

  // An object that was never added to a table has the number -1, which is what appears in front of
  // obj.
  TPdfNumber direct(3);
  direct.WriteValueToFile(out);  // written all the same
  EXPECT_EQ(out, "-1 0 obj\r\n3\r\nendobj\r\n");

  TPdfXref xref;
  auto* once = xref.AddObject(std::make_unique<TPdfNumber>(4));
  xref.AddObject(std::unique_ptr<TPdfObject>(once));  // numbered twice: refused, kept where it is
  // Count includes the free entry 0, so one object gives 2; the refused second call adds no entry.
  EXPECT_EQ(xref.Count(), 2u);
  EXPECT_EQ(once->number, 1);

  TPdfObjectMgr manager;
  EXPECT_EQ(manager.GetObject(1), nullptr);

  // The boxes appear in the order of the calls above, one for each, as caption, colon and text.
  EXPECT_EQ(boxes, (std::vector<std::string>{
                       "szMsg: virtual void TPdfObject::InternalWriteToFile( FHANDLE )",
                       "szMsg: void TPdfObject::WriteValueToFile( FHANDLE hFile )",
                       "szMsg: void TPdfXref::AddObject( TPdfObject * pPdfObject )",
                       "szMsg: virtual TPdfObject * TPdfObjectMgr::GetObject( LONG )",
                   }));
}

}  // namespace
}  // namespace pdftest
