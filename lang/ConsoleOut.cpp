// OUTERR, QOUT and QQOUT, and their module table.
#include "lang/ConsoleOut.h"

#include <array>
#include <cstdio>

#include "lang/Cp1252.h"
#include "lang/InterimValueText.h"
#include "vm/Module.h"
#include "vm/Native.h"

namespace xb {
namespace {

// Writes the arguments as text with `write`, one blank between two of them.
template <class Write>
void WriteArguments(Write&& write) {
  for (uint16_t n = 1; n <= ParamCount; ++n) {
    if (n > 1) write(" ", 1);
    char buffer[kInterimBufferSize];
    const TextPiece piece = InterimValueText(*ParamDeref(n), buffer);
    write(piece.text, piece.length);
  }
}

// Registration replaces each record's target by its Symbol, so the table is refilled from
// this template before every start-up (ConsoleModuleReset) and a run time brought up twice in
// one process (the test programs) registers real functions again.
constexpr std::array<ModuleSymbol, 4> kConsoleTemplate = {{
    {},
    {"OUTERR", ScopePublic, {}, {.function = &OUTERR}},
    {"QOUT", ScopePublic, {}, {.function = &QOUT}},
    {"QQOUT", ScopePublic, {}, {.function = &QQOUT}},
}};
std::array<ModuleSymbol, kConsoleTemplate.size()> consoleSymbols = kConsoleTemplate;
const ModuleDescriptor consoleModule = {"ConsoleOut", consoleSymbols.data(), consoleSymbols.size(), nullptr};
XB_REGISTER_MODULE(consoleModule);

}  // namespace

void ConsoleModuleReset() { consoleSymbols = kConsoleTemplate; }

void ConsoleWrite(const char* text, size_t length) {
  Cp1252ToUtf8Pieces(text, length, [](const char* bytes, size_t n) { std::fwrite(bytes, 1, n, stdout); });
}

void OUTERR() {
  WriteArguments([](const char* text, size_t length) { ErrorOut(text, length); });
}

void QOUT() {
  ConsoleWrite("\n", 1);
  WriteArguments(&ConsoleWrite);
}

void QQOUT() { WriteArguments(&ConsoleWrite); }

}  // namespace xb
