// Placement of a button's check square and caption from its styles.
//
// Push buttons lay their caption out inside the 3-D frame, centred unless BS_LEFT or
// BS_RIGHT says otherwise (so do push-like check boxes and radio buttons). Check boxes and
// radio buttons put the square (the circle) at the left (at the right with
// BS_LEFTTEXT), vertically centred unless BS_TOP or BS_BOTTOM, and the caption beside it,
// left-aligned unless BS_RIGHT or BS_CENTER. BS_MULTILINE wraps the caption at word breaks.
#include "win/Rect.h"
#include "win/controls/Button.h"

namespace win::controls {
namespace {

Align horizontalOf(DWORD style, Align otherwise) {
  switch (style & BS_CENTER) {
    case BS_LEFT: return Align::Start;
    case BS_RIGHT: return Align::End;
    case BS_CENTER: return Align::Center;
    default: return otherwise;
  }
}

Align verticalOf(DWORD style) {
  switch (style & BS_VCENTER) {
    case BS_TOP: return Align::Start;
    case BS_BOTTOM: return Align::End;
    default: return Align::Center;
  }
}

}  // namespace

ButtonLayout LayoutButton(DWORD style, const RECT& client, int boxSize) {
  if (IsPushLikeStyle(style)) style = (style & ~BS_TYPEMASK) | BS_PUSHBUTTON;
  ButtonLayout out{};
  out.vertical = verticalOf(style);
  out.wrap = (style & BS_MULTILINE) != 0;
  switch (KindOfButtonStyle(style)) {
    case ButtonKind::CheckBox:
    case ButtonKind::Radio: {
      const int size = boxSize > 0                                      ? boxSize
                       : KindOfButtonStyle(style) == ButtonKind::Radio ? kRadioSize
                                                                       : kCheckBoxSize;
      out.horizontal = horizontalOf(style, Align::Start);
      const bool boxRight = style & BS_LEFTTEXT;
      const int top = out.vertical == Align::Start ? client.top
                      : out.vertical == Align::End ? client.bottom - size
                                                   : client.top + (RectHeight(client) - size) / 2;
      const int left = boxRight ? client.right - size : client.left;
      out.box = RECT{left, top, left + size, top + size};
      out.text = client;
      if (boxRight)
        out.text.right = out.box.left - kCheckBoxGap;
      else
        out.text.left = out.box.right + kCheckBoxGap;
      break;
    }
    case ButtonKind::GroupBox:
      out.horizontal = horizontalOf(style, Align::Start);
      out.vertical = Align::Start;
      out.wrap = false;
      out.text = RECT{client.left + 8, client.top, client.right - 8, client.bottom};
      break;
    case ButtonKind::Push:
    case ButtonKind::OwnerDraw:
      out.horizontal = horizontalOf(style, Align::Center);
      out.text = client;
      InflateRect(&out.text, -4, -4);
      break;
  }
  return out;
}

}  // namespace win::controls
