// The program's arguments and run-time switches.
#include "lang/CommandLine.h"

#include <cstring>
#include <vector>

namespace xb {
namespace {

std::vector<const char*> arguments;      // program arguments (pointers into argv)
std::vector<std::string_view> switches;  // "//" tokens without their slashes

}  // namespace

void SetCommandLine(int argc, char** argv) {
  arguments.clear();
  switches.clear();
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "//", 2) == 0) switches.emplace_back(argv[i] + 2);
    else arguments.push_back(argv[i]);
  }
}

int ProgramArgumentCount() { return static_cast<int>(arguments.size()); }
const char* const* ProgramArguments() { return arguments.data(); }

bool RuntimeSwitch(std::string_view name, std::string_view* value) {
  for (std::string_view s : switches) {
    const std::string_view head = s.substr(0, s.find(':'));
    if (head.size() != name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < name.size() && same; ++i) same = (head[i] | 0x20) == (name[i] | 0x20);
    if (!same) continue;
    if (value) *value = head.size() < s.size() ? s.substr(head.size() + 1) : std::string_view{};
    return true;
  }
  return false;
}

}  // namespace xb
