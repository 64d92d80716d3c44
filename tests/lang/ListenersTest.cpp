/*
 * Checks that polling and Broadcast reach the listeners whose mask shares a bit with the event, in
 * the order they were added. The callbacks append to one shared vector, which SetUp empties, so
 * its contents give both who was called and when.
 */
#include <vector>

#include "lang/error/Listeners.h"
#include "tests/lang/LangFixture.h"
#include "vm/Hooks.h"

namespace xb::testing {
namespace {

std::vector<int> heard;

class ListenersTest : public LangTest {
 protected:
  void SetUp() override {
    heard.clear();
    // LOOP: three iterations of a loop whose top polls.
    auto& p = module_.Procedure("LOOP").Frame(0, 1);
    Label top = p.NewLabel(), done = p.NewLabel();
    p.Op(op::ZERO).Op(op::POPLOCAL, 1)
        .Bind(top).Op(op::POLL).Op(op::PUSHLOCAL, 1).Op(op::PUSHINT, 3).Op(op::LT).Jump(op::JUMPFALSE, done)
        .Op(op::PUSHLOCAL, 1).Op(op::INC).Op(op::POPLOCAL, 1).Jump(op::JUMP, top)
        .Bind(done).Op(op::ENDPROC);
    StartLang({&module_});
  }
  ModuleBuilder module_{"M"};
};

TEST_F(ListenersTest, PollReachesTheListenersOfThePollEventInOrder) {
  EXPECT_EQ(Hooks.poll, nullptr);  // only the collector listens: the VM's own check suffices
  ListenerAdd([](Listener&) { heard.push_back(1); }, kPollEvent);
  ListenerAdd([](Listener&) { heard.push_back(2); }, 0x0004);
  ListenerAdd([](Listener& self) { heard.push_back(static_cast<int>(self.mask)); }, kPollEvent | 0x0001);
  EXPECT_NE(Hooks.poll, nullptr);
  Call("LOOP");
  // The loop top polls four times: before each of the three iterations, and once more for the test
  // that leaves with the local at 3. Each poll adds the pair 1, 0x2001, and the listener for
  // 0x0004 stays silent.
  EXPECT_EQ(heard, (std::vector<int>{1, 0x2001, 1, 0x2001, 1, 0x2001, 1, 0x2001}));
  heard.clear();
  Broadcast(0x0004);
  EXPECT_EQ(heard, (std::vector<int>{2}));
}

TEST_F(ListenersTest, ANullCallbackOnlyMakesRoom) {
  ListenerAdd(nullptr, kPollEvent);
  EXPECT_EQ(Hooks.poll, nullptr);
  Poll();
  EXPECT_TRUE(heard.empty());
}

}  // namespace
}  // namespace xb::testing
