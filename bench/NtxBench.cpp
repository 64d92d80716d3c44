// The index driver against SQLite 3 on the same data, in the same run: building an index over
// a table (a C(10) key and an N(10,2) key) against CREATE INDEX; random exact seeks against an
// indexed SELECT; a full scan in key order reading both fields against SELECT ... ORDER BY
// over the index; and appends to a table with two open indexes against inserts into a table
// with two indexes, in transactions (flushes) of 10,000. Prints each time and the ratio
// ours / SQLite (at most 1.0: ours is as fast or faster), after checking that both sides saw
// the same results.
//
//   ntx_bench [--quick] [--records N] [--dir DIR]
//   --quick   a small table: checks the kernels without timing them seriously
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "rdd/Ntx.h"
#include "rdd/WorkAreas.h"
#include "vm/HeapBox.h"
#include "vm/Hooks.h"
#include "vm/Stack.h"

using namespace xb;

namespace {

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The name is exactly 10 characters, the full width of the NAME field, plus a terminating zero
// that neither database receives.
struct Row {
  char name[11];
  double amount;
};

// The same seed gives the same rows, so both databases are filled from one vector and their
// results can be compared.
std::vector<Row> MakeRows(uint32_t count, uint32_t seed) {
  std::mt19937 random(seed);
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::vector<Row> rows(count);
  for (Row& r : rows) {
    for (int i = 0; i < 10; ++i) r.name[i] = letters[random() % 36];
    r.name[10] = '\0';
    // Whole cents from a draw of 0 to 199,999,999. The cast comes before the subtraction so that
    // small draws turn negative instead of wrapping: 25,000,000 gives -750,000.00.
    r.amount = (int64_t(random() % 200000000) - 100000000) / 100.0;
  }
  return rows;
}

// Set by Check and ReportError and never cleared, so the run goes on after a failure and main
// turns it into the exit status.
bool failed = false;
void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "ntx_bench: %s\n", what);
    failed = true;
  }
}

// Error hook that main installs. Any error marks the run as failed, even one that may be
// defaulted; such a record is answered with 0, the others with 0xFFFF.
uint16_t ReportError(ErrorRecord& record) {
  std::fprintf(stderr, "ntx_bench: %s error %u/%u %s\n", record.subsystem ? record.subsystem : "", record.gencode,
               record.subcode, record.filename ? record.filename : "");
  failed = true;
  return record.flags & kCanDefault ? 0 : 0xFFFF;
}

// ---- ours -----------------------------------------------------------------------------------

class Ours {
 public:
  explicit Ours(const std::string& dir) : table_(dir + "/bench"), byName_(dir + "/byname"), byAmount_(dir + "/byamount") {
    // These two held items are scratch values shared by Append, Seeks and Scan, each of which
    // overwrites them for every row.
    name_ = ItemHold(nullptr);
    amount_ = ItemHold(nullptr);
  }

  // Creates the table through a temporary work area, closes and releases that, and opens the table
  // again through Open. The rows go in before any index exists, so BuildName and BuildAmount later
  // index a full table.
  void Load(const std::vector<Row>& rows) {
    WorkArea* area = AreaNew("DBFNTX");
    Ops(area).SetFieldExtent(area, 2);
    Ops(area).AddField(area, FieldDescription{"NAME", kString, 0, 10, 0});
    Ops(area).AddField(area, FieldDescription{"AMOUNT", kDouble, 0, 10, 2});
    OpenInfo info{};
    info.area = LowestFreeArea();
    info.table = table_.c_str();
    info.alias = "";
    Check(Ops(area).Create(area, info) == kRddOk, "the table cannot be created");
    Ops(area).Close(area);
    AreaRelease(area);
    Open();
    for (const Row& r : rows) Append(r);
    Ops(area_).Flush(area_);
  }

  void Open() {
    UseArea(false, "DBFNTX", table_.c_str(), "BENCH", 0, 0);
    // UseArea returns nothing that is used here, so the area it opened is taken from the current
    // selection. The other methods work on area_.
    area_ = CurrentWorkArea();
  }

