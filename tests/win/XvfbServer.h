// A private Xvfb server for a test: started on a free display number (Xvfb picks it and
// reports it through -displayfd), stopped when the object goes away.
//
// XB_REQUIRE_XVFB(binary), in a test's SetUp: without an Xvfb binary the test skips on a
// developer's machine (ctest lists it as skipped, never as passed) and fails in CI, which
// .ci/run marks by setting XB_CI=1: there a missing Xvfb means the machine lacks what
// scripts/packages installs, and the X11 backend would go untested.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include "tests/support/CiRun.h"

#define XB_REQUIRE_XVFB(binary)                                                                \
  do {                                                                                         \
    if (!(binary).empty()) break;                                                              \
    if (::wintest::XvfbServer::requiredByCi()) FAIL() << "Xvfb is not installed (required in CI)"; \
    GTEST_SKIP() << "SKIPPED: Xvfb is not installed, the X11 backend is not tested";            \
  } while (false)

namespace wintest {

class XvfbServer {
 public:
  static bool requiredByCi() { return xb::testing::RunByCi(); }

  static std::string findBinary() {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
      const size_t end = dirs.find(':', start);
      const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
      const std::string candidate = (dir.empty() ? "." : dir) + "/Xvfb";
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return "";
  }

  // Answers the display name (":N"), or "" when the server did not come up in time.
  std::string start(const std::string& binary, const char* screen = "1024x768x24") {
    int fds[2];
    if (::pipe(fds) != 0) return "";
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      ::execl(binary.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
              "-noreset", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (::poll(&p, 1, 10000) > 0) {
      char c;
      if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    ::close(fds[0]);
    return number.empty() ? "" : ":" + number;
  }

  ~XvfbServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }

 private:
  pid_t pid_ = -1;
};

}  // namespace wintest
