// Tables and memos this run time writes, read by other programs that read DBF files
// (python3-dbf, GDAL's ogrinfo, LibreOffice), and a table with memos written by python3-dbf
// read here. Where a program is missing the test is skipped, except in CI (XB_CI set), where
// scripts/packages installs it and its absence fails.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/CiRun.h"
#include "lang/date/Dates.h"
#include "tests/rdd/RddFixture.h"

namespace xb::testing {
namespace {

// Runs a shell command; its standard output, and its exit status in *status.
std::string Shell(const std::string& command, int* status) {
  std::string out;
  // Error output is folded in, so a failing tool's message appears in the test's log. It also
  // means that a warning breaks the tests that compare the output exactly. In a chain joined by &&
  // the redirection covers only the last command.
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) {
    *status = -1;
    return out;
  }
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  // pclose gives a wait status, not an exit code. A command ended by a signal has no exit code and
  // is reported as -1, like a pipe that could not be opened.
  const int raw = pclose(pipe);
  *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

// Skips (or, in CI, fails) when `probe` does not succeed.
#define REQUIRE_TOOL(probe, what)                                             \
  do {                                                                        \
    int probeStatus = 0;                                                      \
    Shell(probe, &probeStatus);                                                 \
    if (probeStatus != 0) {                                                   \
      if (RunByCi()) FAIL() << what << " is missing (scripts/packages)";        \
      GTEST_SKIP() << what << " is not installed";                           \
    }                                                                         \
  } while (0)

// Tables, scripts and converted files are all put in the folder of the RddTest fixture, and the
// outside programs get full paths into it.
class ConsumerTest : public RddTest {
 protected:
  // customers.dbf: NAME C(20), AMOUNT N(8,2), BORN D, VIP L, NOTES M, with memos short and
  // long, one rewritten in place with a shorter text, and an empty one.
  void WriteCustomers() {
    // An ASSERT in a helper returns from the helper only; the calling test goes on and then fails
    // on the missing data too.
    ASSERT_EQ(Create("customers",
                     {{"NAME", "C", 20, 0}, {"AMOUNT", "N", 8, 2}, {"BORN", "D", 8, 0}, {"VIP", "L", 1, 0}, {"NOTES", "M", 10, 0}}),
              kRddOk);
    WorkArea* area = Use("customers");
    ASSERT_NE(area, nullptr);
    struct Row {
      const char* name;
      double amount;
      int day, month, year;
      bool vip;
      std::string notes;
    };
    // Values at the edges: 99999.99 fills all 8 places of the amount, -0.25 has a sign and no
    // whole part, and 29 February exists only in leap years. With its two end markers the 510-byte
    // memo fills one 512-byte block exactly, while the 703-byte one needs two.
    const Row rows[] = {
        {"Ana Perez", 1234.5, 17, 5, 1980, true, "short note"},
        {"Bruno", -0.25, 1, 1, 2001, false, std::string(510, 'a')},
        {"Carla Diaz", 99999.99, 29, 2, 2024, true, std::string(700, 'c') + "end"},
        {"Dario", 0, 31, 12, 1999, false, ""},
    };
    for (const Row& r : rows) {
      // The appended record becomes the current one, and the Puts below write into it. Fields are
      // numbered from 0.
      ASSERT_EQ(Ops(area).Append(area, true), kRddOk);
      Put(area, 0, S(r.name));
      Put(area, 1, D(r.amount));
      Put(area, 2, Day(JulianFromDmy(static_cast<uint16_t>(r.day), static_cast<uint16_t>(r.month), static_cast<uint16_t>(r.year))));
      Put(area, 3, L(r.vip));
      Put(area, 4, S(r.notes));
    }
    // Records are numbered from 1, so this is Bruno. A reader that does not stop at the new end
    // markers would return more than 400 bytes.
    Ops(area).GoTo(area, 2);
    Put(area, 4, S(std::string(400, 'b')));  // rewritten in place, shorter than before
    // Closed before any other program opens the files, so that what it reads is complete on disk.
    CloseCurrentArea();
  }

