// The standard library against Lua 5.4 in the same run: ASORT of numbers and of strings
// against table.sort, ASCAN against a scan loop in Lua, STRTRAN against string.gsub with a
// plain pattern, MEMOREAD against io.read("a"). Both sides get the same data; each kernel's
// best time of several runs is printed with the ratio ours / Lua (the goal is at most 1).
// Before timing, the results of both sides are compared; a disagreement ends the run with
// status 1.
//
//   library_bench [--quick] [--runs N]
//   --quick   small sizes, one run: checks that both sides agree without timing seriously
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "bench/BenchOptions.h"
#include "lang/Runtime.h"
#include "vm/Calls.h"
#include "vm/Native.h"
#include "vm/Startup.h"
#include "vm/SymbolTable.h"

using namespace xb;

namespace {

// The first three fields are element counts, the last two byte counts. The largest, 100 << 20 =
// 104,857,600, still fits an int.
struct Sizes {
  int numbers, strings, scan, textBytes, fileBytes;
};

// The seed is fixed, so each run of the program works on the same data. The blocks in main draw
// from this one sequence in turn, so adding or moving a block changes the data of those after it.
uint64_t seed = 0x9E3779B97F4A7C15ull;
uint32_t Random() {
  // The state advances modulo 2^64 by unsigned wrap-around. Shifting by 33 keeps the top 31 bits,
  // so a result is below 2^31 and fits a signed 32-bit integer too.
  seed = seed * 6364136223846793005ull + 1442695040888963407ull;
  return static_cast<uint32_t>(seed >> 33);
}

// Best time of `runs` calls of `run`, in seconds. `prepare` goes before every run and outside the
// clock, which is what lets a kernel that changes its input, such as a sort, start from fresh data
// each time.
double Seconds(const std::function<void()>& prepare, const std::function<void()>& run, int runs) {
  double best = 1e300;
  for (int r = 0; r < runs; ++r) {
    prepare();
    const auto start = std::chrono::steady_clock::now();
    run();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

// ---- our side -------------------------------------------------------------------------------

// Calls the function `name` with the given arguments; the result is in the ReturnItem.
void Call(const char* name, std::initializer_list<const Item*> arguments) {
  // The stack order is fixed: the symbol, a NIL, then the arguments from left to right. DoProc is
  // told only the number of arguments, so the two pushes before them must not be left out.
  PushSymbol(SymbolFind(name));
  PushNil();
  for (const Item* a : arguments) PushItem(*a);
  DoProc(static_cast<uint16_t>(arguments.size()));
}

// Builds a new array in the item on every call, so a sorted one from the run before is not reused.
// Values must stay below 2^31 because of the cast; the callers pass less than 1,000,000,000.
void FillNumbers(Item& array, const std::vector<uint32_t>& values) {
  Item* e = NewArray(array, static_cast<uint32_t>(values.size()), static_cast<uint32_t>(values.size()));
  for (size_t i = 0; i < values.size(); ++i) SetInteger(e[i], static_cast<int32_t>(values[i]), 10);
}

void FillStrings(Item& array, const std::vector<std::string>& values) {
  NewArray(array, static_cast<uint32_t>(values.size()), static_cast<uint32_t>(values.size()));
  // The element's address is looked up again on each pass, so the loop does not rely on a pointer
  // staying valid while NewStringCopy makes a string.
  for (size_t i = 0; i < values.size(); ++i)
    NewStringCopy(ArrayItems(array)[i], values[i].data(), static_cast<uint32_t>(values[i].size()));
}

// ---- Lua's side -----------------------------------------------------------------------------

const char kLuaKernels[] =
    "function scan(t, v) for i = 1, #t do if t[i] == v then return i end end return 0 end\n"
    "function readall(path) local f = io.open(path, 'rb') local s = f:read('a') f:close() return s end\n";

// Puts the values in the global `t`, in place of the table of the run before. Lua counts from 1,
// so values[0] becomes t[1]; the table is sized beforehand, so filling it needs no growth.
void LuaNumbers(lua_State* L, const std::vector<uint32_t>& values) {
  lua_createtable(L, static_cast<int>(values.size()), 0);
  for (size_t i = 0; i < values.size(); ++i) {
    lua_pushinteger(L, values[i]);
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
  lua_setglobal(L, "t");
}

void LuaStrings(lua_State* L, const std::vector<std::string>& values) {
  lua_createtable(L, static_cast<int>(values.size()), 0);
  for (size_t i = 0; i < values.size(); ++i) {
    lua_pushlstring(L, values[i].data(), values[i].size());
    // lua_rawseti takes the string off the stack, which leaves the table on top for the next pass.
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
  lua_setglobal(L, "t");
}

// Compiles and runs the text on each call, so a Lua time includes compiling its one-line chunk. An
// error in Lua ends the program with status 2, as there would be nothing to compare.
void LuaRun(lua_State* L, const char* code) {
  if (luaL_dostring(L, code) != LUA_OK) {
    std::fprintf(stderr, "lua: %s\n", lua_tostring(L, -1));
    std::exit(2);
  }
}

// ---- agreement ------------------------------------------------------------------------------

bool SameNumbers(lua_State* L, const Item& array) {
  // The table stays on the stack through the loop and each element is popped after its comparison,
  // so index -1 is the table again on the next pass. The loop stops at the first difference.
  lua_getglobal(L, "t");
  bool same = lua_rawlen(L, -1) == ArrayLength(array);
  for (uint32_t i = 0; same && i < ArrayLength(array); ++i) {
    lua_rawgeti(L, -1, i + 1);
    same = lua_tointeger(L, -1) == ArrayItems(array)[i].value.integer;
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  return same;
}

bool SameStrings(lua_State* L, const Item& array) {
  lua_getglobal(L, "t");
  bool same = lua_rawlen(L, -1) == ArrayLength(array);
  for (uint32_t i = 0; same && i < ArrayLength(array); ++i) {
    lua_rawgeti(L, -1, i + 1);
    size_t n;
    const char* s = lua_tolstring(L, -1, &n);
    const Item& e = ArrayItems(array)[i];
    // Lengths are compared first, so memcmp stays inside both strings. The pointer from Lua is
    // used before the pop, while the stack still keeps the string alive.
    same = n == StringLength(e) && std::memcmp(s, StringChars(e), n) == 0;
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  return same;
}

// One line of the printed table; both times are in seconds and become milliseconds only when
// printed.
struct Row {
  const char* kernel;
  double ours, lua;
  bool agree;
};

}  // namespace

int main(int argc, char** argv) {
  const bench::Options options = bench::ReadOptions(argc, argv);
  const bool quick = options.quick;
  const int runs = options.runs;
  const Sizes size = quick ? Sizes{2000, 500, 2000, 20000, 100000} : Sizes{1000000, 200000, 1000000, 10 << 20, 100 << 20};

  // The VM starts before the language layer, and the end of main stops them in the opposite order.
  if (!VmStartup()) return 1;
  LangStartup();
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  LuaRun(L, kLuaKernels);
  Item* held = ItemHold(nullptr);  // our array or text under test, alive across collections
  Item* second = ItemHold(nullptr);
  std::vector<Row> rows;

  // Numbers: random integers, both sides sort the same values.
  {
    std::vector<uint32_t> values(static_cast<size_t>(size.numbers));
    // Below 1,000,000,000, so FillNumbers can store each as a signed 32-bit integer. Duplicates
    // may occur and do no harm, as equal numbers look the same in either order.
    for (auto& v : values) v = Random() % 1000000000u;
    // ASORT leaves its result in the held array itself, so each run refills it; otherwise later
    // runs would time sorted input. The order left by the last run is what SameNumbers compares
    // with `t`.
    const double ours = Seconds([&] { FillNumbers(*held, values); }, [&] { Call("ASORT", {held}); }, runs);
    const double lua = Seconds([&] { LuaNumbers(L, values); }, [&] { LuaRun(L, "table.sort(t)"); }, runs);
    rows.push_back({"ASORT numbers", ours, lua, SameNumbers(L, *held)});
  }
  // Strings: 8 to 16 lower-case letters; the collation and byte order agree on them.
  {
    std::vector<std::string> values(static_cast<size_t>(size.strings));
    for (auto& v : values) {
      // Random() % 9 is 0 to 8, which gives lengths from 8 to 16.
      v.resize(8 + Random() % 9);
      for (auto& c : v) c = static_cast<char>('a' + Random() % 26);
    }
    const double ours = Seconds([&] { FillStrings(*held, values); }, [&] { Call("ASORT", {held}); }, runs);
    const double lua = Seconds([&] { LuaStrings(L, values); }, [&] { LuaRun(L, "table.sort(t)"); }, runs);
    rows.push_back({"ASORT strings", ours, lua, SameStrings(L, *held)});
  }
  // Scan: the value sought is the last element.
  {
    std::vector<uint32_t> values(static_cast<size_t>(size.scan));
    // The values rise by 7 and never repeat, so the last one is found only at the end and both
    // sides walk the whole array. With 1,000,000 elements it is 999,999 * 7 + 3 = 6,999,996.
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<uint32_t>(i * 7 + 3);
    FillNumbers(*held, values);
    LuaNumbers(L, values);
    SetInteger(*second, static_cast<int32_t>(values.back()), 10);
    lua_pushinteger(L, values.back());
    lua_setglobal(L, "v");
    // A scan changes nothing, so there is nothing to prepare and all runs share the same data.
    const double ours = Seconds([] {}, [&] { Call("ASCAN", {held, second}); }, runs);
    const int64_t ourPosition = ReturnItem().value.integer;
    const double lua = Seconds([] {}, [&] { LuaRun(L, "p = scan(t, v)"); }, runs);
    lua_getglobal(L, "p");
    // Positions count from 1, so the last element's position equals the number of elements.
    // Checking that as well catches both sides missing the value in the same way.
    const bool agree = lua_tointeger(L, -1) == ourPosition && ourPosition == size.scan;
    lua_pop(L, 1);
    rows.push_back({"ASCAN", ours, lua, agree});
  }
  // STRTRAN: words with "needle" every 80 bytes or so, replaced by "pin".
  {
    std::string text;
    // Each round adds twelve words of 6 or 7 bytes and the 7 bytes of "needle ", 79 to 91 in all.
    // The text ends on a whole round, so it may be slightly longer than textBytes.
    while (text.size() < static_cast<size_t>(size.textBytes)) {
      for (int w = 0; w < 12; ++w) text += "word" + std::to_string(Random() % 100) + " ";
      text += "needle ";
    }
    NewStringCopy(*held, text.data(), static_cast<uint32_t>(text.size()));
    Item find, repl, result;
    NewStringCopy(find, "needle", 6);
    NewStringCopy(repl, "pin", 3);
    Item* f = ItemHold(&find);
    Item* r = ItemHold(&repl);
    lua_pushlstring(L, text.data(), text.size());
    lua_setglobal(L, "s");
    const double ours = Seconds([] {}, [&] { Call("STRTRAN", {held, f, r}); }, runs);
    result = ReturnItem();
    // string.gsub also returns the number of replacements; assigning to one variable drops it. The
    // pattern has no special characters, so it matches literally.
    const double lua = Seconds([] {}, [&] { LuaRun(L, "r = string.gsub(s, 'needle', 'pin')"); }, runs);
    lua_getglobal(L, "r");
    size_t n;
    const char* luaResult = lua_tolstring(L, -1, &n);
    const bool agree = n == StringLength(result) && std::memcmp(luaResult, StringChars(result), n) == 0;
    lua_pop(L, 1);
    ItemRelease(f);
    ItemRelease(r);
    rows.push_back({"STRTRAN 10 MB", ours, lua, agree});
  }
  // MEMOREAD: a file in a temporary folder, read whole (warm in the page cache after the first run).
  {
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/xblibbench.XXXXXX";
    if (!mkdtemp(folder)) return 2;
    const std::string path = std::string(folder) + "/big.txt";
    {
      std::string chunk(1 << 20, 'x');
      for (size_t i = 0; i < chunk.size(); i += 64) chunk[i] = '\n';
      FILE* out = std::fopen(path.c_str(), "wb");
      // The last write is cut to what remains: 100,000 bytes take one short write, 100 << 20 take
      // 100 full chunks.
      for (int written = 0; written < size.fileBytes; written += static_cast<int>(chunk.size()))
        std::fwrite(chunk.data(), 1, std::min(chunk.size(), static_cast<size_t>(size.fileBytes - written)), out);
      std::fclose(out);
    }
    NewStringCopy(*second, path.data(), static_cast<uint32_t>(path.size()));
    const double ours = Seconds([] {}, [&] { Call("MEMOREAD", {second}); }, runs);
    const uint32_t ourLength = StringLength(ReturnItem());
    // Only the length is needed from here on, so the return item lets go of the text before Lua is
    // timed.
    SetNil(ReturnItem());
    lua_pushlstring(L, path.data(), path.size());
    lua_setglobal(L, "path");
    // The previous run's string is dropped and collected before the clock starts, so freeing it is
    // not charged to the next read.
    const double lua = Seconds([&] { LuaRun(L, "data = nil collectgarbage()"); }, [&] { LuaRun(L, "data = readall(path)"); }, runs);
    lua_getglobal(L, "data");
    // Only lengths are compared here, both with each other and with the size written.
    const bool agree = lua_rawlen(L, -1) == ourLength && ourLength == static_cast<uint32_t>(size.fileBytes);
    lua_pop(L, 1);
    LuaRun(L, "data = nil collectgarbage()");
    // The file goes first, because rmdir removes only an empty folder.
    std::remove(path.c_str());
    rmdir(folder);
    rows.push_back({quick ? "MEMOREAD" : "MEMOREAD 100 MB", ours, lua, agree});
  }

  bool allAgree = true;
  std::printf("%-16s %12s %12s %8s\n", "kernel", "ours (ms)", "lua5.4 (ms)", "ratio");
  for (const Row& row : rows) {
    std::printf("%-16s %12.2f %12.2f %8.2f%s\n", row.kernel, row.ours * 1e3, row.lua * 1e3, row.ours / row.lua,
                row.agree ? "" : "   RESULTS DIFFER");
    // A disagreement does not stop the table: its row is marked, the remaining rows are still
    // printed, and the exit status becomes 1.
    allAgree = allAgree && row.agree;
  }
  ItemRelease(second);
  ItemRelease(held);
  lua_close(L);
  LangShutdown();
  VmShutdown();
  return allAgree ? 0 : 1;
}
