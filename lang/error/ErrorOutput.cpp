// The error output: report file beside the executable plus one message box per piece.
#include "lang/error/ErrorOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "base/Cp1252.h"
#include "lang/console/Cursor.h"
#include "lang/error/MessageBox.h"
#include "lang/file/OsPath.h"
#include "vm/Hooks.h"
#include "vm/Memory.h"

namespace xb {

bool WindowedOutput = false;

namespace {

constexpr char kReportName[] = "Error.txt";
constexpr char kBoxCaption[] = "Error";

char reportPath[kOsPathSize];    // built by the first piece of the run
char overridePath[kOsPathSize];  // ReportPathSet
bool reportFresh = true;

// reportPath = the override, or the executable's folder + "Error.txt".
bool NameReport() {
  reportPath[0] = 0;
  if (overridePath[0]) {
    std::memcpy(reportPath, overridePath, std::strlen(overridePath) + 1);
    return true;
  }
  const ssize_t n = readlink("/proc/self/exe", reportPath, sizeof reportPath - 1);
  if (n <= 0) return false;
  reportPath[n] = 0;
  const char* slash = std::strrchr(reportPath, '/');
  const size_t folder = slash ? static_cast<size_t>(slash - reportPath) + 1 : 0;
  if (folder + sizeof kReportName > sizeof reportPath) {
    reportPath[0] = 0;
    return false;
  }
  std::memcpy(reportPath + folder, kReportName, sizeof kReportName);
  return true;
}

// The report file opened for this piece, or -1.
int OpenReport() {
  if (reportFresh) {
    reportFresh = false;
    if (!NameReport()) return -1;
    return open(reportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  }
  if (!reportPath[0]) return -1;
  return open(reportPath, O_WRONLY | O_APPEND | O_CLOEXEC);
}

void WriteToReport(const char* text, size_t length) {
  const int fd = OpenReport();
  if (fd < 0) return;
  Cp1252ToUtf8Pieces(text, length, [fd](const char* bytes, size_t n) {
    while (n) {  // write errors are ignored, but a short write is continued
      const ssize_t w = write(fd, bytes, n);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return;
      bytes += w;
      n -= static_cast<size_t>(w);
    }
  });
  close(fd);
}

// The box needs a NUL-terminated copy. Pieces up to this size use the stack: every piece of
// the fatal paths, the fault handler's whole trace (8,192 characters) included, so reporting
// from a signal handler or after memory ran out never allocates.
constexpr size_t kBoxOnStack = 9 * 1024;

void ShowBox(const char* text, size_t length) {
  char local[kBoxOnStack];
  char* copy = length < sizeof local ? local : static_cast<char*>(MemAlloc(length + 1));
  std::memcpy(copy, text, length);
  copy[length] = 0;
  MessageBoxHook(kBoxCaption, copy, kErrorBoxStyle);
  if (copy != local) MemFree(copy);
}

}  // namespace

void ConsoleInit() {
  WindowedOutput = true;
  reportFresh = true;
  reportPath[0] = 0;
  CursorSet(0, 0);
  Hooks.errorOut = &ErrorOutWrite;
}

void ErrorOutWrite(const char* text, size_t length) {
  WriteToReport(text, length);
  if (!(length == 2 && text[0] == '\r' && text[1] == '\n')) ShowBox(text, length);
}

void ErrorOutNumber(const char* text, uint16_t number) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%u", static_cast<unsigned>(number));
  ErrorOutText(text);
  ErrorOutText(digits);
}

void ReportPathSet(const char* osPath) {
  const size_t length = osPath ? std::strlen(osPath) : 0;
  if (length >= sizeof overridePath) return;
  std::memcpy(overridePath, osPath ? osPath : "", length + 1);
}

const char* ReportPath() { return reportPath; }

}  // namespace xb
