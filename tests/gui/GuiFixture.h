// Test fixture of the component library: a program of the language compiled in memory
// together with the library's module (rtl/vgui.prg), started on the headless backend with its
// INIT procedures run (so SCREEN and APPLICATION exist), its procedures called from the test,
// the library's objects and the window manager taken down after each test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/forms/Application.h"
#include "gui/forms/Screen.h"
#include "gui/base/Object.h"
#include "tools/xbc/Compiler.h"
#include "tools/xbrun/MemoryModule.h"
#include "vm/HeapBox.h"
#include "vm/Item.h"
#include "win/Platform.h"
#include "win/Types.h"

namespace xb::gui::testing {

class GuiTest : public ::testing::Test {
 protected:
  // Compiles `program` (which may #include "vgui.ch") and starts the run time over it. Its
  // event blocks can write to the log with LOGLINE(text) (TakeLog reads it; a statement beginning with NOTE would be the comment command).
  void Start(const std::string& program);
  // Compiles the source files (the first holds the main procedure) and starts over them.
  void StartFiles(const std::vector<std::string>& paths);
  void TearDown() override;

  // Calls a procedure of the program with numbers and strings; returns the ReturnItem.
  Item Call(const char* name);
  Item Call(const char* name, const std::vector<Item>& args);
  // A public variable's value.
  Item Memvar(const char* name);
  static std::string Text(const Item& item);
  static int32_t Number(const Item& item);
  // The native object of an object Item.
  template <class T>
  static T* Native(const Item& object) {
    return IsArray(object) ? static_cast<T*>(static_cast<TObject*>(object.value.box->native)) : nullptr;
  }
  // Retrieves and dispatches the pending messages.
  static void Pump();
  // The strings of the program's public array ALOG (what its event blocks wrote), emptied.
  std::vector<std::string> TakeLog();
  // The window of a control object, and a point of its client area in screen coordinates.
  static win::HWND Window(const Item& control);
  static win::POINT ScreenPoint(const Item& control, int x, int y);
  // Puts text on the clipboard (what Ctrl+V then pastes).
  static void PutTextOnClipboard(const std::string& text);
  // Sends a message to an object with arguments; returns the result.
  static Item Send(const Item& object, const char* message, const std::vector<Item>& args = {});

 private:
  void StartModules(std::vector<xbc::CompileResult> modules);

 protected:
  // The backend the run time starts on (a test of the display sets it before Start).
  win::BackendKind backend_ = win::BackendKind::Headless;

 private:
  std::vector<std::unique_ptr<MemoryModule>> modules_;
  bool started_ = false;
};

// Item makers for arguments.
Item Num(int32_t v);
Item Str(const char* text);

}  // namespace xb::gui::testing
