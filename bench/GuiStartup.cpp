// Start-up to the first painted frame: the sample program and a form of 20 controls, ours
// next to GTK 3 programs showing equivalent forms, in the same run on one private Xvfb
// display; ours also without a display (the headless backend, where the program ends once its
// form is painted). A frame counts as painted when the window shows at least 8 colours (its
// background alone is one; text and controls bring the others). Prints the best of several
// starts in milliseconds and the ratios ours / GTK.
//
//   build/bench/gui_startup [--quick]
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/win/XvfbServer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using Clock = std::chrono::steady_clock;

pid_t Launch(const std::vector<std::string>& command, const std::string& display) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (display.empty()) ::unsetenv("DISPLAY");
    else ::setenv("DISPLAY", display.c_str(), 1);
    ::unsetenv("XB_HEADLESS");
    std::vector<char*> argv;
    for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int null = ::open("/dev/null", 1);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

::Window Titled(Display* d, const std::string& prefix, ::Window under) {
  ::Window root, parent, *children = nullptr;
  unsigned n = 0;
  ::Window found = 0;
  if (XQueryTree(d, under, &root, &parent, &children, &n)) {
    for (unsigned i = 0; i < n && !found; ++i) {
      char* name = nullptr;
      if (XFetchName(d, children[i], &name) && name) {
        if (std::string(name).rfind(prefix, 0) == 0) found = children[i];
        XFree(name);
      }
      if (!found) found = Titled(d, prefix, children[i]);
    }
    if (children) XFree(children);
  }
  return found;
}

bool Painted(Display* d, ::Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) return false;
  XImage* image = XGetImage(d, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  if (!image) return false;
  std::set<unsigned long> colours;
  for (int y = 0; y < a.height && colours.size() < 8; y += 2)
    for (int x = 0; x < a.width && colours.size() < 8; x += 2) colours.insert(XGetPixel(image, x, y));
  XDestroyImage(image);
  return colours.size() >= 8;
}

// Milliseconds from the start of the process to its window's first painted frame.
double ToFirstFrame(const std::vector<std::string>& command, const std::string& display, Display* probe,
                    const std::string& title) {
  const auto start = Clock::now();
  const pid_t pid = Launch(command, display);
  double ms = -1;
  while (std::chrono::duration<double>(Clock::now() - start).count() < 20) {
    const ::Window w = Titled(probe, title, DefaultRootWindow(probe));
    if (w && Painted(probe, w)) {
      ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return ms;
}

// Milliseconds from the start of a headless program to its end (it ends once painted).
double ToEnd(const std::vector<std::string>& command) {
  const auto start = Clock::now();
  const pid_t pid = Launch(command, "");
  int status = 0;
  ::waitpid(pid, &status, 0);
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

template <class Run>
double Best(Run run, int runs) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    const double ms = run();
    if (ms >= 0 && ms < best) best = ms;
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  const int runs = quick ? 1 : 7;
  wintest::XvfbServer server;
  const std::string xvfb = wintest::XvfbServer::findBinary();
  const std::string display = xvfb.empty() ? "" : server.start(xvfb);
  Display* probe = display.empty() ? nullptr : XOpenDisplay(display.c_str());
  if (!probe) {
    std::fputs("gui_startup: Xvfb is needed\n", stderr);
    return 1;
  }
  struct Form {
    const char* what;
    std::vector<std::string> ours;
    std::string gtkArgument;
    std::string title;
  };
  const Form forms[] = {
      {"the sample program", {XB_SAMPLE_EXECUTABLE}, "sample", "Fecha seleccionada: "},
      {"a form of 20 controls", {XB_FORM20_EXECUTABLE}, "form20", "Veinte controles"},
  };
  std::printf("%-44s %12s %12s %12s   %s\n", "start-up to the first painted frame", "ours Xvfb", "ours headless",
              "GTK 3 Xvfb", "ratios");
  for (const Form& f : forms) {
    const double gtk = Best([&] { return ToFirstFrame({XB_GTK_FORMS, f.gtkArgument}, display, probe, f.title); }, runs);
    const double ours = Best([&] { return ToFirstFrame(f.ours, display, probe, f.title); }, runs);
    std::vector<std::string> headless = f.ours;
    headless.push_back("//headless");
    const double oursHeadless = Best([&] { return ToEnd(headless); }, runs);
    std::printf("%-44s %9.1f ms %9.1f ms %9.1f ms   Xvfb %.2f, headless %.2f\n", f.what, ours, oursHeadless, gtk,
                ours / gtk, oursHeadless / gtk);
  }
  XCloseDisplay(probe);
  return 0;
}
