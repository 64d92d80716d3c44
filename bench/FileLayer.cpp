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

#include "bench/BenchOptions.h"
#include "lang/file/FileIo.h"
#include "lang/file/FileLocks.h"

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
  const bench::Options options = bench::ReadOptions(argc, argv);
  const bool quick = options.quick;
  const int runs = options.runs;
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

  // A kernel function that runs op(i) for i = 0 .. count - 1.
  auto repeat = [](std::function<bool(int)> op) {
    return [op](int count) {
      bool ok = true;
      for (int i = 0; i < count; ++i) ok = op(i) && ok;
      return ok;
    };
  };
  auto recordAt = [](int i) { return kRecordBase + 1 + static_cast<uint64_t>(i % 1000); };
  auto pageAt = [](int i) { return static_cast<int64_t>(i % 1000) * 512; };
  auto lockLoop = [&](FileHandle h) {
    return repeat([=](int i) { return FileLock(h, recordAt(i), 1, false) && FileLock(h, recordAt(i), 1, true); });
  };
  auto bareLockLoop = [&](int fd, short type) {
    return repeat([=](int i) { return BareLock(fd, type, recordAt(i)) && BareLock(fd, F_UNLCK, recordAt(i)); });
  };
  const auto barePread = repeat([&](int i) { return pread(bareRw, buffer, 512, pageAt(i)) == 512; });

  const Kernel kernels[] = {
      {"record lock+unlock, writable", lockLoop(writable), bareLockLoop(bareRw, F_WRLCK)},
      {"record lock+unlock, read-only", lockLoop(readOnly), bareLockLoop(bareRo, F_RDLCK)},
      {"read 512 bytes at an offset", repeat([&](int i) { return FileReadAt(writable, pageAt(i), buffer, 512) == 512; }),
       barePread},
      {"seek+read 512 bytes",
       repeat([&](int i) { return FileSeek(writable, pageAt(i), kSeekStart) >= 0 && FileRead(writable, buffer, 512) == 512; }),
       barePread},
      {"open+close, shared",
       repeat([&](int) {
         FileHandle h = FileOpen(path.c_str(), 0x00C2);
         return h.Valid() && FileClose(h);
       }),
       repeat([&](int) {
         const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
         return fd >= 0 && close(fd) == 0;
       }),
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
