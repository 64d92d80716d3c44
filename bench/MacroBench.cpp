// Macro benchmark: compiling and running a short expression at run time, the per-record
// operation of reports and filters (&cFilter, a key expression), against what a user of an
// embedded scripting language would do instead: Lua 5.4's load and call of the same
// expression. Each figure is a Google Benchmark with items_per_second = macros per second.
//
//   macro_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstring>

#include "lang/macro/KeyExpression.h"
#include "lang/macro/MacroCompiler.h"
#include "lang/Runtime.h"
#include "vm/Interpreter.h"
#include "vm/Memory.h"
#include "vm/Memvar.h"
#include "vm/Native.h"
#include "vm/Opcodes.h"
#include "vm/Startup.h"
#include "vm/SymbolTable.h"

namespace {

using namespace xb;

constexpr char kExpression[] = "a + b * 2";
constexpr char kLuaChunk[] = "return a + b * 2";

// a = 10, b = 32 as PUBLIC variables; the expression gives 74.
void DefineVariables() {
  Item v;
  SetInteger(v, 10);
  MemvarNewPublic(SymbolFind("A"), v);
  SetInteger(v, 32);
  MemvarNewPublic(SymbolFind("B"), v);
}

int32_t Result(const Item& v) { return v.type == kDouble ? static_cast<int32_t>(v.value.number) : v.value.integer; }

// MacroCompile alone.
void MacroCompileOnly(benchmark::State& state) {
  for (auto _ : state) {
    uint16_t length = 0;
    uint8_t* pcode = MacroCompile(kExpression, sizeof kExpression - 1, false, &length);
    benchmark::DoNotOptimize(pcode);
    MemFree(pcode);
  }
  state.SetItemsProcessed(state.iterations());
}

// &cExpr: the MACROPUSH instruction on the text, compiling and running it.
void MacroPush(benchmark::State& state, const char* text) {
  Item* const base = StackTop;
  for (auto _ : state) {
    PushCString(text);
    if (OpcodeHandlers[op::MACROPUSH]() != 0 || Result(*StackTop) != 74) state.SkipWithError("wrong result");
    StackTop = base;
  }
  state.SetItemsProcessed(state.iterations());
}

// A key expression: compiled once, evaluated per record.
void KeyExpressionEvaluate(benchmark::State& state) {
  KeyExpression key;
  KeyExpressions->compile(kExpression, sizeof kExpression - 1, key);
  for (auto _ : state) {
    if (KeyExpressions->evaluate(key) != 0 || Result(ReturnItem()) != 74) state.SkipWithError("wrong result");
  }
  KeyExpressions->release(key);
  state.SetItemsProcessed(state.iterations());
}

lua_State* NewLua() {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  lua_pushinteger(L, 10);
  lua_setglobal(L, "a");
  lua_pushinteger(L, 32);
  lua_setglobal(L, "b");
  return L;
}

// Lua: load and call the chunk every time.
void LuaLoadAndCall(benchmark::State& state) {
  lua_State* L = NewLua();
  for (auto _ : state) {
    if (luaL_loadstring(L, kLuaChunk) != LUA_OK || lua_pcall(L, 0, 1, 0) != LUA_OK || lua_tointeger(L, -1) != 74)
      state.SkipWithError("wrong result");
    lua_pop(L, 1);
  }
  lua_close(L);
  state.SetItemsProcessed(state.iterations());
}

// Lua: the chunk loaded once, called every time.
void LuaCall(benchmark::State& state) {
  lua_State* L = NewLua();
  luaL_loadstring(L, kLuaChunk);
  const int function = luaL_ref(L, LUA_REGISTRYINDEX);
  for (auto _ : state) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, function);
    if (lua_pcall(L, 0, 1, 0) != LUA_OK || lua_tointeger(L, -1) != 74) state.SkipWithError("wrong result");
    lua_pop(L, 1);
  }
  lua_close(L);
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(MacroCompileOnly);
BENCHMARK_CAPTURE(MacroPush, expression, kExpression);
BENCHMARK_CAPTURE(MacroPush, expansion, "&cExpr");
BENCHMARK(KeyExpressionEvaluate);
BENCHMARK(LuaLoadAndCall);
BENCHMARK(LuaCall);

int main(int argc, char** argv) {
  VmStartup();
  LangStartup();
  DefineVariables();
  Item text;
  NewStringCopy(text, kExpression, sizeof kExpression - 1);
  MemvarNewPublic(SymbolFind("CEXPR"), text);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  LangShutdown();
  VmShutdown();
  return 0;
}
