// The error output: report file beside the executable plus one message box per piece.
#include "lang/error/ErrorOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/Cp1252.h"
#include "lang/console/Cursor.h"
#include "lang/error/MessageBox.h"
#include "lang/file/OfdLock.h"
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

// How the report is written, piece by piece:
// - It is opened without following a symbolic link and without waiting (a FIFO or a device
//   named "Error.txt" must not block or receive the report), and anything but a regular file
//   is refused: the piece then goes to standard error instead.
// - Each piece is written under an exclusive lock on a reserved byte far beyond any text, so
//   the pieces of programs failing at the same time never interleave, and always at the end
//   of the file (O_APPEND), so none overwrites another.
// - The first piece of a run replaces the report of an earlier run: under the lock, a file
//   last written before this run started (allowing for the coarse clock of file times) is
//   emptied first. A report written since this run started belongs to another program that
//   is failing at the same time, and is kept.
constexpr uint64_t kPieceLockOffset = 0x7FFFFFFFFFFF0000ULL;
constexpr int64_t kFileClockSlackNs = 20'000'000;  // file times can lag the real clock a tick

int64_t runStartNs = 0;        // when ConsoleInit started this run
ino_t lastWrittenInode = 0;    // the report as this process last left it: a later run of the
int64_t lastWrittenNs = -1;    // same process recognises its own earlier report

int64_t NowNs() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

int64_t ModifiedNs(const struct stat& st) {
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

// Whether the report a run finds was left by an earlier run, so its first piece replaces it.
bool FromAnEarlierRun(const struct stat& st) {
  if (st.st_size == 0) return false;
  if (st.st_ino == lastWrittenInode && ModifiedNs(st) == lastWrittenNs) return true;
  return ModifiedNs(st) < runStartNs - kFileClockSlackNs;
}

// The report file opened and locked for this piece, or -1.
int OpenReport(bool& first) {
  first = reportFresh;
  if (reportFresh) {
    reportFresh = false;
    if (!NameReport()) return -1;
  }
  if (!reportPath[0]) return -1;
  const int fd = open(reportPath, O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (first ? O_CREAT : 0),
                      0666);
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || OfdWait(fd, OfdType::Write, kPieceLockOffset, 1) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

void WriteAll(int fd, const char* bytes, size_t n) {
  while (n) {  // write errors are ignored, but a short write is continued
    const ssize_t w = write(fd, bytes, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    bytes += w;
    n -= static_cast<size_t>(w);
  }
}

// Returns false when the piece could not go to the report.
bool WriteToReport(const char* text, size_t length) {
  bool first = false;
  const int fd = OpenReport(first);
  if (fd < 0) return false;
  struct stat st {};
  if (first && fstat(fd, &st) == 0 && FromAnEarlierRun(st) && ftruncate(fd, 0) != 0) {
    // an earlier report that cannot be emptied is appended to
  }
  Cp1252ToUtf8Pieces(text, length, [fd](const char* bytes, size_t n) { WriteAll(fd, bytes, n); });
  if (fstat(fd, &st) == 0) {
    lastWrittenInode = st.st_ino;
    lastWrittenNs = ModifiedNs(st);
  }
  close(fd);  // closing the description drops its lock
  return true;
}

// A piece the report refused still reaches the user on standard error (the headless box
// stand-in writes there already).
void WriteToStandardError(const char* text, size_t length) {
  if (MessageBoxHook == &MessageBoxHeadless) return;
  Cp1252ToUtf8Pieces(text, length, [](const char* bytes, size_t n) { WriteAll(2, bytes, n); });
  if (length && text[length - 1] != '\n') WriteAll(2, "\n", 1);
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
  runStartNs = NowNs();
  CursorSet(0, 0);
  Hooks.errorOut = &ErrorOutWrite;
}

void ErrorOutWrite(const char* text, size_t length) {
  if (!WriteToReport(text, length)) WriteToStandardError(text, length);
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
