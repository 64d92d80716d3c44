// xb_make_sample_resources DIR: writes the sample application's resource files into DIR
// (normally app/resources of the source tree, where they are committed).
#include <cstdio>
#include <fstream>
#include <string>

#include "app/resources/SampleResources.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: xb_make_sample_resources DIR\n");
    return 2;
  }
  for (const xb::sample::ResourceFile& f : xb::sample::SampleResourceFiles()) {
    const std::string path = std::string(argv[1]) + "/" + f.name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(f.bytes.data()), static_cast<std::streamsize>(f.bytes.size()));
    if (!out) {
      std::fprintf(stderr, "xb_make_sample_resources: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
