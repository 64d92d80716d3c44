// DBF and DBT files byte by byte: what a new table looks like, what survives a reopen, how
// memo blocks are used, what Pack and Zap leave, and which damaged files are refused.
#include <cstring>

#include "lang/date/Dates.h"
#include "tests/rdd/RddFixture.h"

namespace xb::testing {
namespace {

// Copies the bytes because the offset need not be aligned. DBF numbers are stored low byte first,
// so this reads them properly on a little-endian machine.
uint32_t U32(const std::string& bytes, size_t at) {
  uint32_t v;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}
uint16_t U16(const std::string& bytes, size_t at) {
  uint16_t v;
  std::memcpy(&v, bytes.data() + at, 2);
  return v;
}

class DbfFileTest : public RddTest {
 protected:
  // A record takes 48 bytes: 1 for the deletion mark, then 20 + 8 + 8 + 1 + 10. The header takes
  // 194: 32, five descriptors of 32, and 2 closing bytes. The tests below use both sums, and their
  // lists of letters and lengths follow this field order.
  const std::vector<Row> kMixed = {{"NAME", "C", 20, 0}, {"AMOUNT", "N", 8, 2}, {"BORN", "D", 8, 0}, {"OK", "L", 1, 0}, {"NOTES", "M", 10, 0}};
};

TEST_F(DbfFileTest, NewTableWithMemoIsLaidOutByteForByte) {
  ASSERT_EQ(Create("mixed", kMixed), kRddOk);
  const std::string dbf = FileBytes("mixed.dbf");
  // The header and the end-of-file byte 0x1A, with no records between them.
  ASSERT_EQ(dbf.size(), 194u + 1);
  // 0x83 marks a table with a memo file; the one without memos further down has 0x03.
  EXPECT_EQ(uint8_t(dbf[0]), 0x83);
  const DateParts today = DmyFromJulian(Today());
  EXPECT_EQ(uint8_t(dbf[1]), today.year - 1900);
  EXPECT_EQ(uint8_t(dbf[2]), today.month);
  EXPECT_EQ(uint8_t(dbf[3]), today.day);
  // Record count in 4 bytes, then header length and record length in 2 bytes each.
  EXPECT_EQ(U32(dbf, 4), 0u);
  EXPECT_EQ(U16(dbf, 8), 194);
  EXPECT_EQ(U16(dbf, 10), 48);
  EXPECT_EQ(dbf.substr(12, 20), std::string(20, '\0'));
  // Descriptors: name NUL-padded, letter, length, decimals, the rest zero.
  const char* letters = "CNDLM";
  const int lengths[] = {20, 8, 8, 1, 10};
  for (int i = 0; i < 5; ++i) {
    const std::string d = dbf.substr(32 + 32 * i, 32);
    // Going through c_str cuts the 32 bytes at the first NUL, which leaves the name alone.
    EXPECT_EQ(std::string(d.c_str()), kMixed[i].name);
    EXPECT_EQ(d[11], letters[i]);
    EXPECT_EQ(uint8_t(d[16]), lengths[i]);
    EXPECT_EQ(uint8_t(d[17]), i == 1 ? 2 : 0);
    EXPECT_EQ(d.substr(18), std::string(14, '\0'));
  }
  // At 192 = 32 + 5 × 32 the descriptors end. The length 3 is given because the string has a NUL
  // inside.
  EXPECT_EQ(dbf.substr(192), std::string("\x0D\x00\x1A", 3));
  const std::string dbt = FileBytes("mixed.dbt");
  ASSERT_EQ(dbt.size(), 512u);
  // The first 4 bytes hold the next free block. Block 0 is the header itself, so the first memo
  // will go to block 1.
  EXPECT_EQ(U32(dbt, 0), 1u);
  EXPECT_EQ(dbt.substr(4), std::string(508, '\0'));
}

TEST_F(DbfFileTest, LongCharacterFieldKeepsItsLengthInTwoBytes) {
  ASSERT_EQ(Create("wide", {{"TEXT", "C", 300, 0}}), kRddOk);
  const std::string dbf = FileBytes("wide.dbf");
  EXPECT_EQ(uint8_t(dbf[0]), 0x03);
  // 300 is 0x012C. The low byte goes where the length is kept, and the high byte where other types
  // keep their decimals. The record is one byte longer, 301, for the deletion mark.
  EXPECT_EQ(uint8_t(dbf[32 + 16]), 0x2C);
  EXPECT_EQ(uint8_t(dbf[32 + 17]), 0x01);
  EXPECT_EQ(U16(dbf, 10), 301);
  WorkArea* area = Use("wide");
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->fields[0].length, 300);
  ASSERT_EQ(Ops(area).Append(area, true), kRddOk);
  // 301 characters are offered, so only the final "z" is lost and the write still succeeds.
  EXPECT_EQ(Put(area, 0, S(std::string(299, 'x') + "yz")), kRddOk);  // cut to 300
  EXPECT_EQ(GetText(area, 0), std::string(299, 'x') + "y");
}

TEST_F(DbfFileTest, ValuesOfEveryTypeSurviveAReopen) {
  ASSERT_EQ(Create("mixed", kMixed), kRddOk);
  WorkArea* area = Use("mixed");
  ASSERT_NE(area, nullptr);
  const int32_t day = JulianFromDmy(29, 2, 2024);
  ASSERT_EQ(Ops(area).Append(area, true), kRddOk);
  EXPECT_EQ(Put(area, 0, S("Ñandú")), kRddOk);
  EXPECT_EQ(Put(area, 1, D(-12.356, 3)), kRddOk);
  EXPECT_EQ(Put(area, 2, Day(day)), kRddOk);
  EXPECT_EQ(Put(area, 3, L(true)), kRddOk);
  EXPECT_EQ(Put(area, 4, S("first memo")), kRddOk);
  ASSERT_EQ(Ops(area).Append(area, true), kRddOk);  // a blank record
  ASSERT_EQ(CloseCurrentArea(), kRddOk);

  // Opened again, so that the values below come from the file and not from the record buffer.
  area = Use("mixed");
  ASSERT_NE(area, nullptr);
  uint32_t count = 0;
  Ops(area).RecCount(area, &count);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(GetText(area, 0), "Ñandú" + std::string(20 - 7, ' '));  // 7 bytes in UTF-8 source
  const Item amount = Get(area, 1);
  EXPECT_EQ(amount.type, kDouble);
  EXPECT_DOUBLE_EQ(amount.value.number, -12.36);  // rounded to the field's 2 decimals
  EXPECT_EQ(Width(amount), 8);
  EXPECT_EQ(Decimals(amount), 2);
  EXPECT_EQ(Get(area, 2).value.integer, day);
  EXPECT_EQ(Get(area, 3).value.logical, 1);
  const Item memo = Get(area, 4);
  EXPECT_EQ(memo.type, kMemo);
  EXPECT_EQ(Text(memo), "first memo");
  Ops(area).GoTo(area, 2);
  EXPECT_EQ(GetText(area, 0), std::string(20, ' '));
  EXPECT_EQ(Get(area, 1).value.number, 0.0);
  EXPECT_EQ(Get(area, 2).value.integer, 0);  // the empty date
  EXPECT_EQ(Get(area, 3).value.logical, 0);
  EXPECT_EQ(Text(Get(area, 4)), "");
  CloseCurrentArea();
  const std::string dbf = FileBytes("mixed.dbf");
  ASSERT_EQ(dbf.size(), 194u + 2 * 48 + 1);
  // A blank deletion mark, the name padded to 20 bytes, the amount right-aligned in 8, the date as
  // year, month and day, T for true, and the memo's block number right-aligned in 10. The literals
  // are split so that the "a" is not taken into the hexadecimal escape before it.
  EXPECT_EQ(dbf.substr(194, 48), " \xC3\x91" "and\xC3\xBA" + std::string(13, ' ') + "  -12.36" + "20240229" + "T" + "         1");
  EXPECT_EQ(dbf.back(), '\x1A');
  EXPECT_EQ(U32(dbf, 4), 2u);
}

TEST_F(DbfFileTest, MemoEndsWithTwoMarkersAndMovesOnlyWhenItOutgrowsItsBlock) {
  ASSERT_EQ(Create("memo", {{"ID", "N", 3, 0}, {"NOTES", "M", 10, 0}}), kRddOk);
  WorkArea* area = Use("memo");
  ASSERT_NE(area, nullptr);
  ASSERT_EQ(Ops(area).Append(area, true), kRddOk);
  EXPECT_EQ(Put(area, 1, S(std::string(510, 'a'))), kRddOk);
  // Reads the memo field's raw 10 bytes in the record buffer, which hold a block number. It is
  // evaluated anew at each call, so it shows whether the last Put moved the memo.
  const auto block = [&] { return std::string(reinterpret_cast<char*>(DbfFieldBytes(AsDbf(area), 1)), 10); };
  EXPECT_EQ(block(), "         1");
  std::string dbt = FileBytes("memo.dbt");
  ASSERT_EQ(dbt.size(), 1024u);
  // 510 bytes of text and two markers fill block 1 to its last byte, which makes 1024 bytes with
  // the header block.
  EXPECT_EQ(dbt.substr(512 + 510), "\x1A\x1A");
  EXPECT_EQ(U32(dbt, 0), 2u);
  EXPECT_EQ(Put(area, 1, S(std::string(400, 'b'))), kRddOk);  // rewritten in place
  EXPECT_EQ(block(), "         1");
  EXPECT_EQ(Put(area, 1, S(std::string(600, 'c'))), kRddOk);  // moves to the end
  EXPECT_EQ(block(), "         2");
  dbt = FileBytes("memo.dbt");
  // 602 bytes do not fit into one block of 512, so the memo moves to block 2 and covers 2 and 3;
  // the next free block is therefore 4. The last block is not padded: the file ends right after
  // the markers.
  EXPECT_EQ(dbt.size(), 1024u + 602);
  EXPECT_EQ(dbt.substr(1024, 600), std::string(600, 'c'));
  EXPECT_EQ(dbt.substr(1624), "\x1A\x1A");
  EXPECT_EQ(U32(dbt, 0), 4u);
  EXPECT_EQ(Text(Get(area, 1)), std::string(600, 'c'));
  EXPECT_EQ(Put(area, 1, S("")), kRddOk);  // an empty memo clears the field
  EXPECT_EQ(block(), std::string(10, ' '));
}

TEST_F(DbfFileTest, PackKeepsLiveRecordsInOrderAndCloseCutsTheFile) {
  ASSERT_EQ(Create("pack", {{"N", "N", 4, 0}}), kRddOk);
  WorkArea* area = Use("pack");
  ASSERT_NE(area, nullptr);
  for (int i = 1; i <= 10; ++i) {
    ASSERT_EQ(Ops(area).Append(area, true), kRddOk);
    Put(area, 0, I(i));
    // Marks 3, 6 and 9, which leaves seven of the ten records.
    if (i % 3 == 0) Ops(area).DeleteRec(area);
  }
  ASSERT_EQ(Ops(area).Pack(area), kRddOk);
  uint32_t count = 0;
  Ops(area).RecCount(area, &count);
  EXPECT_EQ(count, 7u);
  std::vector<int> kept;
  for (Ops(area).GoTop(area); !area->eof; Ops(area).Skip(area, 1)) kept.push_back(static_cast<int>(Get(area, 0).value.number));
  EXPECT_EQ(kept, (std::vector<int>{1, 2, 4, 5, 7, 8, 10}));
  CloseCurrentArea();
  const std::string dbf = FileBytes("pack.dbf");
  // Header 66, seven records of 5 bytes and the end byte: 102. The size is read only after the
  // close, which is when the file must have been cut.
  EXPECT_EQ(dbf.size(), 32u + 32 + 2 + 7 * 5 + 1);
  EXPECT_EQ(dbf.back(), '\x1A');
  // The last record is a blank deletion mark and 10 right-aligned in 4 places, just before the end
  // byte.
  EXPECT_EQ(dbf.substr(dbf.size() - 6, 5), "   10");
}

TEST_F(DbfFileTest, ZapEmptiesTableAndMemoFile) {
  ASSERT_EQ(Create("zap", {{"NOTES", "M", 10, 0}}), kRddOk);
  WorkArea* area = Use("zap");
  ASSERT_NE(area, nullptr);
  Ops(area).Append(area, true);
  Put(area, 0, S("gone"));
  ASSERT_EQ(Ops(area).Zap(area), kRddOk);
  // With no records left, the area is at its beginning and its end at once.
  EXPECT_TRUE(area->bof && area->eof);
  CloseCurrentArea();
  EXPECT_EQ(FileBytes("zap.dbf").size(), 32u + 32 + 2 + 1);
  const std::string dbt = FileBytes("zap.dbt");
  EXPECT_EQ(dbt.size(), 512u);
  // The next free block is 1 again, so new memos start right after the header.
  EXPECT_EQ(U32(dbt, 0), 1u);
}

// Damaged files: each is refused with corruption error 1012 and leaves no area behind.
TEST_F(DbfFileTest, DamagedHeadersFailTheOpenWith1012) {
  ASSERT_EQ(Create("good", {{"NAME", "C", 5, 0}, {"N", "N", 3, 0}}), kRddOk);
  const std::string good = FileBytes("good.dbf");
  struct Damage {
    const char* what;
    size_t at;
    char byte;
  };
  // Each case changes one thing in a good header. There the record length is 9 (1 + 5 + 3), so 3
  // is too short for the fields; the header length is 98, and 40 leaves no room for two
  // descriptors. The second descriptor starts at 64 and has its type letter at 11.
  const Damage cases[] = {
      {"version 0x30", 0, 0x30},
      {"unknown type letter", 32 + 32 + 11, 'X'},
      {"fields longer than the record", 10, 3},
      {"no room for the descriptors", 8, 40},
  };
  for (const Damage& d : cases) {
    std::string bad = good;
    bad[d.at] = d.byte;
    // The header length takes two bytes; with the high one at zero it is exactly 40.
    if (d.at == 8) bad[9] = 0;
    WriteWholeFile(Path("bad.dbf"), bad);
    Errors().clear();
    EXPECT_EQ(Use("bad"), nullptr) << d.what;
    ASSERT_EQ(Errors().size(), 1u) << d.what;
    EXPECT_EQ(Errors()[0].subcode, 1012) << d.what;
    EXPECT_EQ(Errors()[0].gencode, 32) << d.what;
    EXPECT_EQ(Errors()[0].subsystem, "DBF") << d.what;
    EXPECT_NE(Errors()[0].filename.find("bad.dbf"), std::string::npos) << d.what;
    // Area 1 being free shows that the failed open did not keep a work area.
    EXPECT_EQ(LowestFreeArea(), 1) << d.what;
  }
  // Shorter than the fixed 32 bytes every header begins with.
  WriteWholeFile(Path("short.dbf"), good.substr(0, 20));
  Errors().clear();
  EXPECT_EQ(Use("short"), nullptr);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].subcode, 1012);
}

