/*
 * Checks classes, their method tables and message sends. The first tests build classes natively
 * and look into the class records; the later ones define POINT and POINT3 through the class
 * functions, with methods assembled as bytecode, and send messages to their instances. The
 * language must be started with its modules before a class is created. Arguments travel on the
 * evaluation stack and results come back in the return item, so objects needed across calls are
 * kept in held items and released at the end.
 */
#include <string>

#include "lang/object/Classes.h"
#include "tests/lang/LangFixture.h"
#include "vm/HeapBox.h"
#include "vm/SymbolTable.h"

namespace xb::testing {
namespace {

class ObjectSystemTest : public LangTest {
 protected:
  // Calls a function by name: symbol, NIL in the place of self, then the arguments, whose number
  // DoProc must be given. The arguments are closures so that they are pushed only after the symbol
  // and self. The result is returned by value, so a later call cannot change it.
  static Item CallFunction(const char* name, std::initializer_list<std::function<void()>> args) {
    PushSymbol(SymbolFind(name));
    PushNil();
    for (auto& push : args) push();
    DoProc(static_cast<uint16_t>(args.size()));
    return ReturnItem();
  }
  static std::function<void()> Names(std::initializer_list<const char*> names) {
    return [names] {
      // The array is built in the pushed slot itself and so becomes the argument without a further
      // copy. Array positions start at 1.
      Item* array = PushSlot();
      SetNil(*array);
      NewArray(*array, static_cast<uint32_t>(names.size()), static_cast<uint32_t>(names.size()));
      uint32_t i = 1;
      for (const char* n : names) ArraySetString(*array, i++, n, static_cast<uint32_t>(std::strlen(n)));
    };
  }
  // The Item is copied when the closure is made, not when it runs.
  static std::function<void()> Item_(const Item& it) { return [it] { PushItem(it); }; }
};

// Does nothing; the tests only need a handler whose address they can recognise.
void Marker() {}

TEST_F(ObjectSystemTest, AddingAMessageTwiceKeepsOneEntry) {
  ModuleBuilder m("M");
  StartLang({&m});
  const uint16_t h = ClassCreate(4, SymbolFind("THING"));
  auto first = [] {};
  ClassAddMethod(h, SymbolFind("GO"), first);
  // The second add replaces the handler in the existing entry, so the count stays at 1.
  ClassAddMethod(h, SymbolFind("GO"), &Marker);
  EXPECT_EQ(ClassGet(h)->methodCount, 1);
  EXPECT_EQ(ClassFindMethod(h, SymbolFind("GO"))->handler, &Marker);
}

// Two message names whose CRC-32 hashes are equal (found by search) are two messages: each
// reaches its own handler, adding one leaves the other's handler alone, and a class that has
// only one of them answers the other as an unknown message. Both orders of insertion.
TEST_F(ObjectSystemTest, MessagesWhoseHashesCollideStayApart) {
  ModuleBuilder m("M");
  StartLang({&m});
  Symbol* const first = SymbolFind("W3GKGX2HS");
  Symbol* const second = SymbolFind("YT4DO7HE");
  ASSERT_EQ(first->hash, second->hash) << "the pair must collide for this test to mean anything";
  // Static, because handlers are plain function pointers and a lambda that captures something does
  // not convert to one.
  static const char* answered = nullptr;
  const NativeFunction answerFirst = [] { answered = "first"; };
  const NativeFunction answerSecond = [] { answered = "second"; };
  const NativeFunction answerUnknown = [] { answered = "unknown"; };
  struct Order {
    Symbol* added[2];
    NativeFunction handlers[2];
  };
  const Order orders[] = {{{first, second}, {answerFirst, answerSecond}}, {{second, first}, {answerSecond, answerFirst}}};
  for (const Order& order : orders) {
    const uint16_t h = ClassCreate(4, SymbolFind("PAIR"));
    // Sends that find no method end up here, which makes a failed lookup visible as an answer.
    ClassGet(h)->unknownMessage = answerUnknown;
    Item* object = ItemHold(nullptr);
    // An object is an array tagged with a class handle; this class has no instance variables, so
    // the array is empty.
    NewArray(*object, 0, 0);
    ObjectClassSet(*object, h);

    ClassAddMethod(h, order.added[0], order.handlers[0]);
    // Cleared before each send, so an answer left from an earlier one cannot satisfy the check.
    answered = nullptr;
    // Only the other name of the pair is in the table. A lookup that compared hashes alone would
    // find it and answer with the wrong handler.
    Send(*object, SymbolName(order.added[1]));
    EXPECT_STREQ(answered, "unknown") << "only " << SymbolName(order.added[0]) << " is a message of the class";

    ClassAddMethod(h, order.added[1], order.handlers[1]);
    EXPECT_EQ(ClassGet(h)->methodCount, 2);
    EXPECT_EQ(ClassFindMethod(h, first)->handler, answerFirst);
    EXPECT_EQ(ClassFindMethod(h, second)->handler, answerSecond);
    answered = nullptr;
    Send(*object, "W3GKGX2HS");
    EXPECT_STREQ(answered, "first");
    answered = nullptr;
    Send(*object, "YT4DO7HE");
    EXPECT_STREQ(answered, "second");
    ItemRelease(object);
  }
}

TEST_F(ObjectSystemTest, FullMethodTableGrowsBy128AndStaysSorted) {
  ModuleBuilder m("M");
  StartLang({&m});
  const uint16_t h = ClassCreate(128, SymbolFind("BIG"));
  // The class starts with room for 128 methods, so the last of these 129 additions forces the
  // table to grow.
  for (int i = 0; i < 129; ++i) ClassAddMethod(h, SymbolFind(("M" + std::to_string(i)).c_str()), &Marker);
  ClassRecord* c = ClassGet(h);
  EXPECT_EQ(c->methodCapacity, 256);
  EXPECT_EQ(c->methodCount, 129);
  // Keys must be strictly descending. An insertion that broke this order could hide methods from a
  // lookup that relies on it, so all 129 names are looked up afterwards.
  for (int i = 1; i < c->methodCount; ++i) EXPECT_GT(c->methods[i - 1].key, c->methods[i].key);
  for (int i = 0; i < 129; ++i) EXPECT_NE(ClassFindMethod(h, SymbolFind(("M" + std::to_string(i)).c_str())), nullptr);
}

TEST_F(ObjectSystemTest, ClassnameAndClasshOfEveryValue) {
  ModuleBuilder m("M");
  StartLang({&m});
  const uint16_t h = ClassCreate(8, SymbolFind("TFORM"));
  Item* object = ItemHold(nullptr);
  NewArray(*object, 0, 0);
  ObjectClassSet(*object, h);
  Item memo;
  NewStringCopy(memo, "m", 1);
  // A memo is made here from a string by changing its type; it answers CHARACTER like one.
  memo.type = kMemo;
  struct Case {
    std::function<void()> push;
    const char* name;
  } cases[] = {
      {Int(5), "NUMERIC"}, {Dbl(1.5), "NUMERIC"}, {[] { PushDate(2451545); }, "DATE"},
      {[] { PushLogical(true); }, "LOGICAL"}, {Str("s"), "CHARACTER"}, {[memo] { *PushSlot() = memo; }, "CHARACTER"},
      {[] { PushNil(); }, "NIL"}, {[object] { PushItem(*object); }, "TFORM"},
  };
  // CLASSNAME is sent to plain values as well as to the object. The receiver is pushed in the
  // place of self and is not counted as an argument, hence DoSend(0).
  for (auto& c : cases) {
    PushSymbol(SymbolFind("CLASSNAME"));
    c.push();
    DoSend(0);
    EXPECT_EQ(Text(ReturnItem()), c.name);
  }
  EXPECT_EQ(Send(*object, "CLASSH").value.integer, h);
  PushSymbol(SymbolFind("CLASSH"));
  PushCString("text");
  DoSend(0);
  // A value that is not an object has class handle 0.
  EXPECT_EQ(ReturnItem().value.integer, 0);
  ItemRelease(object);
}

// Builds two classes the way compiled class functions do:
//   POINT: DATA X, Y, TAGS; METHOD SUM() (kind 1), METHOD DESCRIBE() (kind 1, calls ::SUM)
//   POINT3 FROM POINT: DATA Z; METHOD SUM() overriding, calling Super:SUM() + ::Z
class CompiledClassesTest : public ObjectSystemTest {
 protected:
  // Assembles the module, starts the language with it and then defines both classes. In the
  // methods QSELF and QSUPER push two values that are popped in reverse order: local 2 receives
  // super and local 1 self. A send to local 2 therefore starts at the superclass.
  void SetUp() override {
    // POINT:SUM(): RETURN ::X + ::Y
    module_.Procedure("POINT:SUM", ScopeStatic)
        .Frame(0, 2).Op(op::QSELF).Op(op::QSUPER).Op(op::POPLOCAL, 2).Op(op::POPLOCAL, 1)
        .Op(op::PUSHSYM, "X").Op(op::PUSHLOCAL, 1).Op(op::SEND, 0)
        .Op(op::PUSHSYM, "Y").Op(op::PUSHLOCAL, 1).Op(op::SEND, 0)
        .Op(op::PLUS).Op(op::POPRETVAL).Op(op::ENDPROC);
    // POINT3:SUM(): RETURN Super:SUM() + ::Z
    module_.Procedure("POINT3:SUM", ScopeStatic)
        .Frame(0, 2).Op(op::QSELF).Op(op::QSUPER).Op(op::POPLOCAL, 2).Op(op::POPLOCAL, 1)
        .Op(op::PUSHSYM, "SUM").Op(op::PUSHLOCAL, 2).Op(op::SEND, 0)
        .Op(op::PUSHSYM, "Z").Op(op::PUSHLOCAL, 1).Op(op::SEND, 0)
        .Op(op::PLUS).Op(op::POPRETVAL).Op(op::ENDPROC);
    // SEND(o, message): RETURN o:message, from one SEND instruction (whose cache is tested).
    module_.Procedure("SEND").Frame(2, 0).Op(op::PUSHSYM, "SUM").Op(op::POP)
        .Op(op::PUSHLOCAL, 2).Op(op::MACROSYMBOL).Op(op::PUSHLOCAL, 1).Op(op::SEND, 0).Op(op::POPRETVAL).Op(op::ENDPROC);
    // A block of this module: the module marker and implementation argument.
    module_.Procedure("MARKER").Block([](Assembler& b) { b.Op(op::NIL).Op(op::ENDBLOCK); }).Op(op::POPRETVAL).Op(op::ENDPROC);
    StartLang({&module_});
    // The block is held because the definitions below pass it again and again, while the return
    // item changes with each call.
    marker_ = ItemHold(nullptr);
    *marker_ = Call("MARKER");

    // Class and message names are given in mixed case here, yet the tests use them in upper case:
    // "Point" answers POINT.
    point_ = CallFunction("__CLASSDEF", {Str("Point"), Item_(*marker_)}).value.integer;
    CallFunction("__CLASSDAT", {Int(point_), Int(0), Int(0), Names({"X", "Y"}), Int(0)});
    // The initial value is an array, which serves as a template for the instances.
    CallFunction("__CLASSDAT", {Int(point_), Int(0), Int(0), Names({"Tags"}), Names({"a"})});
    CallFunction("__CLASSMET", {Int(point_), Int(1), Int(0), Str("Sum"), Item_(*marker_), Str("POINT:SUM")});
    CallFunction("__CLASSMET", {Int(point_), Int(0), Int(0), Str("Nothing"), [] { PushNil(); }});

    // The superclass is handed over as an instance of it. It is held across the next call and no
    // longer needed once POINT3 exists.
    Item* prototype = ItemHold(nullptr);
    *prototype = CallFunction("__CLASSOBJ", {Int(point_)});
    point3_ = CallFunction("__CLASSDEF", {Str("POINT3"), Item_(*marker_), Item_(*prototype)}).value.integer;
    ItemRelease(prototype);
    CallFunction("__CLASSDAT", {Int(point3_), Int(0), Int(0), Names({"Z"}), Int(100)});
    CallFunction("__CLASSMET", {Int(point3_), Int(1), Int(0), Str("SUM"), Item_(*marker_), Str("POINT3:SUM")});
  }

