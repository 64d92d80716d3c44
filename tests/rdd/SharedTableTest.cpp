// Tables shared between processes: concurrent appends locked the way programs lock them lose
// and double nothing, a reader never sees a half-written record, and a process killed in the
// middle of its work leaves a table that reopens consistent.
#include <chrono>
#include <cstdio>
#include <set>
#include <utility>

#include "tests/lang/ChildProcess.h"
#include "tests/rdd/RddFixture.h"

namespace xb::testing {
namespace {

constexpr int kPerWriter = 10'000;

// The text a record of writer `id` with sequence `seq` carries in its CHECK field: all of its
// 20 characters depend on both, so any mixture of two records shows.
std::string CheckText(int id, int seq) {
  char text[32];
  std::snprintf(text, sizeof text, "w%d:%06d:%02d:%07lld", id, seq, (id * 31 + seq * 7) % 97,
                static_cast<long long>((int64_t(seq) * 7919 + id) % 10000000));
  return text;
}

class SharedTableTest : public RddTest {
 protected:
  void SetUp() override {
    RddTest::SetUp();
    ASSERT_EQ(Create("shared", {{"ID", "N", 2, 0}, {"SEQ", "N", 6, 0}, {"CHECK", "C", 20, 0}}), kRddOk);
  }

  // What a record holds: blank (appended, not yet written back), or a consistent triple.
  enum class Seen { Blank, Good, Torn };
  static Seen Inspect(WorkArea* area, int* id, int* seq) {
    uint8_t* record = nullptr;
    if (Ops(area).GetRec(area, &record) != kRddOk) return Seen::Torn;
    const std::string bytes(reinterpret_cast<char*>(record), AsDbf(area)->recordLength);
    if (bytes == std::string(bytes.size(), ' ')) return Seen::Blank;
    *id = std::atoi(bytes.substr(1, 2).c_str());
    *seq = std::atoi(bytes.substr(3, 6).c_str());
    std::string check = bytes.substr(9, 20);
    while (!check.empty() && check.back() == ' ') check.pop_back();
    return check == CheckText(*id, *seq) ? Seen::Good : Seen::Torn;
  }

