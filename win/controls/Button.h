// The "Button" class: push buttons and check boxes (internal interface of the class's files).
//
// State machine: a press starts with the left button going down on the button (or Space
// going down while it has the focus) and shows the pushed look; while the mouse holds the
// press, the look follows whether the pointer is inside; the click happens when the press
// ends inside (button up inside, Space up). Losing the capture or the focus cancels a press.
// A click of an automatic check box advances its state (BM_SETCHECK sent to itself, so
// subclasses see it), then BN_CLICKED goes to the parent. A click of an automatic radio
// button checks it and unchecks the other radio buttons of its group (in creation order,
// the siblings from the nearest WS_GROUP window at or before it to the next WS_GROUP
// window); the checked one keeps WS_TABSTOP.
#pragma once

#include "win/ButtonControl.h"
#include "win/Theme.h"
#include "win/controls/ControlSupport.h"

namespace win::controls {

enum class ButtonKind { Push, CheckBox, Radio, GroupBox, OwnerDraw };

ButtonKind KindOfButtonStyle(DWORD style);
bool IsDefaultPushStyle(DWORD style);
// Check boxes and radio buttons with BS_PUSHLIKE look like push buttons, pushed while checked.
bool IsPushLikeStyle(DWORD style);

enum class Align : uint8_t { Start, Center, End };  // left / top, centre, right / bottom

// Where the parts of a button go inside its client rectangle.
struct ButtonLayout {
  RECT box;   // the check box square (empty for push buttons and group boxes)
  RECT text;  // the area the caption is laid out in
  Align horizontal = Align::Start;
  Align vertical = Align::Center;
  bool wrap = false;  // break the caption into lines at word boundaries
};
inline constexpr int kCheckBoxSize = 13;
inline constexpr int kRadioSize = 12;
inline constexpr int kCheckBoxGap = 4;  // between the square and the caption
// boxSize: the check square or radio circle's size (0: the classic kCheckBoxSize / kRadioSize).
ButtonLayout LayoutButton(DWORD style, const RECT& client, int boxSize = 0);

class Button {
 public:
  explicit Button(HWND hwnd) : hwnd_(hwnd), theme_(hwnd, u"Button") {}
  Button(const Button&) = delete;
  Button& operator=(const Button&) = delete;
  LRESULT handle(UINT msg, WPARAM wParam, LPARAM lParam);

  // What painting needs.
  HWND hwnd() const { return hwnd_; }
  UINT check() const { return check_; }
  bool pushed() const { return pushed_; }
  HFONT font() const { return font_; }
  // BM_SETIMAGE's picture (a bitmap or an icon handle's number) and its IMAGE_ type.
  uintptr_t image() const { return image_; }
  UINT imageType() const { return imageType_; }
  // The "Button" theme while the window follows the visual style, else null (opened on
  // first use, dropped when the theme changes).
  HTHEME theme() const { return theme_.get(); }

 private:
  DWORD style() const;
  ButtonKind kind() const { return KindOfButtonStyle(style()); }
  void setPushed(bool on);
  void setCheck(WPARAM state);
  void beginMousePress(bool doubleClick);
  void endMousePress(POINT at);
  void clicked();
  void cancelPresses();
  void checkInGroup();
  void invalidate() const;

  HWND hwnd_;
  UINT check_ = BST_UNCHECKED;
  bool pushed_ = false;      // drawn pressed
  bool mousePress_ = false;  // the mouse holds a press (with the capture)
  bool keyPress_ = false;    // Space holds a press
  HFONT font_;
  uintptr_t image_ = 0;
  UINT imageType_ = 0;
  ControlTheme theme_;
};

// Draws the button into dc (client coordinates).
void PaintControl(const Button& control, HDC dc);

void RegisterButtonClass();

}  // namespace win::controls
