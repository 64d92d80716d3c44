// The shipped program end to end on a real display: the executable started under Xvfb with a
// window manager and driven by XTest as a user would (each check box ticked, a date typed and
// copied into the calendar by the speed button, a day picked, Tab pressed, the window closed
// with the title bar's close request); its title, what the calendar shows as its options
// switch, its icon, that it uses no processor time while idle, and its exit code.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "tests/gui/X11Session.h"

#include <X11/keysym.h>

namespace xb::gui::testing {
namespace {

constexpr const char* kTitlePrefix = "Fecha seleccionada: ";

bool WaitFor(const std::function<bool()>& done, int ms = 10000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  return done();
}

class X11SampleTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (program_ > 0) {
      ::kill(program_, SIGKILL);
      ::waitpid(program_, nullptr, 0);
    }
  }
  void StartProgram() {
    program_ = ::fork();
    if (program_ == 0) {
      ::setenv("DISPLAY", x_.DisplayName().c_str(), 1);
      ::unsetenv("XB_HEADLESS");
      ::execl(XB_SAMPLE_EXECUTABLE, "monthcalendar", static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  std::string Title() {
    char* name = nullptr;
    std::string t;
    if (window_ && XFetchName(x_.Probe(), window_, &name) && name) {
      t = name;
      XFree(name);
    }
    return t;
  }
  // A point of the form's client area on the root window.
  void Click(int x, int y) {
    int ox, oy;
    x_.Origin(window_, ox, oy);
    x_.ClickAt(ox + x, oy + y);
  }
  // User plus system time of the program, in clock ticks.
  long CpuTicks() {
    std::ifstream in("/proc/" + std::to_string(program_) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));  // after the command name
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
      if (i == 14) utime = std::stol(field);
      if (i == 15) stime = std::stol(field);
    }
    return utime + stime;
  }
  std::vector<uint32_t> Calendar() { return x_.Pixels(window_, 8, 40, 230, 170); }

  X11Session x_;
  pid_t program_ = -1;
  ::Window window_ = 0;
};

TEST_F(X11SampleTest, RunsFromStartToCloseUnderAWindowManager) {
  XB_START_X11(x_, true);
  StartProgram();
  ASSERT_TRUE(WaitFor([&] { return (window_ = x_.FindWindow(kTitlePrefix)) != 0; })) << "no window titled " << kTitlePrefix;
  // The title follows the program: the calendar's first date, then today's once OnShow has
  // switched to four-digit years.
  const size_t full = std::string(kTitlePrefix).size() + 10;
  EXPECT_TRUE(WaitFor([&] { return Title().size() == full; })) << "dd/mm/yyyy: " << Title();
  EXPECT_EQ(x_.Property(window_, "_NET_WM_NAME", "UTF8_STRING"), Title());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // painted

  // The TEST icon reaches the window manager: the 32 x 32 image first, not all transparent.
  const std::vector<unsigned long> icon = x_.Cardinals(window_, "_NET_WM_ICON");
  ASSERT_GE(icon.size(), 2u + 32 * 32);
  EXPECT_EQ(icon[0], 32u);
  EXPECT_EQ(icon[1], 32u);
  EXPECT_TRUE(std::any_of(icon.begin() + 2, icon.begin() + 2 + 32 * 32, [](unsigned long p) { return (p >> 24) != 0; }));

  // Idle, the program waits in its message loop: it uses (almost) no processor time.
  const long before = CpuTicks();
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  EXPECT_LE(CpuTicks() - before, 5) << "clock ticks in an idle second: the loop polls";

  const std::vector<uint32_t> initial = Calendar();
  Click(265, 49);  // CheckBox1: ShowToday off
  ASSERT_TRUE(WaitFor([&] { return Calendar() != initial; })) << "the today line stays";
  const std::vector<uint32_t> noToday = Calendar();
  Click(265, 81);  // CheckBox2: ShowTodayMark off
  Click(265, 113);  // CheckBox3: WeekNumbers on
  ASSERT_TRUE(WaitFor([&] { return Calendar() != noToday; })) << "no week numbers";

  Click(320, 154);  // the edit box, its text selected
  x_.Type("01022003");
  Click(390, 154);  // the speed button
  ASSERT_TRUE(WaitFor([&] { return Title() == std::string(kTitlePrefix) + "01/02/2003"; })) << Title();

  Click(8 + 110, 40 + 100);  // a day of February 2003 in the grid
  ASSERT_TRUE(WaitFor([&] { return Title() != std::string(kTitlePrefix) + "01/02/2003"; })) << "no day picked";
  EXPECT_EQ(Title().rfind(kTitlePrefix, 0), 0u);
  EXPECT_EQ(Title().substr(Title().size() - 8), "/02/2003") << Title();

  x_.Key(XK_Tab);
  x_.Close(window_);
  int status = -1;
  ASSERT_TRUE(WaitFor([&] { return ::waitpid(program_, &status, WNOHANG) == program_; })) << "the program did not end";
  program_ = -1;
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace xb::gui::testing