  void CreateIndex(const std::string& bag, const char* key) {
    Item* text = ItemHold(nullptr);
    NewStringCopy(*text, key, uint32_t(std::strlen(key)));
    OrderCreateInfo info{};
    info.bagName = bag.c_str();
    info.keyText = text;
    Check(Ops(area_).OrderCreate(area_, info) == kRddOk, "the index cannot be created");
    // The flush belongs to the timed build, to match CREATE INDEX, which outside a transaction
    // commits before it returns.
    Ops(area_).Flush(area_);
    ItemRelease(text);
  }
  void BuildName() { CreateIndex(byName_, "NAME"); }
  void BuildAmount() { CreateIndex(byAmount_, "AMOUNT"); }

  // Clears the order list and adds the name index first, the amount index second. Seeks and Scan
  // choose no order themselves and count on the name order, and OrderKeys(1) and OrderKeys(2)
  // count on this numbering.
  void OpenBoth() {
    Ops(area_).OrderListClear(area_);
    for (const std::string* bag : {&byName_, &byAmount_}) {
      Item* file = ItemHold(nullptr);
      NewStringCopy(*file, bag->c_str(), uint32_t(bag->size()));
      OrderDescription d{};
      d.bag = file;
      Check(Ops(area_).OrderListAdd(area_, d) == kRddOk, "the index cannot be opened");
      ItemRelease(file);
    }
  }

  // Sums the record numbers found; a miss adds nothing. Both sides load the rows in the same order
  // and number them from 1, so rows[p] is record p + 1 here and id p + 1 in SQLite, and the sums
  // can be compared.
  uint64_t Seeks(const std::vector<Row>& rows, const std::vector<uint32_t>& picks) {
    uint64_t sum = 0;
    for (uint32_t p : picks) {
      NewStringCopy(*name_, rows[p].name, 10);
      Ops(area_).Seek(area_, false, *name_, false);
      if (area_->found) sum += AsDbf(area_)->recordNumber;
    }
    return sum;
  }

  // Every record in key order with both fields read; a checksum of what was read.
  uint64_t Scan() {
    uint64_t sum = 0, n = 0;
    Ops(area_).GoTop(area_);
    while (!area_->eof) {
      FieldGetValue(area_, 0, *name_);
      FieldGetValue(area_, 1, *amount_);
      // Adds the name's first byte and the low 8 bits of the amount cut to an integer. For a name
      // starting with K and -1.50 that is 75 + 255 = 330. Lite::Scan must use the same formula.
      sum += uint8_t(StringChars(*name_)[0]) + uint64_t(int64_t(NumberAsDouble(*amount_)) & 0xFF);
      ++n;
      Ops(area_).Skip(area_, 1);
    }
    // The row count goes in the upper 32 bits. A row adds at most 90 + 255 = 345, so 1,000,000
    // rows sum to at most 345,000,000 and do not reach the count.
    return sum + (n << 32);
  }

  // The new record has to exist before its fields are put, as FieldPutValue writes to the current
  // record.
  void Append(const Row& r) {
    Ops(area_).Append(area_, true);
    NewStringCopy(*name_, r.name, 10);
    FieldPutValue(area_, 0, *name_);
    SetDouble(*amount_, r.amount, 10, 2);
    FieldPutValue(area_, 1, *amount_);
  }
  void Appends(const std::vector<Row>& rows, uint32_t perTransaction) {
    for (size_t i = 0; i < rows.size(); ++i) {
      Append(rows[i]);
      // Counting from i + 1 puts the first flush after a full batch, not after the first row. The
      // flush below the loop covers a last batch that is not full.
      if ((i + 1) % perTransaction == 0) Ops(area_).Flush(area_);
    }
    Ops(area_).Flush(area_);
  }

  // Number of keys in the n-th open order, counted from 1 in the sequence OpenBoth added them. The
  // answer arrives in the held item that d.result points to.
  uint32_t OrderKeys(uint16_t n) {
    Item* out = ItemHold(nullptr);
    Item number;
    SetInteger(number, n);
    OrderDescription d{};
    d.order = &number;
    d.result = out;
    Ops(area_).OrderInfo(area_, 26, d);
    const uint32_t count = uint32_t(NumberAsInt(*out));
    ItemRelease(out);
    return count;
  }

 private:
  std::string table_, byName_, byAmount_;
  // Null until Open has run, so Load comes before every other operation.
  WorkArea* area_ = nullptr;
  Item* name_;
  Item* amount_;
};

