// The command line of the benchmark drivers: --quick (small sizes, one run: a check that the
// kernels work, not a measurement) and --runs N (the best of N runs is reported).
#pragma once

#include <cstdlib>
#include <cstring>

namespace xb::bench {

struct Options {
  bool quick = false;
  int runs = 5;
};

inline Options ReadOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--quick")) o.quick = true;
    else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) o.runs = std::atoi(argv[++i]);
  }
  if (o.quick) o.runs = 1;
  return o;
}

}  // namespace xb::bench
