// The program's arguments and run-time switches.
#include "lang/CommandLine.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/Cp1252.h"

namespace xb {
namespace {

// The program's arguments in the run time's code page (the command line is UTF-8), and
// pointers to them in the form the calls of the main procedure take.
std::vector<std::string> argumentTexts;
std::vector<const char*> arguments;
std::vector<std::string_view> switches;  // "//" tokens without their slashes

}  // namespace

void SetCommandLine(int argc, char** argv) {
  argumentTexts.clear();
  arguments.clear();
  switches.clear();
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "//", 2) == 0) {
      switches.emplace_back(argv[i] + 2);
      continue;
    }
    const size_t length = std::strlen(argv[i]);
    std::string text(length, '\0');  // the code page form is never longer
    text.resize(Utf8ToCp1252(argv[i], length, text.data()));
    argumentTexts.push_back(std::move(text));
  }
  for (const std::string& text : argumentTexts) arguments.push_back(text.c_str());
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
