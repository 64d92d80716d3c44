// Test helper: runs a function in a forked child process that talks to the parent over two
// pipes, so tests of cross-process behaviour synchronise by messages, never by sleeping.
//
// The child starts like a separate process: every descriptor it inherited is closed, apart
// from the standard three and its pipes (an inherited descriptor would keep the parent's open
// file descriptions, and with them their locks, alive). The child sends small integers (its observations) and waits for the parent's go-ahead where
// the test needs an order; it never uses test assertions and ends with _exit, so nothing of the
// test framework runs twice. A child that dies early closes its pipe: Receive then answers -1.
#pragma once

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include <functional>

namespace xb::testing {

class ChildProcess {
 public:
  explicit ChildProcess(const std::function<void(ChildProcess&)>& body) {
    if (pipe(toChild_) != 0 || pipe(toParent_) != 0) ADD_FAILURE() << "pipe failed";
    pid_ = fork();
    if (pid_ == 0) {
      child_ = true;
      close(toChild_[1]);
      close(toParent_[0]);
      CloseInherited();
      body(*this);
      _exit(0);
    }
    if (pid_ < 0) ADD_FAILURE() << "fork failed";
    close(toChild_[0]);
    close(toParent_[1]);
  }

  ~ChildProcess() { Wait(); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Sends a value to the other side.
  void Send(int value) {
    const int fd = child_ ? toParent_[1] : toChild_[1];
    if (write(fd, &value, sizeof value) != sizeof value && !child_) ADD_FAILURE() << "pipe write failed";
  }

  // Waits for the next value from the other side; -1 when it has gone.
  int Receive() {
    const int fd = child_ ? toChild_[0] : toParent_[0];
    int value = -1;
    size_t got = 0;
    while (got < sizeof value) {
      const ssize_t n = read(fd, reinterpret_cast<char*>(&value) + got, sizeof value - got);
      if (n <= 0) return -1;
      got += static_cast<size_t>(n);
    }
    return value;
  }

  // Parent: the child's process id (to signal it).
  pid_t Pid() const { return pid_; }

  // Parent: closes its ends (the child's Receive answers -1) and waits; the exit status.
  int Wait() {
    if (child_ || pid_ <= 0) return -1;
    close(toChild_[1]);
    close(toParent_[0]);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  void CloseInherited() {
    std::vector<int> inherited;
    if (DIR* dir = opendir("/proc/self/fd")) {
      while (dirent* entry = readdir(dir)) {
        const int fd = std::atoi(entry->d_name);
        if (fd > 2 && fd != dirfd(dir) && fd != toChild_[0] && fd != toParent_[1]) inherited.push_back(fd);
      }
      closedir(dir);
    }
    for (int fd : inherited) close(fd);
  }

  int toChild_[2] = {-1, -1};
  int toParent_[2] = {-1, -1};
  pid_t pid_ = 0;
  bool child_ = false;
};

}  // namespace xb::testing