// ---- SQLite ---------------------------------------------------------------------------------

class Lite {
 public:
  explicit Lite(const std::string& dir) {
    const std::string path = dir + "/bench.sqlite";
    // Any file of that name is removed first, since CREATE TABLE fails when the table already
    // exists.
    std::remove(path.c_str());
    sqlite3_open(path.c_str(), &db_);
    Exec("CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT, amount REAL)");
    // The statements are compiled once and reused for every row. They can be prepared only after
    // the table exists, as SQLite checks names against the schema.
    sqlite3_prepare_v2(db_, "INSERT INTO t(name, amount) VALUES(?, ?)", -1, &insert_, nullptr);
    sqlite3_prepare_v2(db_, "SELECT id FROM t WHERE name = ?", -1, &seek_, nullptr);
  }
  ~Lite() {
    // The statements go before the connection, because sqlite3_close refuses to close while any
    // are left.
    sqlite3_finalize(insert_);
    sqlite3_finalize(seek_);
    sqlite3_close(db_);
  }

  void Exec(const char* sql) { Check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sqlite3_errmsg(db_)); }

  // SQLITE_STATIC means SQLite does not copy the name, so the row must stay alive through the
  // step. The id is not given, so SQLite assigns the next one. The reset makes the statement ready
  // for new values.
  void Insert(const Row& r) {
    sqlite3_bind_text(insert_, 1, r.name, 10, SQLITE_STATIC);
    sqlite3_bind_double(insert_, 2, r.amount);
    Check(sqlite3_step(insert_) == SQLITE_DONE, "insert");
    sqlite3_reset(insert_);
  }
  void Load(const std::vector<Row>& rows) {
    // One transaction for the whole load; otherwise every insert would be committed on its own.
    Exec("BEGIN");
    for (const Row& r : rows) Insert(r);
    Exec("COMMIT");
  }
  void BuildName() { Exec("CREATE INDEX byname ON t(name)"); }
  void BuildAmount() { Exec("CREATE INDEX byamount ON t(amount)"); }

  uint64_t Seeks(const std::vector<Row>& rows, const std::vector<uint32_t>& picks) {
    uint64_t sum = 0;
    for (uint32_t p : picks) {
      sqlite3_bind_text(seek_, 1, rows[p].name, 10, SQLITE_STATIC);
      if (sqlite3_step(seek_) == SQLITE_ROW) sum += uint64_t(sqlite3_column_int64(seek_, 0));
      // Needed on a hit and on a miss alike: a statement that has been stepped takes no new
      // bindings until it is reset.
      sqlite3_reset(seek_);
    }
    return sum;
  }

  uint64_t Scan() {
    sqlite3_stmt* scan = nullptr;
    sqlite3_prepare_v2(db_, "SELECT name, amount FROM t ORDER BY name", -1, &scan, nullptr);
    uint64_t sum = 0, n = 0;
    while (sqlite3_step(scan) == SQLITE_ROW) {
      // The same checksum as Ours::Scan. Columns count from 0, whereas bound parameters count from
      // 1.
      sum += uint8_t(sqlite3_column_text(scan, 0)[0]) + uint64_t(int64_t(sqlite3_column_double(scan, 1)) & 0xFF);
      ++n;
    }
    sqlite3_finalize(scan);
    return sum + (n << 32);
  }

  // A transaction is open at all times inside the loop, so the final COMMIT has one to close. With
  // 2,000 rows in batches of 500, the fourth batch is followed by an empty transaction.
  void Appends(const std::vector<Row>& rows, uint32_t perTransaction) {
    Exec("BEGIN");
    for (size_t i = 0; i < rows.size(); ++i) {
      Insert(rows[i]);
      if ((i + 1) % perTransaction == 0) {
        Exec("COMMIT");
        Exec("BEGIN");
      }
    }
    Exec("COMMIT");
  }

  uint32_t Count(const char* sql) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db_, sql, -1, &s, nullptr);
    sqlite3_step(s);
    const uint32_t n = uint32_t(sqlite3_column_int64(s, 0));
    sqlite3_finalize(s);
    return n;
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* seek_ = nullptr;
};

template <class F>
double Time(F&& f) {
  const auto start = Clock::now();
  f();
  return Since(start);
}

