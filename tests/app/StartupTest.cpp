// Program start-up and termination, each run in a child process (every run ends the process).
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "lang/error/ErrorOutput.h"
#include "vm/Native.h"
#include "vm/SymbolTable.h"
#include "vm/testing/Assembler.h"

namespace xb::testing {
namespace {

// SAY(v): writes its argument (a string or an integer) and a blank to standard error, which
// death tests match.
void Say() {
  if (const char* s = ParString(1)) std::fprintf(stderr, "%s ", s);
  else std::fprintf(stderr, "%d ", ParamInt(1));
  std::fflush(stderr);
}

// A deliberate processor fault. (Raised as the signal itself: a null store would be caught by
// the undefined-behaviour checker of the sanitizer build before it faults.)
void Crash() { std::raise(SIGSEGV); }

Assembler& Saying(Assembler& a, const char* text) {
  return a.Call("SAY", 1, [text](Assembler& b) { b.PushStr(text); }, op::DO);
}

// The first procedure of the first module is the main procedure, so tests declare it before
// the natives they define.
[[noreturn]] void RunProgram(std::initializer_list<ModuleBuilder*> modules, std::vector<const char*> args = {}) {
  for (ModuleBuilder* m : modules) ModulesPrepend(&m->Build());
  std::vector<char*> argv{const_cast<char*>("program")};
  for (const char* a : args) argv.push_back(const_cast<char*>(a));
  ProgramMain(static_cast<int>(argv.size()), argv.data());
}

TEST(StartupTest, ErrorlevelBecomesTheExitCode) {
  ModuleBuilder m("MAIN");
  m.Procedure("MAIN").Call("ERRORLEVEL", 1, [](Assembler& a) { a.Op(op::PUSHINT, 3); }).Op(op::POP).Op(op::ENDPROC);
  EXPECT_EXIT(RunProgram({&m}), ::testing::ExitedWithCode(3), "^$");
}

TEST(StartupTest, InitProceduresRunInThreePassesFromTheLastModule) {
  ModuleBuilder first("FIRST"), second("SECOND");
  Saying(first.Procedure("MAIN"), "main").Op(op::ENDPROC);
  Saying(first.Procedure("STATICS$", ScopeInit), "statics1").Op(op::ENDPROC);
  Saying(first.Procedure("INIT$", ScopeInit), "init1").Op(op::ENDPROC);
  Saying(first.Procedure("EXIT$", ScopeExit), "exit1").Op(op::ENDPROC);
  Saying(second.Procedure("STATICS$", ScopeInit), "statics2").Op(op::ENDPROC);
  Saying(second.Procedure("VORPINIT$", ScopeInit), "vorpinit2").Op(op::ENDPROC);
  Saying(second.Procedure("OTHER$", ScopeInit), "other2").Op(op::ENDPROC);
  Saying(second.Procedure("EXIT$", ScopeExit), "exit2").Op(op::ENDPROC);
  first.Native("SAY", &Say);
  EXPECT_EXIT(RunProgram({&first, &second}), ::testing::ExitedWithCode(0),
              "^statics2 statics1 vorpinit2 other2 init1 main exit1 exit2 $");
}

TEST(StartupTest, AppMainRunsInsteadOfTheFirstProcedure) {
  ModuleBuilder m("MAIN");
  Saying(m.Procedure("MAIN"), "main").Op(op::ENDPROC);
  Saying(m.Procedure("_APPMAIN"), "appmain").Op(op::ENDPROC);
  m.Native("SAY", &Say);
  EXPECT_EXIT(RunProgram({&m}), ::testing::ExitedWithCode(0), "^appmain $");
}

TEST(StartupTest, SwitchesAreNotPassedToTheProgram) {
  ModuleBuilder m("MAIN");
  m.Procedure("MAIN")
      .Frame(2, 0)
      .Call("SAY", 1, [](Assembler& a) { a.Op(op::PCOUNT); }, op::DO)
      .Call("SAY", 1, [](Assembler& a) { a.Op(op::PUSHLOCAL, 1); }, op::DO)
      .Call("SAY", 1, [](Assembler& a) { a.Op(op::PUSHLOCAL, 2); }, op::DO)
      .Op(op::ENDPROC);
  m.Native("SAY", &Say);
  EXPECT_EXIT(RunProgram({&m}, {"\"a b\"", "//headless", "plain"}), ::testing::ExitedWithCode(0), "^2 \"a b\" plain $");
}

// A call frame counts arguments in 16 bits: 65,535 arguments arrive whole, one more is refused
// at start-up (it used to wrap the count to 0 and call the first argument as the procedure).
TEST(StartupTest, ArgumentsBeyondWhatAFrameCountsAreRefused) {
  ModuleBuilder m("MAIN");
  m.Procedure("MAIN").Call("SAY", 1, [](Assembler& a) { a.Op(op::PCOUNT); }, op::DO).Op(op::ENDPROC);
  m.Native("SAY", &Say);
  char folder[] = "/tmp/xbargs.XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string report = std::string(folder) + "/Error.txt";
  ReportPathSet(report.c_str());
  std::vector<const char*> arguments(kMaxProgramArguments, "MAIN");
  EXPECT_EXIT(RunProgram({&m}, arguments), ::testing::ExitedWithCode(0), "^65535 $");
  arguments.push_back("MAIN");
  EXPECT_EXIT(RunProgram({&m}, arguments), ::testing::ExitedWithCode(1),
              "Demasiados argumentos en la l\xC3\xADnea de comandos; como m\xC3\xA1ximo .*65535");
  ReportPathSet(nullptr);
  std::remove(report.c_str());
  rmdir(folder);
}

TEST(StartupTest, QuitFromAnExitProcedureDoesNotRunThemAgain) {
  ModuleBuilder m("MAIN");
  m.Procedure("MAIN").Call("ERRORLEVEL", 1, [](Assembler& a) { a.Op(op::PUSHINT, 7); }).Op(op::POP).Op(op::ENDPROC);
  Saying(m.Procedure("EXIT$", ScopeExit), "exit").Call("__QUIT", 0, {}, op::DO).Op(op::ENDPROC);
  m.Native("SAY", &Say);
  EXPECT_EXIT(RunProgram({&m}), ::testing::ExitedWithCode(7), "^exit $");
}

TEST(StartupTest, AbandonedMainEndsLikeANormalOne) {
  ModuleBuilder m("MAIN");
  m.Procedure("MAIN").Call("ERRORLEVEL", 1, [](Assembler& a) { a.Op(op::PUSHINT, 4); }).Op(op::POP)
      .PushStr("gone").Op(op::BREAK).Op(op::ENDPROC);
  Saying(m.Procedure("EXIT$", ScopeExit), "exit").Op(op::ENDPROC);
  m.Native("SAY", &Say);
  EXPECT_EXIT(RunProgram({&m}), ::testing::ExitedWithCode(4), "^exit $");
}

TEST(StartupTest, ProcnameAndProclineFollowTheCallChain) {
  ModuleBuilder m("MAIN");
  m.Procedure("MAIN").Op(op::LINE, 5).Call("CREATOR", 0, {}, op::DO).Op(op::ENDPROC);
  m.Procedure("CREATOR")
      .Op(op::LINE, 10)
      .Op(op::PUSHSYM, "EVAL")
      .Block([](Assembler& b) {
        b.Op(op::LINE, 11)
            .Call("SAY", 1, [](Assembler& c) { c.Call("PROCNAME", 0); }, op::DO)
            .Call("SAY", 1, [](Assembler& c) { c.Call("PROCNAME", 1, [](Assembler& d) { d.Op(op::ONE); }); }, op::DO)
            .Call("SAY", 1, [](Assembler& c) { c.Call("PROCLINE", 1, [](Assembler& d) { d.Op(op::ONE); }); }, op::DO)
            .Call("SAY", 1, [](Assembler& c) { c.Call("PROCLINE", 1, [](Assembler& d) { d.Op(op::PUSHINT, 2); }); }, op::DO)
            .Call("SAY", 1, [](Assembler& c) { c.Call("PROCNAME", 1, [](Assembler& d) { d.Op(op::PUSHINT, 3); }); }, op::DO)
            .Op(op::NIL).Op(op::ENDBLOCK);
      })
      .Op(op::EVAL, 0).Op(op::POP).Op(op::ENDPROC);
  m.Native("SAY", &Say);
  EXPECT_EXIT(RunProgram({&m}), ::testing::ExitedWithCode(0), "^\\(b\\)CREATOR CREATOR 10 5  $");
}

TEST(StartupTest, ProcessorFaultIsReportedWithTheTrace) {
  ModuleBuilder m("MAIN");
  m.Procedure("MAIN").Op(op::LINE, 5).Call("CRASH", 0, {}, op::DO).Op(op::ENDPROC);
  m.Native("CRASH", &Crash);
  // The report goes through the error output: "Error.txt" (here in a temporary folder) and
  // the message boxes, which the headless stand-in writes to standard error.
  char folder[] = "/tmp/xbfault.XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string report = std::string(folder) + "/Error.txt";
  ReportPathSet(report.c_str());
  setenv("XB_FAULT_HANDLER", "1", 1);  // the sanitizer tree installs the handler only when asked
  EXPECT_EXIT(RunProgram({&m}), ::testing::ExitedWithCode(1),
              "General Protection Fault\\.\n.*- Llamado desde CRASH\\(0\\)\r\n- Llamado desde MAIN\\(5\\)\r\n"
              ".*Error de Protecci\xC3\xB3n General: - Llamado desde CRASH");
  ReportPathSet(nullptr);
  unsetenv("XB_FAULT_HANDLER");
  std::ifstream in(report, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, "General Protection Fault.\r\n- Llamado desde CRASH(0)\r\n- Llamado desde MAIN(5)\r\n");
  std::remove(report.c_str());
  rmdir(folder);
}

}  // namespace
}  // namespace xb::testing
