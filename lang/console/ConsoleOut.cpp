// OUTERR, QOUT and QQOUT, and their module table.
#include "lang/console/ConsoleOut.h"

#include <cstdio>

#include "base/Cp1252.h"
#include "lang/text/ValueText.h"
#include "vm/NativeModule.h"
#include "vm/Native.h"

namespace xb {
namespace {

// Writes the arguments as text with `write`, one blank between two of them.
template <class Write>
void WriteArguments(Write&& write) {
  for (uint16_t n = 1; n <= ParamCount; ++n) {
    if (n > 1) write(" ", 1);
    char buffer[kValueTextBuffer];
    size_t length = 0;
    const char* text = ValueToText(*ParamDeref(n), LogicalStyle::Dotted, buffer, length);
    write(text, length);
  }
}

bool lineOpen = false;  // the last character written to standard output was not a line feed

}  // namespace

void ConsoleWrite(const char* text, size_t length) {
  Cp1252ToUtf8Pieces(text, length, [](const char* bytes, size_t n) { std::fwrite(bytes, 1, n, stdout); });
  if (length) lineOpen = text[length - 1] != '\n';
}

bool ConsoleLineOpen() { return lineOpen; }
void ConsoleLineEnded() { lineOpen = false; }

void OUTERR() {
  WriteArguments([](const char* text, size_t length) { ErrorOut(text, length); });
}

void QOUT() {
  ConsoleWrite("\n", 1);
  WriteArguments(&ConsoleWrite);
}

void QQOUT() { WriteArguments(&ConsoleWrite); }

XB_NATIVE_MODULE(ConsoleOut, {"OUTERR", &OUTERR}, {"QOUT", &QOUT}, {"QQOUT", &QQOUT});

}  // namespace xb