  // Creates an instance in a held item, so that it outlives the next call. The caller must release
  // it.
  Item* New(int handle) {
    Item* held = ItemHold(nullptr);
    *held = CallFunction("__CLASSOBJ", {Int(handle)});
    return held;
  }

  // A member and not a local of SetUp, since the language is given its address and runs its code
  // during the test.
  ModuleBuilder module_{"CLASSES"};
  Item* marker_ = nullptr;
  int point_ = 0, point3_ = 0;
};

TEST_F(CompiledClassesTest, InstanceVariablesAndMethods) {
  Item* p = New(point_);
  EXPECT_EQ(Text(Send(*p, "CLASSNAME")), "POINT");
  // A leading underscore makes the message an assignment: _X sets what X reads. With 3 and 4
  // stored, SUM gives 7.
  Send(*p, "_X", {Int(3)});
  EXPECT_EQ(Send(*p, "_Y", {Int(4)}).value.integer, 4);  // a setter returns its argument
  EXPECT_EQ(NumberAsInt(Send(*p, "SUM")), 7);
  EXPECT_EQ(Send(*p, "NOTHING").value.box, p->value.box);  // kind 0 without implementation: self
  ItemRelease(p);
}

TEST_F(CompiledClassesTest, EachInstanceGetsItsOwnCopyOfTemplateArrays) {
  Item* a = New(point_);
  Item* b = New(point_);
  const Item tagsA = Send(*a, "TAGS");
  const Item tagsB = Send(*b, "TAGS");
  ASSERT_EQ(tagsA.type, kArray);
  // Different boxes with equal contents: if the template were shared, a change through one
  // instance would show in the other.
  EXPECT_NE(tagsA.value.box, tagsB.value.box);
  EXPECT_EQ(Text(ArrayItems(tagsA)[0]), "a");
  ItemRelease(a);
  ItemRelease(b);
}

TEST_F(CompiledClassesTest, SuperSendFindsTheSuperclassMethodDespiteTheOverride) {
  Item* p = New(point3_);
  Send(*p, "_X", {Int(1)});
  Send(*p, "_Y", {Int(2)});
  EXPECT_EQ(Send(*p, "Z").value.integer, 100);
  // POINT's SUM gives 1 + 2 = 3 and Z adds its initial 100. If the super send looked in the
  // object's own class, SUM would call itself without end.
  EXPECT_EQ(NumberAsInt(Send(*p, "SUM")), 103);
  EXPECT_EQ(Text(Send(*p, "CLASSNAME")), "POINT3");
  // The super send leaves no trace on the object: it still counts as a POINT3.
  EXPECT_EQ(ContextClass(*p), point3_);
  ItemRelease(p);
}

TEST_F(CompiledClassesTest, HiddenMethodIsUnknownOutsideItsModule) {
  // The scope is changed in the class record itself, after the method was added as a visible one.
  ClassFindMethod(static_cast<uint16_t>(point_), SymbolFind("SUM"))->scope = kScopeHidden;
  Item* p = New(point_);
  // Sent from native code (no calling module): not visible.
  static int raised = 0;
  // Set again because a static keeps its value when the test is repeated in one process.
  raised = 0;
  Hooks.raiseNoMethod = [] {
    ++raised;
    CallStatus = kStatusAbandon;
  };
  // The class is given the same counting handler, and the hidden method must be reported exactly
  // once, just like a message that does not exist.
  ClassGet(static_cast<uint16_t>(point_))->unknownMessage = Hooks.raiseNoMethod;
  Send(*p, "SUM");
  EXPECT_EQ(raised, 1);
  ItemRelease(p);
}

// The same SEND instruction sees every change to the classes it has resolved sends for.
TEST_F(CompiledClassesTest, ASendFindsWhatChangedSinceItsLastResolution) {
  Item* p = New(point_);
  Item* q = New(point3_);
  Send(*p, "_X", {Int(3)});
  Send(*p, "_Y", {Int(4)});
  Send(*q, "_X", {Int(1)});
  Send(*q, "_Y", {Int(2)});
  // All sends go through the one SEND instruction of the SEND procedure, so what it remembered
  // from an earlier send is put to the test. The message name is an argument, so the same
  // instruction also meets different messages.
  auto send = [](const Item* object, const char* message) { return CallFunction("SEND", {Item_(*object), Str(message)}); };
  EXPECT_EQ(NumberAsInt(send(p, "SUM")), 7);
  // The repeat can use the resolution of the first send; the switch to q and back must not get the
  // method of the other class.
  EXPECT_EQ(NumberAsInt(send(p, "SUM")), 7);
  EXPECT_EQ(NumberAsInt(send(q, "SUM")), 103);  // another class at the same instruction
  EXPECT_EQ(NumberAsInt(send(p, "SUM")), 7);

  // A method replaced after the send was resolved.
  ClassAddMethod(static_cast<uint16_t>(point_), SymbolFind("SUM"), [] { RetLong(99); });
  EXPECT_EQ(NumberAsInt(send(p, "SUM")), 99);
  // 99 from the replaced method plus Z = 100. The change in POINT must also reach the send inside
  // POINT3:SUM.
  EXPECT_EQ(NumberAsInt(send(q, "SUM")), 199);  // POINT3's own method, whose Super:SUM() is the new one

  // An instance variable read by the instruction becomes a method.
  EXPECT_EQ(NumberAsInt(send(p, "X")), 3);
  ClassAddMethod(static_cast<uint16_t>(point_), SymbolFind("X"), [] { RetLong(42); });
  EXPECT_EQ(NumberAsInt(send(p, "X")), 42);
  // Messages added to the class's table (which moves its entries).
  EXPECT_EQ(NumberAsInt(send(p, "Y")), 4);
  for (int i = 0; i < 200; ++i) ClassAddMethod(static_cast<uint16_t>(point_), SymbolFind(("M" + std::to_string(i)).c_str()), &Marker);
  // A remembered position in the table would now point to another entry, but Y must still read 4.
  EXPECT_EQ(NumberAsInt(send(p, "Y")), 4);
  EXPECT_EQ(NumberAsInt(send(q, "SUM")), 199);
  ItemRelease(p);
  ItemRelease(q);
}

TEST_F(CompiledClassesTest, BadArgumentsDoNothing) {
  const uint16_t before = ClassCount();
  // A number in place of the class name gives handle 0, and no class is added.
  EXPECT_EQ(CallFunction("__CLASSDEF", {Int(1), Int(1)}).value.integer, 0);
  EXPECT_EQ(ClassCount(), before);
  // No class has handle 999, so the result is NIL and no object.
  CallFunction("__CLASSOBJ", {Int(999)});
  EXPECT_EQ(ReturnItem().type, kNil);
  const uint16_t methods = ClassGet(static_cast<uint16_t>(point_))->methodCount;
  // Kind 3 for a method and 7 as the third argument for data are refused. The unchanged method
  // count shows that neither BAD nor W left an entry.
  CallFunction("__CLASSMET", {Int(point_), Int(3), Int(0), Str("BAD"), [] { PushNil(); }});
  CallFunction("__CLASSDAT", {Int(point_), Int(0), Int(7), Names({"W"}), Int(0)});
  EXPECT_EQ(ClassGet(static_cast<uint16_t>(point_))->methodCount, methods);
}

}  // namespace
}  // namespace xb::testing
