// The DBF driver against SQLite 3 through its C API, in the same run, on tables of the same
// columns: NAME C(20), AMOUNT N(10,2), DAY D, FLAG L, NOTE C(40).
//
//   append   N records (ours: an exclusive table; SQLite: one prepared INSERT, a transaction
//            per 10,000 rows, the library's default settings)
//   scan     the sum of AMOUNT over every record (SQLite: SELECT SUM(amount))
//   replace  AMOUNT + 1 in every record (SQLite: one UPDATE statement)
//   goto     100,000 random records, reading NAME and AMOUNT (SQLite: SELECT by rowid)
//
// Ours runs through the driver table the way the run time's natives call it. Prints each
// kernel's time, the ratio ours / SQLite, and checks that both sides computed the same sums.
//
//   dbf_bench [--quick] [--records N] [--folder DIR]
//   --quick   10,000 records: checks the kernels without timing them seriously
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "lang/Runtime.h"
#include "lang/date/Dates.h"
#include "lang/error/Listeners.h"
#include "rdd/Registry.h"
#include "rdd/WorkAreas.h"
#include "vm/HeapBox.h"
#include "vm/Native.h"
#include "vm/Stack.h"
#include "vm/Startup.h"

using namespace xb;

namespace {

// Row i takes its texts and date from entry i % kPool, so they repeat every 1024 rows: row 1030
// gets entry 6. The amount and the flag come from i itself.
constexpr int kPool = 1024;       // distinct texts of each column
constexpr int kRandomReads = 100'000;
constexpr int kRowsPerTransaction = 10'000;

struct Data {
  std::vector<std::string> names, notes, days;  // days as yyyy-mm-dd for SQLite
  std::vector<int32_t> dayNumbers;
  // Cycles through 0.00 to 999.99, so it fits a width of 10 with 2 decimals even after the replace
  // kernel adds 1. Row 123456 gives 23456 / 100.0 = 234.56.
  double Amount(int i) const { return (i % 100000) / 100.0; }
};

Data MakeData() {
  Data d;
  const int32_t first = JulianFromDmy(1, 1, 2000);
  for (int i = 0; i < kPool; ++i) {
    char text[64];
    // 7919 shares no factor with 1,000,000, so the 1024 numbers differ while jumping about: i =
    // 200 gives 1,583,800 % 1,000,000, "Customer 583800". The largest product, 1023 * 7919, still
    // fits an int. The result is 15 characters, within the 20 of NAME.
    std::snprintf(text, sizeof text, "Customer %06d", i * 7919 % 1000000);
    d.names.push_back(text);
    std::snprintf(text, sizeof text, "Note %d: delivered to the main office", i);
    d.notes.push_back(text);
    const DateParts p = DmyFromJulian(first + i * 3);
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", p.year, p.month, p.day);
    d.days.push_back(text);
    // Must be the same day as the text pushed above, since one side stores the number and the
    // other the text.
    d.dayNumbers.push_back(first + i * 3);
  }
  return d;
}

double Seconds(const std::chrono::steady_clock::time_point& start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Ends the process on failure, so code after a Check may rely on its condition.
void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "dbf_bench: %s failed\n", what);
  std::exit(1);
}

// ---- ours -------------------------------------------------------------------------------------

struct Ours {
  std::string path;
  // Belongs to one opening of the table: Open sets it anew and each kernel closes the area before
  // returning, so don't use it between kernels.
  WorkArea* area = nullptr;
  std::vector<Item*> names, notes;  // held strings of the pools

  // Called after the kernels start their clocks, so opening counts as part of each time. Failure
  // is detected by there being no current area afterwards.
  void Open() {
    UseArea(true, "DBF", path.c_str(), nullptr, 0, 0);
    area = CurrentWorkArea();
    Check(area != nullptr, "opening the table");
  }

