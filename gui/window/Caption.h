// A control's caption read for drawing or measuring: into a buffer on the native stack when
// short (every caption a form shows), into a memory block otherwise.
#pragma once

#include <cstdint>

#include "gui/base/Control.h"
#include "win/Types.h"

namespace xb::gui {

class CaptionText {
 public:
  explicit CaptionText(TControl& control);
  ~CaptionText();
  CaptionText(const CaptionText&) = delete;
  CaptionText& operator=(const CaptionText&) = delete;
  const char* data() const { return text_; }
  int size() const { return static_cast<int>(length_); }

 private:
  char small_[512];
  char* text_;
  uint32_t length_;
};

// Width and height of the caption in the control's font on a screen DC (DT_CALCRECT |
// DT_EXPANDTABS, at most the screen's width): how the auto-sized controls measure.
win::SIZE MeasureCaption(TControl& control);

}  // namespace xb::gui
