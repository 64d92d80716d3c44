// Demonstration program run by scripts/run until the sample application exists: assembles a
// small pcode program (a recursive FIB and a loop printing its values), runs it on the
// virtual machine and prints the results.
#include <cstdio>

#include "vm/Native.h"
#include "vm/Startup.h"
#include "vm/SymbolTable.h"
#include "vm/testing/Assembler.h"

using namespace xb;
using xb::testing::Assembler;
using xb::testing::Label;
using xb::testing::ModuleBuilder;

namespace {

// SHOW(n, v): prints "fib(n) = v".
void Show() { std::printf("fib(%d) = %d\n", ParamInt(1), ParamInt(2)); }

void Build(ModuleBuilder& m) {
  // MAIN: FOR i := 1 TO 20; SHOW(i, FIB(i)); NEXT
  auto& main = m.Procedure("MAIN");
  Label top = main.NewLabel(), done = main.NewLabel();
  main.Op(op::LINE, 0).Frame(0, 1).Line(2).Op(op::ONE).Op(op::POPLOCAL, 1);
  main.Bind(top).Op(op::POLL).Op(op::PUSHLOCAL, 1).Op(op::PUSHINT, 20).Op(op::LE).Jump(op::JUMPFALSE, done);
  main.Line(3).Call("SHOW", 2, [](Assembler& a) {
    a.Op(op::PUSHLOCAL, 1).Call("FIB", 1, [](Assembler& b) { b.Op(op::PUSHLOCAL, 1); });
  }, op::DO);
  main.Op(op::PUSHLOCAL, 1).Op(op::INC).Op(op::POPLOCAL, 1).Jump(op::JUMP, top);
  main.Bind(done).Op(op::ENDPROC);

  // FIB(n): IF n < 2; RETURN n; ENDIF; RETURN FIB(n - 1) + FIB(n - 2)
  auto& fib = m.Procedure("FIB");
  Label recurse = fib.NewLabel(), end = fib.NewLabel();
  fib.Op(op::LINE, 0).Frame(1, 0).Line(8).Op(op::PUSHLOCAL, 1).Op(op::PUSHINT, 2).Op(op::LT).Jump(op::JUMPFALSE, recurse);
  fib.Line(9).Op(op::PUSHLOCAL, 1).Op(op::POPRETVAL).Jump(op::JUMP, end);
  fib.Bind(recurse).Line(11)
      .Call("FIB", 1, [](Assembler& a) { a.Op(op::PUSHLOCAL, 1).Op(op::ONE).Op(op::MINUS); })
      .Call("FIB", 1, [](Assembler& a) { a.Op(op::PUSHLOCAL, 1).Op(op::PUSHINT, 2).Op(op::MINUS); })
      .Op(op::PLUS).Op(op::POPRETVAL).Jump(op::JUMP, end);
  fib.Bind(end).Op(op::ENDPROC);

  m.Native("SHOW", &Show);
}

}  // namespace

int main(int argc, char** argv) {
  ModuleBuilder module("DEMO");
  Build(module);
  ModulesPrepend(&module.Build());
  if (!VmStartup()) return 1;
  std::printf("xBase run time demonstration (the month-calendar sample is not built yet)\n");
  CallLikeMain(MainProcedure(), argc - 1, argv + 1);
  VmShutdown();
  return 0;
}
