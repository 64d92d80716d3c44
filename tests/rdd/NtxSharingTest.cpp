// Indexes shared between processes, and indexes left by a process killed in the middle of
// its updates.
#include <signal.h>

#include <cstdio>
#include <string>

#include "rdd/NtxVerify.h"
#include "tests/lang/ChildProcess.h"
#include "tests/rdd/NtxFixture.h"

namespace xb::testing {
namespace {

class NtxSharingTest : public NtxTest {
 protected:
  // A table "shared" with NAME C(10) and an index on NAME, both closed.
  void Prepare(int records) {
    ASSERT_EQ(Create("shared", {{"NAME", "C", 10, 0}}, "DBFNTX"), kRddOk);
    WorkArea* area = Use("shared", false, nullptr, false, "DBFNTX");
    char name[11];
    for (int r = 1; r <= records; ++r) {
      std::snprintf(name, sizeof name, "B%09d", r);
      Ops(area).Append(area, true);
      Put(area, 0, S(name));
    }
    ASSERT_EQ(Index(area, "shared", "NAME"), kRddOk);
    CloseAllAreas();
  }
  WorkArea* OpenShared(bool shared) {
    WorkArea* area = Use("shared", shared, nullptr, false, "DBFNTX");
    if (area) {
      EXPECT_EQ(OpenIndex(area, "shared"), kRddOk);
    }
    return area;
  }
  static std::string Faults(WorkArea* area) {
    std::string faults = OrderFaults(area);
    NtxVerifySink sink;
    sink.context = &faults;
    sink.fault = [](void* c, uint32_t record, const char* text) {
      *static_cast<std::string*>(c) += "record " + std::to_string(record) + ": " + text + "\n";
    };
    NtxVerifyOrder(AsNtx(area), 1, sink);
    return faults;
  }
};

// The writer appends records and changes keys under locks in batches; between batches the
// reader seeks the newest key and counts the keys by skipping, and during the next batch it
// keeps skipping. Its movements see every change the writer reported.
TEST_F(NtxSharingTest, ReaderSeesTheWritersChanges) {
  constexpr int kBatches = 8, kPerBatch = 40;
  Prepare(20);
  ChildProcess writer([&](ChildProcess& self) {
    WorkArea* area = Use("shared", true, nullptr, false, "DBFNTX");
    if (!area || OpenIndex(area, "shared") != kRddOk) _exit(3);
    char name[11];
    for (int batch = 1; batch <= kBatches; ++batch) {
      for (int i = 1; i <= kPerBatch; ++i) {
        const int n = (batch - 1) * kPerBatch + i;
        std::snprintf(name, sizeof name, "K%09d", n);
        if (Ops(area).Append(area, true) != kRddOk || Put(area, 0, S(name)) != kRddOk) _exit(4);
        if (i % 4 == 0) {  // an older record gets a new key: "A" sorts first
          Ops(area).GoTo(area, uint32_t(n % 20 + 1));
          LockRequest lock{0, kLockRecordExclusive, 0};
          Ops(area).Lock(area, lock);
          if (!lock.result) _exit(5);
          std::snprintf(name, sizeof name, "A%09d", n);
          if (Put(area, 0, S(name)) != kRddOk) _exit(6);
        }
        Ops(area).Unlock(area, 0);  // writes the record back and updates the index
      }
      self.Send(batch);
      if (self.Receive() != batch) _exit(7);
    }
    CloseAllAreas();
  });
  WorkArea* area = OpenShared(true);
  ASSERT_NE(area, nullptr);
  char name[11];
  for (int batch = 1; batch <= kBatches; ++batch) {
    // While the writer works: the reader moves through the index, whatever it finds.
    size_t seen = 0;
    for (int pass = 0; pass < 3; ++pass) seen += Walk(area).size();
    EXPECT_GE(seen, 60u);
    if (writer.Receive() != batch) FAIL() << "the writer ended with status " << writer.Wait();
    const int newest = batch * kPerBatch;
    std::snprintf(name, sizeof name, "K%09d", newest);
    EXPECT_EQ(Seek(area, S(name)), std::make_pair(uint32_t(20 + newest), true)) << "batch " << batch;
    std::snprintf(name, sizeof name, "A%09d", newest);
    EXPECT_TRUE(Seek(area, S(name)).second) << "batch " << batch;
    EXPECT_EQ(Walk(area).size(), size_t(20 + newest)) << "batch " << batch;
    writer.Send(batch);
  }
  EXPECT_EQ(writer.Wait(), 0);
  EXPECT_EQ(Faults(area), "");
  for (const RaisedError& e : Errors()) ADD_FAILURE() << "error " << e.subcode << " raised to the reader";
}

// A writer killed while it appends and changes keys: opening its files again never crashes,
// the checker names whatever damage there is, and rebuilding the index restores it.
TEST_F(NtxSharingTest, IndexOfAKilledWriterIsRebuiltSound) {
  Prepare(300);
  for (int round = 1; round <= 3; ++round) {
    ChildProcess writer([&](ChildProcess& self) {
      WorkArea* area = Use("shared", false, nullptr, false, "DBFNTX");
      if (!area || OpenIndex(area, "shared") != kRddOk) _exit(3);
      char name[11];
      for (uint32_t n = 1;; ++n) {
        std::snprintf(name, sizeof name, "%c%09u", 'C' + char(n % 20), n * 7919 % 100000);
        if (n % 2) {
          Ops(area).Append(area, true);
        } else {
          Ops(area).GoTo(area, n % 300 + 1);
        }
        Put(area, 0, S(name));
        Ops(area).GoCold(area);
        if (n == 200) self.Send(1);  // well inside the updates: the parent kills from here on
      }
    });
    ASSERT_EQ(writer.Receive(), 1);
    usleep(1000 * (round * 7 % 5));
    kill(writer.Pid(), SIGKILL);
    writer.Wait();

    WorkArea* area = OpenShared(false);
    ASSERT_NE(area, nullptr);
    Walk(area);                 // whatever the damage, moving through it ends
    Walk(area, true);
    const std::string damage = Faults(area);
    if (!damage.empty()) {
      EXPECT_NE(damage.find(": "), std::string::npos) << damage;  // each fault is named
    }
    ASSERT_EQ(Ops(area).OrderListRebuild(area), kRddOk);
    EXPECT_EQ(Faults(area), "") << "round " << round;
    uint32_t count = 0;
    Ops(area).RecCount(area, &count);
    EXPECT_EQ(Walk(area).size(), count);
    CloseAllAreas();
  }
}

}  // namespace
}  // namespace xb::testing
