// Whether the suite runs in CI. .ci/run sets XB_CI=1: there a missing test tool (Xvfb, a window
// manager, cupsd, a reader of our files) means the machine lacks what scripts/packages installs,
// and the test must fail; on a developer's machine it is skipped, loudly. "0" or empty is unset.
#pragma once

#include <cstdlib>
#include <cstring>

namespace xb::testing {

inline bool RunByCi() {
  const char* ci = std::getenv("XB_CI");
  return ci && *ci && std::strcmp(ci, "0") != 0;
}

}  // namespace xb::testing
