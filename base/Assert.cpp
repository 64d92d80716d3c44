// The failure path of XB_ASSERT: the message goes straight to descriptor 2 (no buffered stream
// that a broken state could have damaged), then the process aborts so that a debugger or the
// sanitizer's report shows where.
#include "base/Assert.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace xb {

void AssertionFailed(const char* condition, const char* file, int line) {
  char text[1024];
  const int n = std::snprintf(text, sizeof text, "assertion failed: %s (%s:%d)\n", condition, file, line);
  if (n > 0) {
    const size_t length = static_cast<size_t>(n) < sizeof text ? static_cast<size_t>(n) : sizeof text - 1;
    [[maybe_unused]] const ssize_t written = write(2, text, length);
  }
  std::abort();
}

}  // namespace xb
