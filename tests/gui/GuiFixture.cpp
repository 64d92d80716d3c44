// The component library's test fixture.
#include "tests/gui/GuiFixture.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "gui/base/Object.h"
#include "gui/window/HotKeys.h"
#include "gui/window/WinControl.h"
#include "vm/HeapBox.h"
#include "lang/Runtime.h"
#include "tools/xbc/Compiler.h"
#include "tools/xbrun/MemoryModule.h"
#include "vm/Calls.h"
#include "vm/Hooks.h"
#include "vm/Memvar.h"
#include "vm/Native.h"
#include "vm/SetState.h"
#include "vm/Startup.h"
#include "vm/SymbolTable.h"
#include "win/Clipboard.h"
#include "win/GlobalMemory.h"
#include "win/Headless.h"
#include "win/Platform.h"

namespace xb::gui::testing {
namespace {

// Compiles a program of the language in memory, runs it inside the test process and lets a test
// drive it. Start and StartFiles hand compiled modules to StartModules, which adds the run time's
// own, registers them, starts the virtual machine and runs the INIT procedures. Call and Send then
// work through the machine's stack and Memvar through its symbol table, so they belong after a
// start. TearDown also resets process-wide state that the next test would inherit.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

Item Num(int32_t v) {
  Item it;
  SetInteger(it, v, 10);
  return it;
}

// The length comes from strlen, so text must not be null and ends at its first zero byte.
Item Str(const char* text) {
  Item it;
  NewStringCopy(it, text, static_cast<uint32_t>(std::strlen(text)));
  return it;
}

// What the test programs' event blocks write to: the public array ALOG, through LOGLINE(text).
constexpr const char* kLogModule = R"(
MEMVAR aLog
INIT PROCEDURE
   PUBLIC aLog
   aLog := {}
RETURN

FUNCTION LogLine(cText)
   AAdd(aLog, cText)
RETURN .T.
)";

void GuiTest::Start(const std::string& source) {
  const std::string rtl = XB_RTL_DIR;
  std::vector<xbc::CompileResult> modules;
  modules.push_back(xbc::CompileText("test.prg", source, {{"vgui.ch", ReadFile(rtl + "/vgui.ch")}}));
  modules.push_back(xbc::CompileText("testlog.prg", kLogModule));
  StartModules(std::move(modules));
}

// The log module is not added here: TakeLog returns an empty list unless the files create a public
// array ALOG themselves.
void GuiTest::StartFiles(const std::vector<std::string>& paths) {
  xbc::CompileOptions options;
  options.preprocess.includePaths.push_back(XB_RTL_DIR);
  std::vector<xbc::CompileResult> modules;
  for (const std::string& path : paths) modules.push_back(xbc::CompileFile(path, options));
  StartModules(std::move(modules));
}

void GuiTest::StartModules(std::vector<xbc::CompileResult> modules) {
  // The backend is chosen before the machine starts, because the INIT procedures already create
  // the application and screen objects.
  win::SelectBackend(backend_);
  // The run time's own modules after the program's, as a linked program has them.
  for (const char* file : {"setcentury.prg", "startup.prg", "errorsys.prg", "vgui.prg"})
    modules.push_back(xbc::CompileText(file, ReadFile(std::string(XB_RTL_DIR) + "/" + file)));
  for (const xbc::CompileResult& m : modules) {
    // A failed ASSERT returns from this function only; started_ is still false then, so TearDown
    // skips the machine's shutdown.
    ASSERT_TRUE(m.ok) << m.diagnostics;
    // Held in modules_ until the fixture is destroyed, which is after TearDown has shut the
    // machine down.
    modules_.push_back(std::make_unique<MemoryModule>(m.image));
    ModulesPrepend(modules_.back()->Descriptor());
  }
  ASSERT_TRUE(VmStartup());
  LangStartup();
  started_ = true;
  RunInitProcedures(0, nullptr);
  ASSERT_NE(Application(), nullptr);
}

// The native objects go first, while the machine still runs, then the language layer and the
// machine in reverse order of their start. The steps after the if block also run when the start
// failed.
void GuiTest::TearDown() {
  if (started_) {
    CallStatus = 0;
    if (TApplication* app = Application()) DestroyNative(app);
    if (TScreen* screen = Screen()) DestroyNative(screen);
    HotKeysClear();
    LangShutdown();
    VmShutdown();
    started_ = false;
  }
  win::ShutdownPlatform();
  win::SelectBackend(win::BackendKind::Headless);
  HooksReset();
  Settings = SetState{};
}

Item GuiTest::Call(const char* name) { return Call(name, {}); }

Item GuiTest::Call(const char* name, const std::vector<Item>& args) {
  // The frame is the symbol, NIL where Send puts its receiver, then the arguments in order; the
  // count given to DoProc covers the arguments alone.
  PushSymbol(SymbolFind(name));
  PushNil();
  for (const Item& a : args) *PushSlot() = a;
  DoProc(static_cast<uint16_t>(args.size()));
  return ReturnItem();
}

Item GuiTest::Memvar(const char* name) {
  Symbol* s = SymbolFind(name);
  return s->memvar ? *MemvarSlot(s->memvar) : Item{};
}

std::string GuiTest::Text(const Item& item) {
  return IsString(item) ? std::string(StringChars(item), StringLength(item)) : std::string("<not a string>");
}

int32_t GuiTest::Number(const Item& item) { return NumberAsInt(item); }

void GuiTest::Pump() { win::headless::ProcessMessages(); }

std::vector<std::string> GuiTest::TakeLog() {
  std::vector<std::string> out;
  Symbol* s = SymbolFind("ALOG");
  Item* log = s->memvar ? MemvarSlot(s->memvar) : nullptr;
  // A missing or non-array ALOG counts as an empty log.
  if (!log || !IsArray(*log)) return out;
  for (uint32_t i = 0; i < ArrayLength(*log); ++i) out.push_back(Text(ArrayItems(*log)[i]));
  // Emptied in place, so the program keeps logging to the same array and the next call returns
  // just the newer lines.
  ArrayResize(log->value.box, 0);
  return out;
}

win::HWND GuiTest::Window(const Item& control) {
  // Native casts without checking the class, so the item must hold a window control; one without a
  // native object gives an empty handle.
  TWinControl* c = Native<TWinControl>(control);
  return c ? c->handle : win::HWND{};
}

win::POINT GuiTest::ScreenPoint(const Item& control, int x, int y) {
  win::POINT p{x, y};
  win::ClientToScreen(Window(control), &p);
  return p;
}

void GuiTest::PutTextOnClipboard(const std::string& text) {
  // One byte more than the text, for the terminating zero that CF_TEXT data ends with.
  const win::HGLOBAL block = win::GlobalAlloc(win::GMEM_MOVEABLE, text.size() + 1);
  std::memcpy(win::GlobalLock(block), text.c_str(), text.size() + 1);
  win::GlobalUnlock(block);
  ASSERT_TRUE(win::OpenClipboard(win::HWND{}));
  win::EmptyClipboard();
  // From here the clipboard owns the block, so it is not freed in this function.
  win::SetClipboardData(win::CF_TEXT, block);
  win::CloseClipboard();
}

Item GuiTest::Send(const Item& object, const char* message, const std::vector<Item>& args) {
  PushSymbol(SymbolFind(message));
  *PushSlot() = object;
  for (const Item& a : args) *PushSlot() = a;
  DoSend(static_cast<uint16_t>(args.size()));
  return ReturnItem();
}

}  // namespace xb::gui::testing
