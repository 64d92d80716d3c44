// The program's environment: GETENV (an environment variable, "" when unset), OS (the
// operating system's name and version), VERSION (the run time's name and version) and __RUN
// (a command through the system shell, which the RUN and ! commands compile to).
//
// Texts cross the edge converted: names and commands leave as UTF-8, values come back in the
// run time's code page. Running the command is __RUN's job: its text goes to the shell as
// the program wrote it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/utsname.h>

#include "base/Cp1252.h"
#include "base/Version.h"
#include "lang/builtin/NativeArgs.h"
#include "lang/console/ConsoleOut.h"
#include "vm/Memory.h"
#include "vm/NativeModule.h"

namespace xb {

using namespace native;

namespace {

// The UTF-8 form of string argument n, MemAlloc'd with a NUL; null when the string holds a
// CHR(0) (the system would see only its first part).
char* Utf8Arg(uint16_t n) {
  const Text s = TextArg(n);
  if (std::memchr(s.chars, 0, s.length)) return nullptr;
  auto* out = static_cast<char*>(MemAlloc(size_t(s.length) * kUtf8MaxPerChar + 1));
  out[Cp1252ToUtf8(s.chars, s.length, out)] = 0;
  return out;
}

// A UTF-8 text of the system as the result, in the run time's code page (never longer).
void RetSystemText(const char* text) {
  const size_t n = std::strlen(text);
  if (n > UINT32_MAX) return StringOverflowError(kSubGetenv);
  auto* converted = static_cast<char*>(MemAlloc(n + 1));
  RetString(converted, static_cast<uint32_t>(Utf8ToCp1252(text, n, converted)));
  MemFree(converted);
}

void GETENV() {
  if (!IsStringArg(1)) return ArgumentError(kSubGetenv);
  char* name = Utf8Arg(1);
  const char* value = name ? std::getenv(name) : nullptr;
  if (name) MemFree(name);
  if (!value) return NewEmptyString(ReturnItem());
  RetSystemText(value);
}

void OS() {
  struct utsname u;
  if (uname(&u) != 0) return RetCString("Linux");
  char text[sizeof u.sysname + sizeof u.release + 2];
  std::snprintf(text, sizeof text, "%s %s", u.sysname, u.release);
  RetSystemText(text);
}

void VERSION() {
  char text[64];
  std::snprintf(text, sizeof text, "%s %s", ProductName(), ProductVersion());
  RetCString(text);
}

void RUN() {
  if (!IsStringArg(1)) return ArgumentError(kSubRun);
  char* command = Utf8Arg(1);
  if (!command) return;
  std::fflush(stdout);  // the program's output so far comes before the command's
  std::fflush(stderr);
  const int status = std::system(command);
  (void)status;
  MemFree(command);
  ConsoleLineEnded();
}

}  // namespace

XB_NATIVE_MODULE(Environment, {"GETENV", &GETENV}, {"OS", &OS}, {"VERSION", &VERSION}, {"__RUN", &RUN});

}  // namespace xb
