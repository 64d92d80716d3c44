// QOUT and QQOUT on standard output.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "lang/console/ConsoleOut.h"
#include "lang/error/ErrorOutput.h"
#include "tests/vm/VmFixture.h"

namespace xb {
namespace {

class ConsoleOutTest : public testing::VmTest {
 protected:
  // The order of the program's start-up: the console before the modules are registered.
  void StartConsole() {
    ConsoleInit();
    Start({});
  }

  // What the call writes to standard output.
  std::string Output(const char* name, const std::vector<std::function<void()>>& args) {
    std::fflush(stdout);
    ::testing::internal::CaptureStdout();
    Call(name, args);
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
  }
};

TEST_F(ConsoleOutTest, QoutStartsALineAndSeparatesValuesByOneBlank) {
  StartConsole();
  EXPECT_EQ(Output("QOUT", {testing::Str("Total:"), testing::Int(42), [] { PushLogical(false); }}),
            "\nTotal:         42 .F.");
  EXPECT_EQ(Output("QOUT", {}), "\n");
}

TEST_F(ConsoleOutTest, QqoutWritesWithoutALineBreakInUtf8) {
  StartConsole();
  EXPECT_EQ(Output("QQOUT", {testing::Str("\xD1" "and\xFA"), [] { PushNil(); }}), "\xC3\x91" "and\xC3\xBA NIL");
  EXPECT_EQ(Output("QQOUT", {}), "");
}

TEST_F(ConsoleOutTest, ArgumentsPassedByReferenceShowTheirValues) {
  StartConsole();
  Item target;
  SetLogical(target, true);
  EXPECT_EQ(Output("QQOUT", {[&] { SetItemRef(*PushSlot(), &target); }}), ".T.");
}

}  // namespace
}  // namespace xb