  std::string Script(const std::string& name, const std::string& text) {
    WriteWholeFile(Path(name), text);
    return Path(name);
  }
};

TEST_F(ConsumerTest, PythonDbfReadsOurFieldsAndMemos) {
  // The macro must stand in the test body itself, since FAIL and GTEST_SKIP return from the
  // function they are in. The full path picks the system's Python, for which the package installs
  // the module.
  REQUIRE_TOOL("/usr/bin/python3 -c 'import dbf'", "python3-dbf");
  WriteCustomers();
  // Prints each memo as its length and its first and last three characters: "short note" gives 10
  // and "shoote", and the 703-byte memo gives 703 and "cccend". That shows a wrong end without
  // printing the whole text.
  const std::string script = Script("read.py", R"(import sys, dbf
t = dbf.Table(sys.argv[1], codepage='cp1252')
t.open()
for r in t:
    notes = r.notes or ''
    print('%s|%.2f|%s|%s|%d|%s' % (r.name.rstrip(), r.amount, r.born, r.vip, len(notes), notes[:3] + notes[-3:]))
)");
  int status = 0;
  const std::string out = Shell("/usr/bin/python3 " + script + " " + Path("customers.dbf"), &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out,
            "Ana Perez|1234.50|1980-05-17|True|10|shoote\n"
            "Bruno|-0.25|2001-01-01|False|400|bbbbbb\n"
            "Carla Diaz|99999.99|2024-02-29|True|703|cccend\n"
            "Dario|0.00|1999-12-31|False|0|\n");
}

TEST_F(ConsumerTest, TableWithMemosWrittenByPythonDbfOpensHere) {
  REQUIRE_TOOL("/usr/bin/python3 -c 'import dbf'", "python3-dbf");
  const std::string script = Script("write.py", R"(import sys, datetime, dbf
t = dbf.Table(sys.argv[1], 'name C(15); qty N(6,1); when D; flag L; notes M', dbf_type='db3', codepage='cp1252')
t.open(dbf.READ_WRITE)
t.append(('Ana', 12.5, datetime.date(2023, 5, 17), True, 'first memo'))
t.append(('\u00d1and\u00fa', -3.0, None, False, 'x' * 700))
t.append(('Empty', 0, datetime.date(2000, 1, 1), True, ''))
t.close()
)");
  int status = 0;
  const std::string out = Shell("/usr/bin/python3 " + script + " " + Path("py.dbf"), &status);
  ASSERT_EQ(status, 0) << out;
  WorkArea* area = Use("py");
  ASSERT_NE(area, nullptr);
  uint32_t count = 0;
  Ops(area).RecCount(area, &count);
  ASSERT_EQ(count, 3u);
  // Character fields come back padded to their full length, here 15.
  EXPECT_EQ(GetText(area, 0), "Ana            ");
  EXPECT_DOUBLE_EQ(Get(area, 1).value.number, 12.5);
  EXPECT_EQ(Get(area, 2).value.integer, JulianFromDmy(17, 5, 2023));
  EXPECT_EQ(Get(area, 3).value.logical, 1);
  EXPECT_EQ(GetText(area, 4), "first memo");
  Ops(area).Skip(area, 1);
  // The literal is split after \xD1 because a hexadecimal escape takes every hex digit that
  // follows, and the "a" of "and" would be one. Five bytes and ten blanks make 15.
  EXPECT_EQ(GetText(area, 0), "\xD1" "and\xFA" "          ");  // code page 1252, as written
  EXPECT_DOUBLE_EQ(Get(area, 1).value.number, -3.0);
  // A blank date reads as day number 0.
  EXPECT_EQ(Get(area, 2).value.integer, 0);
  EXPECT_EQ(Get(area, 3).value.logical, 0);
  EXPECT_EQ(GetText(area, 4), std::string(700, 'x'));
  Ops(area).Skip(area, 1);
  EXPECT_EQ(GetText(area, 4), "");
  // A memo changed here is read back by the program that wrote the table.
  Put(area, 4, S("changed here"));
  // The third record is still the current one, so the script below looks at index 2. The area is
  // closed first so that the change is on disk.
  CloseCurrentArea();
  const std::string check = Script("check.py", R"(import sys, dbf
t = dbf.Table(sys.argv[1], codepage='cp1252')
t.open()
print([r.notes for r in t][2])
)");
  EXPECT_EQ(Shell("/usr/bin/python3 " + check + " " + Path("py.dbf"), &status), "changed here\n");
}

TEST_F(ConsumerTest, GdalReadsOurFields) {
  REQUIRE_TOOL("ogrinfo --version", "gdal-bin");
  WriteCustomers();
  int status = 0;
  const std::string out = Shell("ogrinfo -al -q " + Path("customers.dbf"), &status);
  ASSERT_EQ(status, 0) << out;
  // The memo column shows 1, the number of the memo's block as stored in the table, not its text.
  for (const char* line : {"NAME (String) = Ana Perez", "AMOUNT (Real) = 1234.50", "BORN (Date) = 1980/05/17",
                           "VIP (String) = T", "NAME (String) = Carla Diaz", "AMOUNT (Real) = 99999.99",
                           "AMOUNT (Real) = -0.25", "BORN (Date) = 2024/02/29", "VIP (String) = F",
                           "NOTES (String) = 1"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  // Features are numbered from 0, so the four records end at 3 and a 4 would be one too many.
  EXPECT_NE(out.find("OGRFeature(customers):3"), std::string::npos) << out;
  EXPECT_EQ(out.find("OGRFeature(customers):4"), std::string::npos) << out;
}

TEST_F(ConsumerTest, LibreOfficeConvertsOurTableWithMemos) {
  REQUIRE_TOOL("soffice --version", "LibreOffice (libreoffice-calc-nogui, libreoffice-base-drivers)");
  WriteCustomers();
  int status = 0;
  // HOME and the profile both point into the test's folder, so the run neither depends on the
  // user's own settings nor changes them.
  const std::string command = "cd " + folder_.Path() + " && HOME=" + folder_.Path() + " soffice -env:UserInstallation=file://" +
                              folder_.Path() + "/profile --headless --infilter=dBase:76 --convert-to csv --outdir " +
                              folder_.Path() + "/out " + Path("customers.dbf");
  const std::string log = Shell(command, &status);
  ASSERT_EQ(status, 0) << log;
  const std::string csv = ReadWholeFile(folder_.Path() + "/out/customers.csv");
  ASSERT_FALSE(csv.empty()) << log;
  for (const std::string& cell : {std::string("Ana Perez"), std::string("1234.5"), std::string("short note"),
                                  std::string(400, 'b'), std::string(700, 'c') + "end", std::string("Carla Diaz")})
    EXPECT_NE(csv.find(cell), std::string::npos) << cell.substr(0, 20) << "\n" << csv;
  // One b more than the memo holds must not appear, and below, 401 a's in a row could come only
  // from the old 510-byte text.
  EXPECT_EQ(csv.find(std::string(401, 'b')), std::string::npos) << "the rewritten memo read past its end";
  EXPECT_EQ(csv.find('a' + std::string(400, 'a')), std::string::npos) << "the old text of the rewritten memo";
}

}  // namespace
}  // namespace xb::testing
