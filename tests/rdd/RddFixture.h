// Test fixture of the database layer: the language services and the database layer started
// over a test module, DBF and DBFNTX registered (DBFNTX the default), a temporary folder for
// the tables, and a scripted error launcher that records every driver error and answers it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lang/error/Listeners.h"
#include "rdd/Dbf.h"
#include "rdd/Registry.h"
#include "rdd/WorkAreas.h"
#include "tests/lang/LangFixture.h"
#include "tests/lang/TempFolder.h"
#include "vm/HeapBox.h"
#include "vm/Hooks.h"

namespace xb::testing {

// A driver error as the launcher saw it.
struct RaisedError {
  uint16_t subcode, gencode, oscode, flags, tries;
  std::string subsystem, filename, operation;
};

class RddTest : public LangTest {
 protected:
  void SetUp() override {
    StartLang({&module_});
    Notify(kStartEvent, 0);
    DriverRegister("DBF", 1);
    DriverRegister("DBFNTX", 1);
    DefaultDriverSet("DBFNTX");
    errors_ = &raised_;
    retries_ = 0;
    Hooks.errorLaunch = &Launch;
  }

  void TearDown() override {
    Notify(kStopEvent, 0);
    LangTest::TearDown();
  }

  // The structure array of a list of rows {name, type, length, decimals}.
  struct Row {
    const char* name;
    const char* type;
    int length, decimals;
  };
  static Item Structure(const std::vector<Row>& rows) {
    Item* held = ItemHold(nullptr);
    NewArray(*held, static_cast<uint32_t>(rows.size()), static_cast<uint32_t>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
      Item* row = ItemHold(nullptr);
      NewArray(*row, 4, 4);
      Item v;
      NewStringCopy(v, rows[i].name, static_cast<uint32_t>(std::strlen(rows[i].name)));
      ArraySet(*row, 1, v);
      NewStringCopy(v, rows[i].type, static_cast<uint32_t>(std::strlen(rows[i].type)));
      ArraySet(*row, 2, v);
      SetInteger(v, rows[i].length, 10);
      ArraySet(*row, 3, v);
      SetInteger(v, rows[i].decimals, 10);
      ArraySet(*row, 4, v);
      ArraySet(*held, static_cast<uint32_t>(i + 1), *row);
      ItemRelease(row);
    }
    return *held;  // stays held for the test
  }

  // Creates a table with the driver's Create (not left open); the Create status.
  Status Create(const std::string& name, const std::vector<Row>& rows, const char* driver = "DBF") {
    WorkArea* area = AreaNew(driver);
    EXPECT_NE(area, nullptr);
    if (!area) return kRddFailure;
    Status status = Ops(area).CreateFields(area, Structure(rows));
    OpenInfo info{};
    info.area = LowestFreeArea();
    const std::string path = Path(name);
    info.table = path.c_str();
    info.alias = "";
    if (status == kRddOk) status = Ops(area).Create(area, info);
    if (status == kRddOk) Ops(area).Close(area);
    Ops(area).Release(area);
    return status;
  }

  // Opens a table in a new area; the area (null when the open failed).
  WorkArea* Use(const std::string& name, bool shared = false, const char* alias = nullptr, bool readOnly = false,
                const char* driver = "DBF") {
    const std::string path = Path(name);
    UseArea(true, driver, path.c_str(), alias, shared ? 1 : 0, readOnly ? 1 : 0);
    return CurrentWorkArea();
  }

  std::string Path(const std::string& name) const { return folder_.Path(name); }
  std::string FileBytes(const std::string& name) const { return ReadWholeFile(Path(name)); }

  // Field values through the driver.
  static Item Get(WorkArea* area, uint16_t field) {
    Item* v = ItemHold(nullptr);
    EXPECT_EQ(FieldGetValue(area, field, *v), kRddOk);
    Item value = *v;
    return value;  // stays held
  }
  static std::string GetText(WorkArea* area, uint16_t field) { return Text(Get(area, field)); }
  static Status Put(WorkArea* area, uint16_t field, const Item& value) { return FieldPutValue(area, field, value); }

  // The errors raised so far; retries the launcher answers before it takes the default.
  std::vector<RaisedError>& Errors() { return raised_; }
  void RetryTimes(int n) { retries_ = n; }

  TempFolder folder_;
  ModuleBuilder module_{"RDDTEST"};

 private:
  static uint16_t Launch(ErrorRecord& record) {
    errors_->push_back(RaisedError{record.subcode, record.gencode, record.oscode, record.flags, record.tries,
                                   record.subsystem ? record.subsystem : "", record.filename ? record.filename : "",
                                   record.operation ? record.operation : ""});
    if (retries_ > 0 && (record.flags & kCanRetry)) {
      --retries_;
      return 1;
    }
    // The default when the error allows it, else the error block breaks out (abandoned).
    return record.flags & kCanDefault ? 0 : 0xFFFF;
  }

  std::vector<RaisedError> raised_;
  static inline std::vector<RaisedError>* errors_ = nullptr;
  static inline int retries_ = 0;
};

}  // namespace xb::testing