  // Builds the field structure, creates the table and fills the string pools before the clock
  // starts. The timed part opens the table, writes the rows and closes it again. It has to be the
  // first kernel, because the others open the table it leaves behind.
  double Append(const Data& d, int records) {
    Item* structure = ItemHold(nullptr);
    const char* rows[][2] = {{"NAME", "C"}, {"AMOUNT", "N"}, {"DAY", "D"}, {"FLAG", "L"}, {"NOTE", "C"}};
    // Runs parallel to rows: entry i holds the length and decimals of field i, so AMOUNT becomes
    // the row {"AMOUNT", "N", 10, 2}. A new field needs an entry in both tables and larger counts
    // in NewArray and the loop.
    const int lengths[][2] = {{20, 0}, {10, 2}, {8, 0}, {1, 0}, {40, 0}};
    NewArray(*structure, 5, 5);
    for (int i = 0; i < 5; ++i) {
      Item* row = ItemHold(nullptr);
      NewArray(*row, 4, 4);
      Item v;
      NewStringCopy(v, rows[i][0], static_cast<uint32_t>(std::strlen(rows[i][0])));
      ArraySet(*row, 1, v);
      NewStringCopy(v, rows[i][1], 1);
      ArraySet(*row, 2, v);
      SetInteger(v, lengths[i][0]);
      ArraySet(*row, 3, v);
      SetInteger(v, lengths[i][1]);
      ArraySet(*row, 4, v);
      // Array positions start at 1, hence i + 1. The field positions passed to PutValue and
      // GetValue below start at 0.
      ArraySet(*structure, static_cast<uint32_t>(i + 1), *row);
      ItemRelease(row);
    }
    Check(TableCreate(path.c_str(), *structure, "DBF") == kRddOk, "creating the table");
    ItemRelease(structure);
    for (int i = 0; i < kPool; ++i) {
      names.push_back(ItemHold(nullptr));
      NewStringCopy(*names.back(), d.names[i].data(), static_cast<uint32_t>(d.names[i].size()));
      notes.push_back(ItemHold(nullptr));
      NewStringCopy(*notes.back(), d.notes[i].data(), static_cast<uint32_t>(d.notes[i].size()));
    }
    const auto start = std::chrono::steady_clock::now();
    Open();
    const DriverTable& t = Ops(area);
    Item amount, day, flag;
    for (int i = 0; i < records; ++i) {
      const int k = i % kPool;
      Check(t.Append(area, true) == kRddOk, "Append");
      SetDouble(amount, d.Amount(i), 10, 2);
      SetDate(day, d.dayNumbers[k]);
      // The day, the flag and the pool index follow the same formulas as the SQLite insert; change
      // both together or the tables stop holding equal data.
      SetLogical(flag, i % 3 == 0);
      t.PutValue(area, 0, *names[k]);
      t.PutValue(area, 1, amount);
      t.PutValue(area, 2, day);
      t.PutValue(area, 3, flag);
      t.PutValue(area, 4, *notes[k]);
    }
    // Closing is inside the timed part, so any work the driver leaves until then is counted.
    Check(CloseCurrentArea() == kRddOk, "closing the table");
    return Seconds(start);
  }

  // Adds up AMOUNT record by record through the driver table, where the SQLite side leaves the
  // adding to the library. An empty table is at eof straight after GoTop and gives 0.
  double Scan(double& sum) {
    const auto start = std::chrono::steady_clock::now();
    Open();
    const DriverTable& t = Ops(area);
    Item amount;
    // The loop reads value.number directly, so the item starts out as a double with the field's
    // own width and decimals.
    SetDouble(amount, 0, 10, 2);
    sum = 0;
    for (t.GoTop(area); !area->eof; t.Skip(area, 1)) {
      t.GetValue(area, 1, amount);
      sum += amount.value.number;
    }
    CloseCurrentArea();
    return Seconds(start);
  }

  double Replace() {
    const auto start = std::chrono::steady_clock::now();
    Open();
    const DriverTable& t = Ops(area);
    Item amount;
    SetDouble(amount, 0, 10, 2);
    for (t.GoTop(area); !area->eof; t.Skip(area, 1)) {
      t.GetValue(area, 1, amount);
      // Changing only the number keeps the item's type, width and decimals as they were for
      // PutValue.
      amount.value.number += 1;
      t.PutValue(area, 1, amount);
    }
    CloseCurrentArea();
    return Seconds(start);
  }