TEST_F(DbfFileTest, MissingFilesRaiseOpenErrorsThatMayBeRetried) {
  Errors().clear();
  // The first try and two retries make three errors, and the last of them carries the count 3.
  RetryTimes(2);
  EXPECT_EQ(Use("absent"), nullptr);
  ASSERT_EQ(Errors().size(), 3u);
  EXPECT_EQ(Errors()[0].subcode, 1001);
  EXPECT_EQ(Errors()[0].gencode, 21);
  EXPECT_EQ(Errors()[0].oscode, 2);
  EXPECT_EQ(Errors()[0].flags, kCanRetry | kCanDefault);
  EXPECT_EQ(Errors()[2].tries, 3);
  // A table with memos whose memo file is missing.
  ASSERT_EQ(Create("nomemo", {{"NOTES", "M", 10, 0}}), kRddOk);
  // The table itself is intact, so the error must name the memo with 1002 instead of 1001.
  std::remove(Path("nomemo.dbt").c_str());
  Errors().clear();
  EXPECT_EQ(Use("nomemo"), nullptr);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].subcode, 1002);
}

// A count in the header beyond the records the file holds counts only those.
TEST_F(DbfFileTest, CountBeyondTheFileIsCutToTheRecordsPresent) {
  ASSERT_EQ(Create("cut", {{"N", "N", 4, 0}}), kRddOk);
  WorkArea* area = Use("cut");
  for (int i = 0; i < 3; ++i) Ops(area).Append(area, true);
  CloseCurrentArea();
  std::string bytes = FileBytes("cut.dbf");
  // The low byte of the record count: the header now claims 9 records.
  bytes[4] = 9;
  // The file had 66 + 3 × 5 + 1 = 82 bytes. Of the 79 left, 13 follow the header: two records of 5
  // and a piece of the third, which must not be counted.
  WriteWholeFile(Path("cut.dbf"), bytes.substr(0, bytes.size() - 3));  // two whole records left
  area = Use("cut");
  ASSERT_NE(area, nullptr);
  uint32_t count = 0;
  Ops(area).RecCount(area, &count);
  EXPECT_EQ(count, 2u);
}

}  // namespace
}  // namespace xb::testing