void Report(const char* what, double ours, double lite) {
  // The ratio is printed as 0.00 when SQLite's time is zero, to avoid dividing by it.
  std::printf("%-44s %9.3f s %9.3f s   ratio %.2f\n", what, ours, lite, lite > 0 ? ours / lite : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  bool quick = false;
  uint32_t records = 1'000'000;
  std::string dir = "/tmp";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--quick") quick = true;
    else if (arg == "--records" && i + 1 < argc) records = uint32_t(std::strtoul(argv[++i], nullptr, 10));
    else if (arg == "--dir" && i + 1 < argc) dir = argv[++i];
    else {
      std::fprintf(stderr, "usage: ntx_bench [--quick] [--records N] [--dir DIR]\n");
      return 2;
    }
  }
  // Applied after all arguments are read, so --quick wins over --records whichever comes first.
  if (quick) records = 3000;
  const uint32_t seeks = quick ? 1000 : 100'000, appends = quick ? 2000 : 100'000;
  const uint32_t perTransaction = quick ? 500 : 10'000;
  char folder[] = "ntxbench.XXXXXX";
  const std::string work = dir + "/" + folder;
  // mkdtemp changes the name in place, so it gets a writable, zero-terminated copy of the path.
  std::vector<char> path(work.begin(), work.end());
  path.push_back('\0');
  if (!mkdtemp(path.data())) {
    std::fprintf(stderr, "ntx_bench: cannot make a folder in %s\n", dir.c_str());
    return 2;
  }
  const std::string here = path.data();

  if (!Startup()) return 2;
  RunMain(false);
  // From here on, errors the hook receives are printed and fail the run.
  Hooks.errorLaunch = &ReportError;

  const std::vector<Row> rows = MakeRows(records, 1);
  const std::vector<Row> more = MakeRows(appends, 2);
  std::vector<uint32_t> picks(seeks);
  std::mt19937 random(3);
  // Each pick is an index below the number of loaded rows, so both Seeks look up names that exist.
  for (uint32_t& p : picks) p = random() % records;

  Ours ours(here);
  Lite lite(here);
  ours.Load(rows);
  lite.Load(rows);
  std::printf("%u records; times of ours and of SQLite %s\n", records, sqlite3_libversion());

  Report("index build, C(10) key", Time([&] { ours.BuildName(); }), Time([&] { lite.BuildName(); }));
  Report("index build, N(10,2) key", Time([&] { ours.BuildAmount(); }), Time([&] { lite.BuildAmount(); }));
  // After the two builds, this sets up the order list that the seeks, the scan and the appends all
  // need.
  ours.OpenBoth();
  uint64_t a = 0, b = 0;
  const double seekOurs = Time([&] { a = ours.Seeks(rows, picks); });
  const double seekLite = Time([&] { b = lite.Seeks(rows, picks); });
  // The checks stand outside the timed calls, and a mismatch is recorded without stopping the
  // later kernels.
  Check(a == b, "the seeks found different records");
  Report("random exact seeks", seekOurs, seekLite);
  const double scanOurs = Time([&] { a = ours.Scan(); });
  const double scanLite = Time([&] { b = lite.Scan(); });
  Check(a == b, "the scans read different values");
  Report("full scan in key order, both fields read", scanOurs, scanLite);
  Report("appends with two indexes (10,000 per flush)", Time([&] { ours.Appends(more, perTransaction); }),
         Time([&] { lite.Appends(more, perTransaction); }));
  // Shows that the appends reached both indexes: a quick run must end with 3,000 + 2,000 = 5,000
  // keys in each.
  Check(ours.OrderKeys(1) == lite.Count("SELECT count(*) FROM t") && ours.OrderKeys(2) == records + appends,
        "the indexes hold different numbers of keys");

  // The work areas are closed before the folder holding their files is deleted.
  CloseAllAreas();
  Terminate(0);
  std::string cleanup = "rm -rf '" + here + "'";
  // A folder that cannot be removed is only mentioned; it does not change the exit status.
  if (std::system(cleanup.c_str()) != 0) std::fprintf(stderr, "ntx_bench: %s was left behind\n", here.c_str());
  if (failed) std::printf("FAILED: the two sides disagree\n");
  return failed ? 1 : 0;
}