  // Appends `count` records the way a program does (APPEND BLANK, REPLACE, UNLOCK).
  void Writer(int id, int count, ChildProcess* progress = nullptr) {
    WorkArea* area = Use("shared", true);
    if (!area) _exit(2);
    Item* text = ItemHold(nullptr);
    Item number;
    for (int seq = 1; seq <= count; ++seq) {
      if (Ops(area).Append(area, true) != kRddOk) _exit(3);
      const std::string check = CheckText(id, seq);
      NewStringCopy(*text, check.data(), static_cast<uint32_t>(check.size()));
      SetInteger(number, id, 10);
      Put(area, 0, number);
      SetInteger(number, seq, 10);
      Put(area, 1, number);
      Put(area, 2, *text);
      if (Ops(area).Unlock(area, 0) != kRddOk) _exit(4);
      if (progress && seq % 500 == 0) progress->Send(seq);
    }
    CloseCurrentArea();
  }
};

TEST_F(SharedTableTest, TwoAppendersLoseNothingAndAReaderSeesNoTornRecord) {
  ChildProcess reader([&](ChildProcess& self) {
    WorkArea* area = Use("shared", true);
    if (!area) _exit(2);
    int torn = 0, passes = 0;
    uint32_t count = 0;
    // Passes over the table while it grows, until both writers are done.
    do {
      for (Ops(area).GoTop(area); !area->eof; Ops(area).Skip(area, 1)) {
        int id = 0, seq = 0;
        if (Inspect(area, &id, &seq) == Seen::Torn) ++torn;
      }
      ++passes;
      Ops(area).RecCount(area, &count);
    } while (count < 2u * kPerWriter && passes < 100000);
    self.Send(torn);
    self.Send(passes);
  });
  ChildProcess first([&](ChildProcess& self) {
    Writer(1, kPerWriter);
    self.Send(1);
  });
  ChildProcess second([&](ChildProcess& self) {
    Writer(2, kPerWriter);
    self.Send(2);
  });
  EXPECT_EQ(first.Receive(), 1);
  EXPECT_EQ(second.Receive(), 2);
  EXPECT_EQ(reader.Receive(), 0) << "torn records seen";
  EXPECT_GE(reader.Receive(), 1);
  EXPECT_EQ(first.Wait(), 0);
  EXPECT_EQ(second.Wait(), 0);
  EXPECT_EQ(reader.Wait(), 0);

  // Exactly 20,000 records, each (writer, sequence) once; the header agrees with the file.
  const std::string bytes = FileBytes("shared.dbf");
  uint32_t headerCount;
  std::memcpy(&headerCount, bytes.data() + 4, 4);
  const uint32_t headerLength = 32 + 3 * 32 + 2, recordLength = 1 + 2 + 6 + 20;
  EXPECT_EQ(headerCount, 2u * kPerWriter);
  EXPECT_EQ((bytes.size() - headerLength) / recordLength, headerCount);
  WorkArea* area = Use("shared");
  ASSERT_NE(area, nullptr);
  std::set<std::pair<int, int>> seen;
  for (Ops(area).GoTop(area); !area->eof; Ops(area).Skip(area, 1)) {
    int id = 0, seq = 0;
    ASSERT_EQ(Inspect(area, &id, &seq), Seen::Good) << AsDbf(area)->recordNumber;
    EXPECT_TRUE(seen.insert({id, seq}).second) << "doubled: " << id << " " << seq;
  }
  EXPECT_EQ(seen.size(), 2u * kPerWriter);
}

// A write does not reach the file in one piece: a record that spans two pages of the page cache
// is copied in two steps, and a read does not wait for it. Record 137 of this table starts at
// 130 + 136 x 29 = 4074 and ends past 4096.
TEST_F(SharedTableTest, ARecordBeingRewrittenIsNeverReadHalfWritten) {
  constexpr uint32_t kStraddling = 137;
  // The writer rewrites for longer than the reader reads, so the reads all meet writes.
  const auto until = [](int milliseconds) {
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  };
  {
    WorkArea* area = Use("shared");
    for (uint32_t n = 1; n <= kStraddling + 1; ++n) Ops(area).Append(area, true);
    CloseCurrentArea();
  }
  ChildProcess writer([&](ChildProcess& self) {
    WorkArea* area = Use("shared", true);
    Item* text = ItemHold(nullptr);
    Ops(area).GoTo(area, kStraddling);
    LockRequest lock{0, kLockRecordExclusive, 0};
    Ops(area).Lock(area, lock);
    self.Send(lock.result);
    const auto end = until(800);
    for (int round = 0; std::chrono::steady_clock::now() < end; ++round) {
      const int id = 1 + round % 2, seq = round % 2 ? 999999 : 1;  // two states that differ in every field
      const std::string check = CheckText(id, seq);
      NewStringCopy(*text, check.data(), static_cast<uint32_t>(check.size()));
      Item number;
      SetInteger(number, id, 10);
      Put(area, 0, number);
      SetInteger(number, seq, 10);
      Put(area, 1, number);
      Put(area, 2, *text);
      Ops(area).GoCold(area);
    }
    self.Send(1);
  });
  ASSERT_EQ(writer.Receive(), 1);  // locked
  ChildProcess reader([&](ChildProcess& self) {
    WorkArea* area = Use("shared", true);
    int torn = 0;
    for (const auto end = until(300); std::chrono::steady_clock::now() < end;) {
      Ops(area).GoTo(area, kStraddling);
      int id = 0, seq = 0;
      if (Inspect(area, &id, &seq) == Seen::Torn) ++torn;
    }
    self.Send(torn);
  });
  EXPECT_EQ(reader.Receive(), 0) << "records read half-written";
  EXPECT_EQ(writer.Receive(), 1);
}

// A memo of at most 510 characters is rewritten in its own block. A reader measures a memo and
// then reads its characters: neither may meet a rewrite half done, or it takes the length of
// one text with the characters of the other.
TEST_F(SharedTableTest, AMemoRewrittenInPlaceIsNeverReadHalfWritten) {
  ASSERT_EQ(Create("memos", {{"ID", "N", 2, 0}, {"NOTE", "M", 10, 0}}), kRddOk);
  std::string texts[2] = {std::string(500, ' '), std::string(300, 'B')};
  for (size_t i = 0; i < texts[0].size(); ++i) texts[0][i] = static_cast<char>('a' + i % 26);
  const auto until = [](int milliseconds) {
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  };
  const auto put = [&](WorkArea* area, Item* text, int which) {
    NewStringCopy(*text, texts[which].data(), static_cast<uint32_t>(texts[which].size()));
    return Put(area, 1, *text);
  };
  {
    WorkArea* area = Use("memos");
    Ops(area).Append(area, true);
    put(area, ItemHold(nullptr), 0);
    CloseCurrentArea();
  }
  const size_t dbtSize = FileBytes("memos.dbt").size();
  ChildProcess writer([&](ChildProcess& self) {
    WorkArea* area = Use("memos", true);
    Item* text = ItemHold(nullptr);
    Ops(area).GoTo(area, 1);
    LockRequest lock{0, kLockRecordExclusive, 0};
    Ops(area).Lock(area, lock);
    self.Send(lock.result);
    int failures = 0;
    for (const auto end = until(800); std::chrono::steady_clock::now() < end;)
      for (int which : {1, 0}) failures += put(area, text, which) != kRddOk || Ops(area).GoCold(area) != kRddOk;
    self.Send(failures);
  });
  ASSERT_EQ(writer.Receive(), 1);  // locked
  ChildProcess reader([&](ChildProcess& self) {
    WorkArea* area = Use("memos", true);
    Item* value = ItemHold(nullptr);
    int torn = 0;
    for (const auto end = until(300); std::chrono::steady_clock::now() < end;) {
      Ops(area).GoTo(area, 1);
      if (FieldGetValue(area, 1, *value) != kRddOk || !IsString(*value)) {
        ++torn;
        continue;
      }
      const std::string seen(StringChars(*value), StringLength(*value));
      torn += seen != texts[0] && seen != texts[1];
    }
    self.Send(torn);
  });
  EXPECT_EQ(reader.Receive(), 0) << "memos read half-written";
  EXPECT_EQ(writer.Receive(), 0);
  EXPECT_EQ(reader.Wait(), 0);
  EXPECT_EQ(writer.Wait(), 0);
  EXPECT_EQ(FileBytes("memos.dbt").size(), dbtSize) << "the rewrites did not stay in place";
}

TEST_F(SharedTableTest, ProcessKilledInTheMiddleLeavesAConsistentTable) {
  for (const bool shared : {true, false}) {
    ASSERT_EQ(Create("shared", {{"ID", "N", 2, 0}, {"SEQ", "N", 6, 0}, {"CHECK", "C", 20, 0}}), kRddOk);
    ChildProcess victim([&](ChildProcess& self) {
      if (shared) Writer(3, 1'000'000, &self);
      // Exclusive: appends, with a commit every 500 records, and rewrites of earlier records.
      WorkArea* area = Use("shared");
      Item* text = ItemHold(nullptr);
      Item number;
      for (int seq = 1;; ++seq) {
        Ops(area).Append(area, true);
        const std::string check = CheckText(3, seq);
        NewStringCopy(*text, check.data(), static_cast<uint32_t>(check.size()));
        SetInteger(number, 3, 10);
        Put(area, 0, number);
        SetInteger(number, seq, 10);
        Put(area, 1, number);
        Put(area, 2, *text);
        if (seq % 7 == 0) {
          Ops(area).GoTo(area, static_cast<uint32_t>(seq / 2));
          SetInteger(number, 3, 10);
          Put(area, 0, number);
        }
        if (seq % 500 == 0) {
          Ops(area).Flush(area);
          self.Send(seq);
        }
      }
    });
    int done = 0;
    while (done < 2000) done = victim.Receive();
    kill(victim.Pid(), SIGKILL);
    victim.Wait();

    for (const bool reopenShared : {true, false}) {
      WorkArea* area = Use("shared", reopenShared);
      ASSERT_NE(area, nullptr);
      uint32_t count = 0;
      Ops(area).RecCount(area, &count);
      const uint32_t inFile = static_cast<uint32_t>((FileBytes("shared.dbf").size() - AsDbf(area)->headerLength) /
                                                    AsDbf(area)->recordLength);
      EXPECT_GE(count, static_cast<uint32_t>(done)) << shared << reopenShared;
      EXPECT_LE(count, inFile) << shared << reopenShared;
      if (reopenShared) {
        EXPECT_EQ(count, inFile);
      } else if (shared) {
        // Each shared append writes the count with its record; only a kill between the two
        // writes leaves the header one record behind.
        EXPECT_GE(count + 1, inFile);
      }
      Errors().clear();
      uint32_t visited = 0;
      for (Ops(area).GoTop(area); !area->eof; Ops(area).Skip(area, 1), ++visited) {
        int id = 0, seq = 0;
        ASSERT_NE(Inspect(area, &id, &seq), Seen::Torn) << AsDbf(area)->recordNumber;
      }
      EXPECT_EQ(visited, count);
      EXPECT_TRUE(Errors().empty());
      CloseCurrentArea();
    }
  }
}

}  // namespace
}  // namespace xb::testing
