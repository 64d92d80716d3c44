// Runs the click demonstration. Switches, as the run time takes them: //headless forces the
// headless desktop; //snapshot:FILE.png saves the window after its first painting and ends.
#include <cstdio>
#include <cstring>
#include <string>

#include "win/Headless.h"
#include "win/examples/ClickDemo.h"

int main(int argc, char** argv) {
  std::string snapshot;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "//headless") == 0) win::SelectBackend(win::BackendKind::Headless);
    if (std::strncmp(argv[i], "//snapshot:", 11) == 0) snapshot = argv[i] + 11;
  }
  win::demo::DemoState state;
  win::demo::CreateDemo(&state);
  std::printf("click demo on the %s backend\n", win::BackendName());
  std::fflush(stdout);
  if (!snapshot.empty()) {
    win::headless::ProcessMessages();
    const bool ok = win::headless::SaveWindowPng(state.frame, snapshot.c_str());
    std::printf("%s %s\n", ok ? "saved" : "could not save", snapshot.c_str());
    win::ShutdownPlatform();
    return ok ? 0 : 1;
  }
  const int code = win::demo::RunDemo();
  win::ShutdownPlatform();
  return code;
}