  double Random(const std::vector<uint32_t>& records, double& sum, size_t& nameBytes) {
    const auto start = std::chrono::steady_clock::now();
    Open();
    const DriverTable& t = Ops(area);
    Item* name = ItemHold(nullptr);
    NewString(*name, 20);
    Item amount;
    SetDouble(amount, 0, 10, 2);
    sum = 0;
    nameBytes = 0;
    for (uint32_t r : records) {
      t.GoTo(area, r);
      t.GetValue(area, 0, *name);
      t.GetValue(area, 1, amount);
      sum += amount.value.number;
      // "Customer " is nine characters, so index 9 is the first digit: "Customer 583800" adds 5.
      // The total is a checksum that makes both sides really read the name, not a count of bytes.
      nameBytes += StringChars(*name)[9] - '0';
    }
    ItemRelease(name);
    CloseCurrentArea();
    return Seconds(start);
  }
};

// ---- SQLite ------------------------------------------------------------------------------------

struct Lite {
  std::string path;
  sqlite3* db = nullptr;

  void Exec(const char* sql) { Check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sql); }
  // The caller must finalize the returned statement before closing db, as sqlite3_close refuses
  // while a statement is still open.
  sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_stmt* s = nullptr;
    Check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK, sql);
    return s;
  }

  double Append(const Data& d, int records) {
    // CREATE TABLE would fail on a table left from an earlier run. The result is ignored because
    // the file is normally absent.
    std::remove(path.c_str());
    const auto start = std::chrono::steady_clock::now();
    Check(sqlite3_open(path.c_str(), &db) == SQLITE_OK, "sqlite3_open");
    // With no key declared, SQLite numbers the rows 1, 2, 3 in insertion order, so rowid r is the
    // same row as record r of the DBF table. The random reads depend on that.
    Exec("CREATE TABLE t(name TEXT, amount REAL, day TEXT, flag INTEGER, note TEXT)");
    sqlite3_stmt* insert = Prepare("INSERT INTO t VALUES(?, ?, ?, ?, ?)");
    for (int i = 0; i < records; ++i) {
      // For 25,000 rows, BEGIN runs at 0, 10,000 and 20,000 and COMMIT at 9,999, 19,999 and
      // 24,999. The second half of the commit test closes the last, partly filled batch.
      if (i % kRowsPerTransaction == 0) Exec("BEGIN");
      const int k = i % kPool;
      // SQLITE_STATIC makes SQLite use the text without copying it, so the strings in d must stay
      // unchanged until the statement has run.
      sqlite3_bind_text(insert, 1, d.names[k].data(), static_cast<int>(d.names[k].size()), SQLITE_STATIC);
      sqlite3_bind_double(insert, 2, d.Amount(i));
      sqlite3_bind_text(insert, 3, d.days[k].data(), static_cast<int>(d.days[k].size()), SQLITE_STATIC);
      sqlite3_bind_int(insert, 4, i % 3 == 0);
      sqlite3_bind_text(insert, 5, d.notes[k].data(), static_cast<int>(d.notes[k].size()), SQLITE_STATIC);
      Check(sqlite3_step(insert) == SQLITE_DONE, "INSERT");
      // A statement that has run must be reset before it can be bound and stepped again.
      sqlite3_reset(insert);
      if (i % kRowsPerTransaction == kRowsPerTransaction - 1 || i == records - 1) Exec("COMMIT");
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return Seconds(start);
  }

  double Scan(double& sum) {
    const auto start = std::chrono::steady_clock::now();
    Check(sqlite3_open(path.c_str(), &db) == SQLITE_OK, "sqlite3_open");
    sqlite3_stmt* s = Prepare("SELECT SUM(amount) FROM t");
    // An aggregate without GROUP BY returns exactly one row, even for an empty table.
    Check(sqlite3_step(s) == SQLITE_ROW, "SELECT SUM");
    sum = sqlite3_column_double(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return Seconds(start);
  }

  double Replace() {
    const auto start = std::chrono::steady_clock::now();
    Check(sqlite3_open(path.c_str(), &db) == SQLITE_OK, "sqlite3_open");
    // Outside an explicit transaction the statement forms one of its own, so all rows are
    // committed together.
    Exec("UPDATE t SET amount = amount + 1");
    sqlite3_close(db);
    return Seconds(start);
  }

  double Random(const std::vector<uint32_t>& records, double& sum, size_t& nameBytes) {
    const auto start = std::chrono::steady_clock::now();
    Check(sqlite3_open(path.c_str(), &db) == SQLITE_OK, "sqlite3_open");
    sqlite3_stmt* s = Prepare("SELECT name, amount FROM t WHERE rowid = ?");
    sum = 0;
    nameBytes = 0;
    for (uint32_t r : records) {
      sqlite3_bind_int(s, 1, static_cast<int>(r));
      Check(sqlite3_step(s) == SQLITE_ROW, "SELECT by rowid");
      // The pointer is valid only until the statement is stepped, reset or finalized, so the digit
      // is read before the reset below.
      const unsigned char* name = sqlite3_column_text(s, 0);
      sum += sqlite3_column_double(s, 1);
      nameBytes += name[9] - '0';
      sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return Seconds(start);
  }
};

void Report(const char* kernel, double ours, double lite) {
  std::printf("%-8s  ours %8.3f s   sqlite %8.3f s   ratio %5.2f\n", kernel, ours, lite, ours / lite);
}

}  // namespace

int main(int argc, char** argv) {
  int records = 1'000'000;
  std::string folder = "/tmp";
  bool quick = false;
  // Options apply from left to right: --records after --quick overrides the 10,000, while --quick
  // after it sets them back. Unknown options, and a last option lacking its value, are ignored.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) {
      quick = true;
      records = 10'000;
    } else if (std::strcmp(argv[i], "--records") == 0 && i + 1 < argc) {
      records = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--folder") == 0 && i + 1 < argc) {
      folder = argv[++i];
    }
  }
  if (!VmStartup()) return 1;
  LangStartup();
  Notify(kStartEvent, 0);
  DriverRegister("DBF", 1);
  // The process id keeps runs at the same time in one folder from sharing files.
  const std::string stem = folder + "/dbf_bench_" + std::to_string(getpid());
  Ours ours{stem};
  Lite lite{stem + ".sqlite"};
  const Data data = MakeData();
  // The fixed seed gives the same picks on every run with the same options, and both sides read
  // the same list.
  std::mt19937 random(12345);
  std::vector<uint32_t> picks(quick ? 1000 : kRandomReads);
  // Records and rowids both start at 1, so picks lie in 1 to records. Duplicates may occur and are
  // simply read again.
  for (uint32_t& r : picks) r = 1 + random() % static_cast<uint32_t>(records);

  std::printf("%d records; SQLite %s with its default settings\n", records, sqlite3_libversion());
  // C++ leaves the order of the two arguments open, which does no harm because each side works on
  // its own file.
  Report("append", ours.Append(data, records), lite.Append(data, records));
  double ourSum = 0, liteSum = 0;
  const double scanOurs = ours.Scan(ourSum), scanLite = lite.Scan(liteSum);
  // Allows for rounding in long sums of doubles: 0.001 per record, or 1000 for a million records.
  Check(std::abs(ourSum - liteSum) < 1e-3 * records, "the sums of the scan agreeing");
  Report("scan", scanOurs, scanLite);
  Report("replace", ours.Replace(), lite.Replace());
  // These scans are not timed. A replace adds 1 per record, a thousand times the tolerance, so a
  // side that missed its update would show up here.
  ours.Scan(ourSum);
  lite.Scan(liteSum);
  Check(std::abs(ourSum - liteSum) < 1e-3 * records, "the sums after the replace agreeing");
  size_t ourBytes = 0, liteBytes = 0;
  const double randomOurs = ours.Random(picks, ourSum, ourBytes), randomLite = lite.Random(picks, liteSum, liteBytes);
  Check(std::abs(ourSum - liteSum) < 1e-3 * records && ourBytes == liteBytes, "the random reads agreeing");
  Report("goto", randomOurs, randomLite);

  std::remove((stem + ".dbf").c_str());
  std::remove(lite.path.c_str());
  Notify(kStopEvent, 0);
  LangShutdown();
  VmShutdown();
  return 0;
}
