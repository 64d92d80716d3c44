// The file layer against the bare system calls a program would otherwise make: record locks
// (writable and read-only handles), positioned reads of one record, and open/close with the
// sharing-mode claim. Prints each kernel's best time per operation of several runs and the
// ratio ours / bare, after checking that both sides succeeded every time.
//
//   file_layer [--quick] [--runs N]
//   --quick   few iterations, one run: checks the kernels without timing them seriously
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "lang/FileIo.h"
#include "lang/FileLocks.h"

using namespace xb;

namespace {

constexpr uint64_t kRecordBase = 1'000'000'000;

struct Kernel {
  const char* name;
  std::function<bool(int)> ours;  // runs n operations; true when every one succeeded
  std::function<bool(int)> bare;
  int scale = 1;                  // the kernel runs n / scale operations (slow ones)
};

bool BareLock(int fd, short type, uint64_t at) {
  struct flock f {};
  f.l_type = type;
  f.l_whence = SEEK_SET;
  f.l_start = static_cast<off_t>(at);
  f.l_len = 1;
  return fcntl(fd, F_OFD_SETLK, &f) == 0;
}

double BestNanosPerOp(const std::function<bool(int)>& run, int n, int runs, bool& ok) {
  double best = 1e300;
  for (int r = 0; r < runs; ++r) {
    const auto start = std::chrono::steady_clock::now();
    ok = run(n) && ok;
    const auto end = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double, std::nano>(end - start).count() / n);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  bool quick = false;
  int runs = 5;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--quick")) quick = true;
    else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) runs = std::atoi(argv[++i]);
  }
  if (quick) runs = 1;
  const int n = quick ? 200 : 200000;

  char folder[] = "/tmp/xbbench.XXXXXX";
  if (!mkdtemp(folder)) return 2;
  const std::string path = std::string(folder) + "/t.dbf";
  {
    FileHandle h = FileCreate(path.c_str(), 0);
    std::string data(512 * 1024, 'r');
    FileWriteLong(h, data.data(), static_cast<uint32_t>(data.size()));
    FileClose(h);
  }
  FileHandle writable = FileOpen(path.c_str(), 0x00C2);
  FileHandle readOnly = FileOpen(path.c_str(), 0x00C0);
  const int bareRw = open(path.c_str(), O_RDWR | O_CLOEXEC);
  const int bareRo = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  char buffer[512];

  auto lockLoop = [](FileHandle h) {
    return [h](int count) {
      bool ok = true;
      for (int i = 0; i < count; ++i) {
        const uint64_t at = kRecordBase + 1 + static_cast<uint64_t>(i % 1000);
        ok = FileLock(h, at, 1, false) && FileLock(h, at, 1, true) && ok;
      }
      return ok;
    };
  };
  auto bareLockLoop = [](int fd, short type) {
    return [fd, type](int count) {
      bool ok = true;
      for (int i = 0; i < count; ++i) {
        const uint64_t at = kRecordBase + 1 + static_cast<uint64_t>(i % 1000);
        ok = BareLock(fd, type, at) && BareLock(fd, F_UNLCK, at) && ok;
      }
      return ok;
    };
  };

  const Kernel kernels[] = {
      {"record lock+unlock, writable", lockLoop(writable), bareLockLoop(bareRw, F_WRLCK)},
      {"record lock+unlock, read-only", lockLoop(readOnly), bareLockLoop(bareRo, F_RDLCK)},
      {"read 512 bytes at an offset",
       [&](int count) {
         bool ok = true;
         for (int i = 0; i < count; ++i) ok = FileReadAt(writable, static_cast<int64_t>(i % 1000) * 512, buffer, 512) == 512 && ok;
         return ok;
       },
       [&](int count) {
         bool ok = true;
         for (int i = 0; i < count; ++i) ok = pread(bareRw, buffer, 512, static_cast<off_t>(i % 1000) * 512) == 512 && ok;
         return ok;
       }},
      {"seek+read 512 bytes",
       [&](int count) {
         bool ok = true;
         for (int i = 0; i < count; ++i) {
           ok = FileSeek(writable, static_cast<int64_t>(i % 1000) * 512, kSeekStart) >= 0 && FileRead(writable, buffer, 512) == 512 && ok;
         }
         return ok;
       },
       [&](int count) {
         bool ok = true;
         for (int i = 0; i < count; ++i) ok = pread(bareRw, buffer, 512, static_cast<off_t>(i % 1000) * 512) == 512 && ok;
         return ok;
       }},
      {"open+close, shared",
       [&](int count) {
         bool ok = true;
         for (int i = 0; i < count; ++i) {
           FileHandle h = FileOpen(path.c_str(), 0x00C2);
           ok = h.Valid() && FileClose(h) && ok;
         }
         return ok;
       },
       [&](int count) {
         bool ok = true;
         for (int i = 0; i < count; ++i) {
           const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
           ok = fd >= 0 && close(fd) == 0 && ok;
         }
         return ok;
       },
       10},
  };

  bool allOk = true;
  std::printf("%-34s %12s %12s %8s\n", "kernel", "ours ns/op", "bare ns/op", "ratio");
  for (const Kernel& k : kernels) {
    bool ok = true;
    const double ours = BestNanosPerOp(k.ours, n / k.scale, runs, ok);
    const double bare = BestNanosPerOp(k.bare, n / k.scale, runs, ok);
    std::printf("%-34s %12.1f %12.1f %8.2f%s\n", k.name, ours, bare, ours / bare, ok ? "" : "  FAILED");
    allOk = allOk && ok;
  }
  FileClose(writable);
  FileClose(readOnly);
  close(bareRw);
  close(bareRo);
  unlink(path.c_str());
  rmdir(folder);
  return allOk ? 0 : 1;
}
