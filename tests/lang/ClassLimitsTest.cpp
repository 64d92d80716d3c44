// The class functions at the object system's limits: a class table that is full, a method
// table that is full, a variable that no longer fits. Each is refused with its BASE error
// through the error block, and the tables stay as they were.
#include <string>

#include "lang/error/ErrorObject.h"
#include "lang/object/Classes.h"
#include "tests/lang/LangFixture.h"
#include "vm/HeapBox.h"
#include "vm/Memory.h"
#include "vm/SymbolTable.h"

namespace xb::testing {
namespace {

// The error block of these tests, {|e| CATCH(e)}: CATCH keeps the last error object (held)
// and answers NIL, which takes the default.
struct Caught {
  Item* error = nullptr;
  int count = 0;
} caught;

void Catch() {
  if (!caught.error) caught.error = ItemHold(nullptr);
  *caught.error = *ParamDeref(1);
  ++caught.count;
  SetNil(ReturnItem());
}

class ClassLimitsTest : public LangTest {
 protected:
  void SetUp() override {
    caught = {};
    module_.Native("CATCH", &Catch);
    module_.Procedure("INSTALL")
        .Call("ERRORBLOCK", 1, [](Assembler& a) {
          a.Block([](Assembler& b) { b.Frame(1, 0).Call("CATCH", 1, [](Assembler& c) { c.Op(op::PUSHLOCAL, 1); }).Op(op::ENDBLOCK); });
        })
        .Op(op::POP)
        .Op(op::ENDPROC);
    StartLang({&module_});
    Call("INSTALL");
  }
  // The last error's subsystem, subcode and generic code, as the ERROR class answers them.
  struct Fields {
    std::string subsystem;
    long subcode, gencode;
  };
  static Fields Last() {
    if (!caught.error) return {"<no error>", 0, 0};
    return {Text(Send(*caught.error, "SUBSYSTEM")), NumberAsInt(Send(*caught.error, "SUBCODE")),
            NumberAsInt(Send(*caught.error, "GENCODE"))};
  }
  static std::function<void()> Names(const char* name) {
    return [name] {
      Item* array = PushSlot();
      SetNil(*array);
      NewArray(*array, 1, 1);
      ArraySetString(*array, 1, name, static_cast<uint32_t>(std::strlen(name)));
    };
  }
  // Fills the class's method table to `count` entries whose keys cannot be any real message's
  // (descending, as the table keeps them), without going through ClassAddMethod's insertion.
  static void FillMethodTable(uint16_t handle, uint16_t count) {
    ClassRecord* c = ClassGet(handle);
    MemFree(c->methods);
    c->methods = static_cast<MethodEntry*>(MemAlloc(count * sizeof(MethodEntry)));
    for (uint32_t i = 0; i < count; ++i) c->methods[i] = MethodEntry{nullptr, 0xFFFFFFFFu - i};
    c->methodCount = c->methodCapacity = count;
  }

  ModuleBuilder module_{"LIMITS"};
};

// The last handle stays free for the class ERROR, which the first error of a run creates.
TEST_F(ClassLimitsTest, TheClassTableHoldsAsManyClassesAsAHandleCanName) {
  while (ClassCount() < kMaxClasses - 1) ASSERT_NE(ClassCreate(0, SymbolFind("FILLER")), 0);
  EXPECT_EQ(ClassCreate(0, SymbolFind("ONEMORE")), 0);
  EXPECT_EQ(ClassCount(), kMaxClasses - 1);
  const Item handle = Call("__CLASSDEF", {Str("TLATE"), Int(1)});
  EXPECT_EQ(NumberAsInt(handle), 0);
  EXPECT_EQ(caught.count, 1);
  EXPECT_EQ(Last().subsystem, "BASE");
  EXPECT_EQ(Last().subcode, kSubcodeClassTableFull);
  EXPECT_EQ(Last().gencode, 31);
  EXPECT_EQ(ClassCount(), kMaxClasses);
}

TEST_F(ClassLimitsTest, AFullMethodTableRefusesTheNextMethodAndVariable) {
  const uint16_t h = ClassCreate(0, SymbolFind("TFULL"));
  FillMethodTable(h, kMaxMethods);
  EXPECT_EQ(ClassAddMethod(h, SymbolFind("GO"), nullptr), nullptr);
  Call("__CLASSMET", {Int(h), Int(1), Int(0), Str("GO"), [] { PushNil(); }});
  EXPECT_EQ(caught.count, 1);
  EXPECT_EQ(Last().subcode, kSubcodeMethodTableFull);
  EXPECT_EQ(Last().gencode, 31);
  // A variable needs two entries: one free entry is not enough, and nothing of it is added.
  FillMethodTable(h, kMaxMethods - 1);
  Call("__CLASSDAT", {Int(h), Int(0), Int(0), Names("NVALUE"), [] { PushNil(); }});
  EXPECT_EQ(caught.count, 2);
  EXPECT_EQ(Last().subcode, kSubcodeMethodTableFull);
  EXPECT_EQ(ClassGet(h)->methodCount, kMaxMethods - 1);
  EXPECT_EQ(ArrayLength(*ClassGet(h)->instanceTemplate), 0u);
}

TEST_F(ClassLimitsTest, AVariableIndexBeyondSixteenBitsIsRefused) {
  const uint16_t h = ClassCreate(0, SymbolFind("TWIDE"));
  ArrayResize(ItemBox(*ClassGet(h)->instanceTemplate), kMaxVariables);
  Call("__CLASSDAT", {Int(h), Int(0), Int(0), Names("NLAST"), [] { PushNil(); }});
  EXPECT_EQ(caught.count, 1);
  EXPECT_EQ(Last().subcode, kSubcodeMethodTableFull);
  EXPECT_EQ(ArrayLength(*ClassGet(h)->instanceTemplate), kMaxVariables);
  EXPECT_EQ(ClassFindMethod(h, SymbolFind("NLAST")), nullptr);
}

}  // namespace
}  // namespace xb::testing
