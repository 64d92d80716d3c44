// The headless backend: an off-screen desktop of a fixed size. Windows live only in memory;
// nothing arrives from outside except what tests inject and what other threads post. Message
// boxes are written to standard error and answered with their default button, or by the
// answer hook a test installs.
#include <condition_variable>
#include <cstdio>
#include <mutex>

#include "win/Headless.h"
#include "win/core/Backend.h"

namespace win::core {

headless::MessageBoxAnswerer& HeadlessAnswerer() {
  static headless::MessageBoxAnswerer answerer;
  return answerer;
}

namespace {

class HeadlessBackend final : public Backend {
 public:
  HeadlessBackend(int width, int height, int dpi) : size_{width, height}, dpi_(dpi) {}

  const char* name() const override { return "headless"; }
  SIZE screenSize() const override { return size_; }
  RECT workArea() const override { return RECT{0, 0, size_.cx, size_.cy - kTaskBarHeight}; }
  int dpi() const override { return dpi_; }

  void pollEvents() override {}

  void waitEvents(int timeoutMs) override {
    std::unique_lock<std::mutex> lock(lock_);
    if (timeoutMs < 0)
      woken_.wait(lock, [&] { return wake_; });
    else
      woken_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return wake_; });
    wake_ = false;
  }

  void wake() override {
    {
      std::lock_guard<std::mutex> guard(lock_);
      wake_ = true;
    }
    woken_.notify_all();
  }

  int messageBox(const MessageBoxRequest& r) override {
    std::string buttons;
    const char* chosen = "";
    int answer = r.defaultId;
    if (auto& hook = HeadlessAnswerer()) answer = hook(r.text, r.caption, r.type, r.defaultId);
    for (const MessageBoxButton& b : r.buttons) {
      buttons += buttons.empty() ? "[" : " [";
      buttons += b.label;
      buttons += "]";
      if (b.id == answer) chosen = b.label;
    }
    std::fprintf(stderr, "-- %s --\n%s\n%s -> %s\n", r.caption.c_str(), r.text.c_str(), buttons.c_str(), chosen);
    return answer;
  }

 private:
  static constexpr int kTaskBarHeight = 30;  // the work area leaves room for a task bar
  SIZE size_;
  int dpi_;
  std::mutex lock_;
  std::condition_variable woken_;
  bool wake_ = false;
};

}  // namespace

std::unique_ptr<Backend> MakeHeadlessBackend(int width, int height, int dpi) {
  return std::make_unique<HeadlessBackend>(width, height, dpi);
}

}  // namespace win::core
