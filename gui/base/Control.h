// TControl: what every visible control has: bounds, caption, colour, font, cursor,
// visibility, enabling, hints, the click and mouse events, and the message entry points
// (`Perform`, `DefaultHandler`) through which text is kept while a control has no window.
//
// Every visible control of this library is windowed (TWinControl, window/WinControl.h
// overrides most operations); TControl holds the state and the rules that do not need a
// window.
#pragma once

#include <cstdint>
#include <string_view>

#include "gui/base/Component.h"
#include "gui/base/Event.h"
#include "gui/base/OwnedText.h"
#include "win/Types.h"

namespace xb::gui {

class TWinControl;
class TForm;
class TFont;
class TCursor;
class TControl;

// ControlStyle bits.
enum ControlStyleBit : uint16_t {
  kStyleAcceptsControls = 0x0001,  // a container: children excluded from its painting
  kStyleCaptureMouse = 0x0002,     // captures the mouse between button down and up
  kStyleOpaque = 0x0040,           // repaints without erasing
  kStyleDesignVisible = 0x0400,    // window made even when invisible while designing
  kStyleRecreateWithParent = 0x4000,
};

// Bits of the control's state word.
enum ControlStateBit : uint16_t {
  kStateFocusBusy = 0x20,  // a focus change of the control is being processed
};

enum class Align : uint8_t { None = 0, Top = 1, Bottom = 2, Left = 3, Right = 4, Client = 5 };

// Native callbacks other parts of the library set on a control (never the language): a
// function with its data word, called with the control and up to three numbers.
struct NativeHook {
  void (*function)(void* data, TControl* control, int a, int b, int c) = nullptr;
  void* data = nullptr;
  void Call(TControl* control, int a = 0, int b = 0, int c = 0) const {
    if (function) function(data, control, a, b, c);
  }
};

class TControl : public TComponent {
 public:
  void Init(TObject* owner) override;
  void Cleanup() override;
  void RegisterMessages(uint16_t handle) override;

  virtual void ColorChanged();                          // 5
  virtual void EnabledChanged();                        // 6
  virtual void Invalidate(bool erase);                  // 7
  virtual void HintChanged();                           // 8
  virtual void MouseEnter();                            // 9
  virtual void MouseLeave();                            // 10
  virtual void VisibleChanged();                        // 11
  virtual void Click();                                 // 12
  virtual void FontChanged();                           // 13
  virtual void GetClientRect(win::RECT& rect);          // 14
  virtual int32_t ClientWidthOf();                      // 15
  virtual void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height);  // 16
  virtual void SetText(std::string_view text);          // 17
  virtual void SetVisible(bool visible);                // 18
  virtual void SetZOrder(bool top);                     // 19
  virtual win::LRESULT Perform(win::UINT message, win::WPARAM wParam, win::LPARAM lParam);         // 20
  virtual win::LRESULT DefaultHandler(win::UINT message, win::WPARAM wParam, win::LPARAM lParam);  // 21

  // SetBounds through the language object's "SetBounds" message, so an override runs.
  void SendSetBounds(int32_t left, int32_t top, int32_t width, int32_t height);
  void SetEnabled(bool on);
  void SetColor(int32_t value);
  void SetHint(std::string_view text);
  void SetClientWidth(int32_t width);
  void SetClientHeight(int32_t height);
  // The caption as the window (or the stored text) holds it.
  uint32_t TextLength();
  uint32_t GetText(char* buffer, uint32_t size);
  // The form this control is on (its own form for a form), or null.
  TForm* Form() const;
  // The short and the long part of the hint ("short|long"), empty ones taken from the
  // nearest parent that has a hint.
  std::string_view ShortHint() const;
  std::string_view LongHint() const;

  TWinControl* parent = nullptr;
  uint8_t align = 0;
  int32_t nonClientWidth = 0;
  int32_t nonClientHeight = 0;
  int32_t color = ~5;
  int32_t explicitHeightPending = 0;
  int32_t explicitWidthPending = 0;
  uint16_t stateWord = 0;
  uint16_t controlStyle = 0x00AA;
  TCursor* cursor = nullptr;
  int32_t dblClickPending = 0;
  int32_t rDblClickPending = 0;
  int32_t enabled = 1;
  TFont* font = nullptr;
  int32_t height = 0;
  OwnedText hint;
  int32_t accelerator = 0;
  int32_t left = 0;
  int32_t noFocus = 0;
  NativeHook clickHooks[2];
  Item* clickHookBlock = nullptr;     // held block evaluated with its held argument
  Item* clickHookArgument = nullptr;
  NativeHook mouseDownHook, mouseUpHook, mouseMoveHook, paintHook, dropHook, wheelHook, exitHook;
  NativeHook dblClickHooks[2];  // left, right
  int32_t parentFontFlag = 1;
  TForm* ownerForm = nullptr;
  int32_t parentColor = 1;
  OwnedText text;
  int32_t top = 0;
  int32_t visible = 1;
  int32_t width = 0;
  Item* cargo = nullptr;
  Event onClick, onDblClick, onMouseEnter, onMouseLeave, onMouseDown, onMouseMove, onMouseUp, onMouseWheel, onMove,
      onResize;

 protected:
  static void FontChangedCallback(void* data, class TGraphic* font);
};

// The accelerator of a caption: the upper-cased character after the first "&" that is not
// doubled, or 0.
int32_t AcceleratorOf(std::string_view caption);

}  // namespace xb::gui

namespace xb::gui {

// Controls the application tracks (the one under the mouse, the one a button went down on,
// the one that captured the mouse, the one whose hint shows) and the application's hint
// cancel. Kept here so that a control being destroyed is forgotten wherever it is tracked.
struct ControlTracking {
  TControl* underMouse = nullptr;
  TControl* pressed = nullptr;
  TControl* captured = nullptr;
  TControl* hintControl = nullptr;
  void (*cancelHint)() = nullptr;
  void Forget(const TControl* control);
};
ControlTracking& Tracking();

}  // namespace xb::gui
