// The messages of TApplication.
#include <sys/resource.h>

#include "gui/base/Binding.h"
#include "gui/base/Properties.h"
#include "gui/forms/Application.h"
#include "gui/forms/Form.h"
#include "gui/graphics/Font.h"
#include "gui/graphics/Pictures.h"
#include "gui/window/Theme.h"
#include "lang/CommandLine.h"
#include "lang/error/Errors.h"
#include "vm/Native.h"
#include "gui/base/TextBuffer.h"
#include "win/Registry.h"
#include "win/Resource.h"

namespace xb::gui {
namespace {

// Connects message names to TApplication, so that a running program can read and change the
// application object by sending it messages. RegisterMessages enters the names in the class; each
// handler above it takes the receiver from App(), does nothing when there is none, reads its
// arguments from the native call and leaves any result as the call's return item. Setters check
// their argument before storing it, so one that cannot be read changes nothing. The loop, hints,
// help and window state are left to TApplication's methods, while version tests, priority and
// document registration are worked out here.
TApplication* App() { return SelfAs<TApplication>(); }

// Arguments after the program name, without the run-time switches; a quoted argument loses
// its quotes.
void GetCmdLine() {
  if (!App()) return;
  const int n = ProgramArgumentCount();
  RetArrayNew(static_cast<uint32_t>(n));
  for (int i = 0; i < n; ++i) {
    std::string_view a = ProgramArguments()[i];
    // The length test keeps a lone quote character as it is, since it would otherwise count as
    // both the opening and the closing quote. A quoted "a b" of five characters becomes the three
    // characters inside; an empty pair of quotes becomes an empty string.
    if (a.size() >= 2 && a.front() == '"' && a.back() == '"') a = a.substr(1, a.size() - 2);
    Item text;
    NewStringCopy(text, a.data(), static_cast<uint32_t>(a.size()));
    // The array is reached through the return item again on each pass, after the string has been
    // made, so no pointer into it is held across an allocation.
    ArrayItems(ReturnItem())[i] = text;
  }
}

void CreateFormMessage() {
  TApplication* app = App();
  if (!app || ParamCount < 2) return;
  // The second argument has to come by reference, because the new form is stored in the caller's
  // variable. Without a reference, or with a first argument that is not an array, nothing is
  // created.
  Item* ref = ParamItem(2, kMaskRef);
  const Item form = *ParamDeref(1);
  if (!ref || !IsArray(form)) return;
  app->CreateForm(form, Deref(*ref));
}

void GetExeName() {
  if (TApplication* a = App()) RetCString(a->exePath);
}

void GetHelpFile() {
  if (TApplication* a = App()) RetString(a->helpFile.c_str(), a->helpFile.size());
}

void SetHelpFile() {
  TApplication* a = App();
  std::string_view text;
  if (!a || !TextArg(1, text)) return;
  a->helpFile.Set(text);
  ReturnArgument();
}

// The three help messages share TApplication::Help and differ in the command number, which decides
// how the data is read: 1 carries a number, 2 a pointer to text and 3 nothing. The text is passed
// as a bare pointer into the parameter, so it must be used while the call lasts.
void HelpContext() {
  if (TApplication* a = App()) a->Help(1, static_cast<uintptr_t>(ParamInt(1)));
}
void HelpKeyword() {
  if (TApplication* a = App()) a->Help(2, reinterpret_cast<uintptr_t>(ParString(1)));
}
void HelpIndex() {
  if (TApplication* a = App()) a->Help(3, 0);
}

void HideMessage() {
  if (TApplication* a = App()) {
    // The hint goes first, so that it does not stay on the screen after the application window has
    // gone.
    a->CancelHint();
    if (a->window) win::ShowWindow(a->window, win::SW_HIDE);
  }
}
void ShowMessage() {
  if (TApplication* a = App())
    if (a->window) win::ShowWindow(a->window, win::SW_SHOWNORMAL);
}

void Initialize() {
  // UseThemes refuses assignment, so sending this message is how a program brings the flag up to
  // date after the theme state has changed. ThemeActive is asked only once the theme library is
  // known to be loaded.
  if (TApplication* a = App()) a->useThemes = ThemeLibraryLoaded() && ThemeActive();
}

void GetInstance() {
  if (App()) RetLong(static_cast<int32_t>(win::GetModuleHandleA(nullptr).value()));
}

// The operating-system tests: the version the application read at start.
template <int Which>
void VersionTest() {
  const TApplication* a = App();
  if (!a) return;
  const bool nt = a->osPlatform == 2, ws = a->osProductType == 1;
  const uint32_t mj = a->osMajor, mn = a->osMinor;
  bool r = false;
  switch (Which) {
    case 0: r = nt; break;
    case 1: r = mj == 5 && mn == 0; break;
    case 2: r = mj == 5 && mn == 1; break;
    case 3: r = mj == 5 && mn == 2; break;
    case 4: r = mj == 6 && mn == 0 && ws; break;
    case 5: r = mj == 6 && mn == 0 && !ws; break;
    case 6: r = mj == 6 && mn == 1 && ws; break;
    // Here the minor version is open upwards: 6.2 and 6.3 both pass with product type 1, and both
    // pass case 8 with another product type.
    case 7: r = mj == 6 && mn >= 2 && ws; break;
    case 8: r = mj == 6 && mn >= 2 && !ws; break;
    default: r = false; break;
  }
  RetLogical(r);
}

void GetLanguage() {
  if (App()) RetLong(MessageLanguage());
}
void SetLanguage() {
  int32_t v;
  if (!App() || !NumberArg(1, v)) return;
  SetMessageLanguage(static_cast<uint8_t>(v));
  ReturnArgument();
}

void MinimizeMessage() {
  if (TApplication* a = App()) a->Minimize();
}
void RestoreMessage() {
  if (TApplication* a = App()) a->Restore();
}
void ProcessMessagesMessage() {
  if (TApplication* a = App()) a->ProcessMessages();
}
void RunMessage() {
  if (TApplication* a = App()) a->Run();
}
// Only sets a flag. Loops that test it, such as the one in TForm::ShowModal, end at their next
// check, so the code after this message still runs.
void TerminateMessage() {
  if (TApplication* a = App()) a->Terminate();
}

void SetPriority() {
  TApplication* a = App();
  int32_t v;
  if (!a || !NumberArg(1, v)) return;
  // A number outside 0 to 3 counts as 0, which also keeps the index into kNice within its four
  // entries: 7 becomes 0 and gives nice value 0, while 2 gives -10.
  if (v < 0 || v > 3) v = 0;
  a->priority = static_cast<uint8_t>(v);
  static constexpr int kNice[] = {0, 19, -10, -20};  // normal, idle, high, real-time
  // Process id 0 means the calling process. The result is not looked at, so the Priority property
  // reports the level asked for, even when the system refused it.
  setpriority(PRIO_PROCESS, 0, kNice[v]);  // a raise the system refuses leaves the priority as it is
  ReturnArgument();
}

// Writes the default value of a key under HKEY_CLASSES_ROOT; a key that cannot be made is
// skipped, as every registry failure is.
void WriteClassKey(std::string_view key, std::string_view value) {
  TextBuffer name(key), data(value);
  win::HKEY k;
  // This call opens the key when it already exists, so registering the same document type again
  // overwrites the earlier values.
  if (win::RegCreateKeyExA(win::HKEY_CLASSES_ROOT, name.c_str(), 0, nullptr, win::REG_OPTION_NON_VOLATILE,
                           win::KEY_SET_VALUE, nullptr, &k, nullptr) != win::ERROR_SUCCESS)
    return;
  // The null value name selects the key's default value. A REG_SZ size counts the closing zero,
  // hence the added one.
  win::RegSetValueExA(k, nullptr, 0, win::REG_SZ, reinterpret_cast<const win::BYTE*>(data.c_str()),
                      static_cast<win::DWORD>(data.size() + 1));
  win::RegCloseKey(k);
}

// RegisterDocument(extension, description): the document type's keys, which the platform
// carries out as the desktop's file-type registration (opening such a file starts the
// program with the file as its argument).
void RegisterDocument() {
  TApplication* a = App();
  if (!a) return;
  const Item& ext = *ParamDeref(1);
  // The extension is given without its dot, which is added below. An empty one would write to the
  // bare "." key, so it is refused.
  if (!IsString(ext) || StringLength(ext) == 0) return;
  const std::string_view e(StringChars(ext), StringLength(ext));
  const Item& desc = *ParamDeref(2);
  const std::string_view description = IsString(desc) ? std::string_view(StringChars(desc), StringLength(desc)) : "";
  const std::string_view x = a->exePath;
  TextBuffer key, value, type;
  // With extension "abc" and program /opt/app, the keys are: .abc = abc.Document;
  // .abc\shell\open\command = /opt/app "%1"; abc.Document = the description;
  // abc.Document\DefaultIcon = /opt/app,0; and abc.Document\shell\open\command = the same command
  // again.
  type.Assign(e);
  type.Append(".Document");
  // The value buffer is reused for the icon entry in between, so the command text has to be built
  // afresh before each of its two uses.
  const auto command = [&] {
    value.Assign(x);
    value.Append(" \"%1\"");
  };
  key.Assign(".");
  key.Append(e);
  WriteClassKey(key.view(), type.view());
  key.Append("\\shell\\open\\command");
  command();
  WriteClassKey(key.view(), value.view());
  WriteClassKey(type.view(), description);
  key.Assign(type.view());
  key.Append("\\DefaultIcon");
  value.Assign(x);
  value.Append(",0");
  WriteClassKey(key.view(), value.view());
  key.Assign(type.view());
  key.Append("\\shell\\open\\command");
  command();
  WriteClassKey(key.view(), value.view());
}

void GetTitle() {
  if (TApplication* a = App()) RetString(a->title.c_str(), a->title.size());
}
void SetTitleMessage() {
  TApplication* a = App();
  std::string_view text;
  if (!a || !TextArg(1, text)) return;
  a->SetTitle(text);
  ReturnArgument();
}

}  // namespace

// The inherited messages are entered first. A plain name reads a property and the same name with a
// leading underscore assigns it; a property the program may not set has PropertyReadOnly as its
// assigning half. A new property therefore needs both entries, while actions such as Run or Hide
// have one.
void TApplication::RegisterMessages(uint16_t handle) {
  TComponent::RegisterMessages(handle);
  AddMessages(handle, {
                          {"CmdLine", &GetCmdLine},
                          {"_CmdLine", &PropertyReadOnly},
                          {"CreateForm", &CreateFormMessage},
                          {"DefaultFont", &GetObjectField<&TApplication::defaultFont>},
                          {"_DefaultFont", &PropertyReadOnly},
                          {"ExeName", &GetExeName},
                          {"_ExeName", &PropertyReadOnly},
                          {"HelpFile", &GetHelpFile},
                          {"_HelpFile", &SetHelpFile},
                          {"HelpContext", &HelpContext},
                          {"HelpKeyword", &HelpKeyword},
                          {"HelpIndex", &HelpIndex},
                          {"Hide", &HideMessage},
                          {"Show", &ShowMessage},
                          {"Icon", &GetObjectField<&TApplication::icon>},
                          {"_Icon", &PropertyReadOnly},
                          {"Initialize", &Initialize},
                          {"Instance", &GetInstance},
                          {"_Instance", &PropertyReadOnly},
                          {"IsWindowsNT", &VersionTest<0>},
                          {"_IsWindowsNT", &PropertyReadOnly},
                          {"IsWindows2000", &VersionTest<1>},
                          {"_IsWindows2000", &PropertyReadOnly},
                          {"IsWindowsXP", &VersionTest<2>},
                          {"_IsWindowsXP", &PropertyReadOnly},
                          {"IsWindows2003", &VersionTest<3>},
                          {"_IsWindows2003", &PropertyReadOnly},
                          {"IsWindowsVista", &VersionTest<4>},
                          {"_IsWindowsVista", &PropertyReadOnly},
                          {"IsWindows2008", &VersionTest<5>},
                          {"_IsWindows2008", &PropertyReadOnly},
                          {"IsWindows7", &VersionTest<6>},
                          {"_IsWindows7", &PropertyReadOnly},
                          {"IsWindows8", &VersionTest<7>},
                          {"_IsWindows8", &PropertyReadOnly},
                          {"IsWindows2012", &VersionTest<8>},
                          {"_IsWindows2012", &PropertyReadOnly},
                          {"IsWindows64", &VersionTest<9>},
                          {"_IsWindows64", &PropertyReadOnly},
                          {"Language", &GetLanguage},
                          {"_Language", &SetLanguage},
                          {"MainForm", &GetObjectField<&TApplication::mainForm>},
                          {"_MainForm", &PropertyReadOnly},
                          {"Minimize", &MinimizeMessage},
                          {"Restore", &RestoreMessage},
                          {"ProcessMessages", &ProcessMessagesMessage},
                          {"Run", &RunMessage},
                          {"Terminate", &TerminateMessage},
                          {"OnActivate", &GetEvent<&TApplication::onActivate>},
                          {"_OnActivate", &SetEvent<&TApplication::onActivate>},
                          {"OnDeactivate", &GetEvent<&TApplication::onDeactivate>},
                          {"_OnDeactivate", &SetEvent<&TApplication::onDeactivate>},
                          {"OnHelp", &GetEvent<&TApplication::onHelp>},
                          {"_OnHelp", &SetEvent<&TApplication::onHelp>},
                          {"OnMinimize", &GetEvent<&TApplication::onMinimize>},
                          {"_OnMinimize", &SetEvent<&TApplication::onMinimize>},
                          {"OnRestore", &GetEvent<&TApplication::onRestore>},
                          {"_OnRestore", &SetEvent<&TApplication::onRestore>},
                          {"OnShowHint", &GetEvent<&TApplication::onShowHint>},
                          {"_OnShowHint", &SetEvent<&TApplication::onShowHint>},
                          {"RegisterDocument", &RegisterDocument},
                          {"Priority", &GetNumber<&TApplication::priority>},
                          {"_Priority", &SetPriority},
                          {"Title", &GetTitle},
                          {"_Title", &SetTitleMessage},
                          {"UseThemes", &GetLogical<&TApplication::useThemes>},
                          {"_UseThemes", &PropertyReadOnly},
                      });
}

}  // namespace xb::gui
