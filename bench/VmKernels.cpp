// The interpreter benchmark: five kernels written as pcode (through the test assembler, in the
// instruction sequences the compiler produces) and the same kernels as Lua 5.4 scripts, run
// side by side in one process. Prints each kernel's best time of several runs and the ratio
// ours / Lua, after checking that both computed the same result.
//
//   vm_kernels [--quick] [--runs N] [--only NAME]
//   --quick   small sizes, one run: checks the kernels without timing them seriously
//   --only    run one kernel (LOOPSUM, FIBRUN, ARRAYSUM, CONCAT, BLOCKEVAL), for profiling
#include <lua.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "vm/Calls.h"
#include "vm/HeapBox.h"
#include "vm/Native.h"
#include "vm/Startup.h"
#include "vm/SymbolTable.h"
#include "vm/testing/Assembler.h"

using namespace xb;
using xb::testing::Assembler;
using xb::testing::Label;
using xb::testing::ModuleBuilder;

namespace {

struct Sizes {
  int loop = 10000000;
  int fib = 27;
  int array = 1000000;
  int concat = 100000;
  int block = 10000000;
};

// A numeric constant as the compiler emits it: PUSHINT when it fits 16 bits, else PUSHDBL.
void PushNumber(Assembler& a, int v) {
  if (v >= -32768 && v <= 32767) a.Op(op::PUSHINT, v);
  else a.PushDbl(v, 10, 0);
}

// FOR local := 1 TO limit / body / NEXT, as compiled: POLL at the loop top, the test, the body,
// the increment and the jump back.
void ForLoop(Assembler& a, int local, int limit, int line, const std::function<void(Assembler&)>& body) {
  Label top = a.NewLabel(), done = a.NewLabel();
  a.Line(line).Op(op::ONE).Op(op::POPLOCAL, local);
  a.Bind(top).Op(op::POLL).Op(op::PUSHLOCAL, local);
  PushNumber(a, limit);
  a.Op(op::LE).Jump(op::JUMPFALSE, done);
  body(a);
  a.Line(line).Op(op::PUSHLOCAL, local).Op(op::INC).Op(op::POPLOCAL, local).Jump(op::JUMP, top);
  a.Bind(done);
}

// RETURN local n
void ReturnLocal(Assembler& a, int line, int local) {
  a.Line(line).Op(op::PUSHLOCAL, local).Op(op::POPRETVAL).Op(op::ENDPROC);
}

void BuildKernels(ModuleBuilder& m, const Sizes& n) {
  // LOOPSUM: s := 0; FOR i := 1 TO n; s += i; NEXT; RETURN s
  {
    auto& a = m.Procedure("LOOPSUM");
    a.Op(op::LINE, 0).Frame(0, 2).Line(2).Op(op::ZERO).Op(op::POPLOCAL, 1);
    ForLoop(a, 2, n.loop, 3, [](Assembler& b) {
      b.Line(4).Op(op::PUSHLOCAL, 1).Op(op::PUSHLOCAL, 2).Op(op::PLUS).Op(op::POPLOCAL, 1);
    });
    ReturnLocal(a, 6, 1);
  }
  // FIB(k): IF k < 2; RETURN k; ENDIF; RETURN FIB(k - 1) + FIB(k - 2)
  {
    auto& a = m.Procedure("FIB");
    Label recurse = a.NewLabel(), end = a.NewLabel();
    a.Op(op::LINE, 0).Frame(1, 0).Line(2).Op(op::PUSHLOCAL, 1).Op(op::PUSHINT, 2).Op(op::LT).Jump(op::JUMPFALSE, recurse);
    a.Line(3).Op(op::PUSHLOCAL, 1).Op(op::POPRETVAL).Jump(op::JUMP, end);
    a.Bind(recurse).Line(5)
        .Call("FIB", 1, [](Assembler& b) { b.Op(op::PUSHLOCAL, 1).Op(op::ONE).Op(op::MINUS); })
        .Call("FIB", 1, [](Assembler& b) { b.Op(op::PUSHLOCAL, 1).Op(op::PUSHINT, 2).Op(op::MINUS); })
        .Op(op::PLUS).Op(op::POPRETVAL).Jump(op::JUMP, end);
    a.Bind(end).Op(op::ENDPROC);
    auto& run = m.Procedure("FIBRUN");
    run.Op(op::LINE, 0).Line(2).Call("FIB", 1, [&](Assembler& b) { b.Op(op::PUSHINT, n.fib); }).Op(op::POPRETVAL).Op(op::ENDPROC);
  }
  // ARRAYSUM: LOCAL a[n]; FOR i: a[i] := i; NEXT; s := 0; FOR i: s += a[i]; NEXT; RETURN s
  {
    auto& a = m.Procedure("ARRAYSUM");
    a.Op(op::LINE, 0).Frame(0, 3).Line(2);
    PushNumber(a, n.array);
    a.Op(op::ARRAYDIM, 1).Op(op::POPLOCAL, 1);
    ForLoop(a, 2, n.array, 3, [](Assembler& b) {
      b.Line(4).Op(op::PUSHLOCAL, 2).Op(op::PUSHLOCAL, 1).Op(op::PUSHLOCAL, 2).Op(op::ARRAYPUT);
    });
    a.Line(6).Op(op::ZERO).Op(op::POPLOCAL, 3);
    ForLoop(a, 2, n.array, 7, [](Assembler& b) {
      b.Line(8).Op(op::PUSHLOCAL, 3).Op(op::PUSHLOCAL, 1).Op(op::PUSHLOCAL, 2).Op(op::ARRAYGET).Op(op::PLUS).Op(op::POPLOCAL, 3);
    });
    ReturnLocal(a, 10, 3);
  }
  // CONCAT: s := ""; FOR i: s := s + "x"; NEXT; RETURN LEN(s) (the length is read natively)
  {
    auto& a = m.Procedure("CONCAT");
    a.Op(op::LINE, 0).Frame(0, 2).Line(2).Op(op::NULLSTR).Op(op::POPLOCAL, 1);
    ForLoop(a, 2, n.concat, 3, [](Assembler& b) {
      b.Line(4).Op(op::PUSHLOCAL, 1).PushStr("x").Op(op::PLUS).Op(op::POPLOCAL, 1);
    });
    ReturnLocal(a, 6, 1);
  }
  // BLOCKEVAL: b := {|x| x + 1}; s := 0; FOR i: s := EVAL(b, s); NEXT; RETURN s
  {
    auto& a = m.Procedure("BLOCKEVAL");
    a.Op(op::LINE, 0).Frame(0, 3).Line(2)
        .Block([](Assembler& b) { b.Frame(1, 0).Op(op::PUSHLOCAL, 1).Op(op::ONE).Op(op::PLUS).Op(op::ENDBLOCK); })
        .Op(op::POPLOCAL, 1);
    a.Line(3).Op(op::ZERO).Op(op::POPLOCAL, 3);
    ForLoop(a, 2, n.block, 4, [](Assembler& b) {
      b.Line(5).Op(op::PUSHSYM, "EVAL").Op(op::PUSHLOCAL, 1).Op(op::PUSHLOCAL, 3).Op(op::EVAL, 1).Op(op::POPLOCAL, 3);
    });
    ReturnLocal(a, 7, 3);
  }
}

std::string LuaScripts(const Sizes& n) {
  char text[2048];
  std::snprintf(text, sizeof text, R"(
function LOOPSUM() local s = 0 for i = 1, %d do s = s + i end return s end
local function fib(k) if k < 2 then return k end return fib(k - 1) + fib(k - 2) end
function FIBRUN() return fib(%d) end
function ARRAYSUM()
  local a = {} for i = 1, %d do a[i] = i end
  local s = 0 for i = 1, %d do s = s + a[i] end return s
end
function CONCAT() local s = "" for i = 1, %d do s = s .. "x" end return #s end
function BLOCKEVAL() local b = function(x) return x + 1 end local s = 0 for i = 1, %d do s = b(s) end return s end
)", n.loop, n.fib, n.array, n.array, n.concat, n.block);
  return text;
}

double OurResult(const char* name) {
  PushSymbol(SymbolFind(name));
  PushNil();
  DoProc(0);
  const Item& r = ReturnItem();
  if (IsString(r)) return StringLength(r);
  return NumberAsDouble(r);
}

double LuaResult(lua_State* L, const char* name) {
  lua_getglobal(L, name);
  if (lua_pcall(L, 0, 1, 0) != LUA_OK) {
    std::fprintf(stderr, "lua: %s\n", lua_tostring(L, -1));
    std::exit(2);
  }
  const double v = lua_tonumber(L, -1);
  lua_pop(L, 1);
  return v;
}

template <typename F>
double BestSeconds(int runs, F&& f) {
  double best = 1e100;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    f();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  Sizes n;
  int runs = 5;
  const char* only = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--quick")) {
      n = Sizes{20000, 15, 5000, 2000, 20000};
      runs = 1;
    } else if (!std::strcmp(argv[i], "--only") && i + 1 < argc) {
      only = argv[++i];
    } else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: vm_kernels [--quick] [--runs N] [--only NAME]\n");
      return 2;
    }
  }

  ModuleBuilder module("KERNELS");
  BuildKernels(module, n);
  ModulesPrepend(&module.Build());
  if (!VmStartup()) return 1;

  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  const std::string scripts = LuaScripts(n);
  if (luaL_dostring(L, scripts.c_str()) != LUA_OK) {
    std::fprintf(stderr, "lua: %s\n", lua_tostring(L, -1));
    return 2;
  }

  const struct {
    const char* name;
    const char* label;
  } kernels[] = {
      {"LOOPSUM", "numeric FOR loop, sum of 10M integers"},
      {"FIBRUN", "recursive fib(27)"},
      {"ARRAYSUM", "fill and sum an array of 1M"},
      {"CONCAT", "100,000 string concatenations"},
      {"BLOCKEVAL", "code block with one parameter, 10M evaluations"},
  };
  int mismatches = 0;
  std::printf("%-50s %10s %10s %8s\n", "kernel", "ours (s)", "Lua (s)", "ratio");
  for (const auto& k : kernels) {
    if (only && std::strcmp(only, k.name) != 0) continue;
    double ours = 0, theirs = 0;
    const double ourTime = BestSeconds(runs, [&] { ours = OurResult(k.name); });
    const double luaTime = BestSeconds(runs, [&] { theirs = LuaResult(L, k.name); });
    if (ours != theirs) {
      std::fprintf(stderr, "%s: results differ (%.0f vs %.0f)\n", k.name, ours, theirs);
      ++mismatches;
    }
    std::printf("%-50s %10.4f %10.4f %8.2f\n", k.label, ourTime, luaTime, ourTime / luaTime);
  }
  lua_close(L);
  VmShutdown();
  return mismatches ? 1 : 0;
}
