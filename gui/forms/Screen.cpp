// TScreen: display metrics, fonts, the form list, cursors and the default fonts.
#include "gui/forms/Screen.h"

#include "gui/base/Binding.h"
#include "gui/base/Properties.h"
#include "gui/forms/Application.h"
#include "gui/forms/Form.h"
#include "gui/graphics/Font.h"
#include "lang/CommandLine.h"
#include "lang/error/Errors.h"
#include "vm/Native.h"
#include "win/Cursor.h"
#include "win/Gdi.h"
#include "win/Paint.h"
#include "win/Platform.h"
#include "win/Resource.h"
#include "win/SystemMetrics.h"
#include "win/Text.h"

namespace xb::gui {
namespace {

// Holds the program's one screen object and the display data it serves. ScreenClassFunction
// creates the object and publishes it in theScreen, from where Screen() hands it out. Init loads
// the cursors, resolution, fonts and check box bitmap, and Cleanup releases what the screen owns.
// The font family lists stay empty until a program asks for them, while the size messages query
// the system on each call. Forms enter and leave the list through AddForm and RemoveForm, and
// FormActivated reorders it.
TScreen* theScreen = nullptr;
// Tells whether the family lists are filled. Init clears it, because a new screen starts with
// empty lists.
bool fontsEnumerated = false;

struct CursorEntry {
  int32_t number;
  win::ResName system;
};

// The cursor numbers of the table and the system cursors they stand for (-21: the program's
// own "crHandPoint" resource).
const CursorEntry kCursors[] = {
    {0, win::IDC_ARROW},     {-2, win::IDC_ARROW},     {-3, win::IDC_CROSS},   {-4, win::IDC_IBEAM},
    {-5, win::IDC_SIZEALL},  {-6, win::IDC_SIZENESW},  {-7, win::IDC_SIZENS},  {-8, win::IDC_SIZENWSE},
    {-9, win::IDC_SIZEWE},   {-10, win::IDC_UPARROW},  {-11, win::IDC_WAIT},   {-18, win::IDC_NO},
    {-19, win::IDC_APPSTARTING},
};

// Enumeration callback; returning 1 asks for the next font, 0 would end the run. A family is
// reported once for each character set it supports, so a name already in the list is skipped.
int AddFamily(const win::LOGFONTA* font, const win::TEXTMETRICA*, win::DWORD type, win::LPARAM data) {
  auto* screen = reinterpret_cast<TScreen*>(data);
  // The length is bounded by the size of the array, so a name that fills it without a terminator
  // is not read past its end.
  const std::string_view face(font->lfFaceName, strnlen(font->lfFaceName, win::LF_FACESIZE));
  if (face.empty() || screen->fonts->IndexOf(face) >= 0) return 1;
  screen->fonts->Add(face);
  if (type & win::TRUETYPE_FONTTYPE) screen->trueTypeFonts->Add(face);
  return 1;
}

// The font families are enumerated when a program first asks for them (start-up stays fast).
void EnumerateFonts(TScreen* screen) {
  if (fontsEnumerated) return;
  fontsEnumerated = true;
  win::HDC dc = win::GetDC(win::HWND{});
  win::LOGFONTA any;
  any.lfCharSet = win::DEFAULT_CHARSET;
  win::EnumFontFamiliesExA(dc, &any, &AddFamily, reinterpret_cast<win::LPARAM>(screen), 0);
  win::ReleaseDC(win::HWND{}, dc);
  // Sorting is switched on after the callback has added the names, so they can arrive in any
  // order.
  screen->fonts->SetSorted(true);
  screen->trueTypeFonts->SetSorted(true);
}

// Shared body of Fonts and TrueTypeFonts; the member pointer picks the list. The program gets a
// new array of copied strings, so changing it does not touch the screen's list.
void FontArray(TStringList* TScreen::*list) {
  TScreen* s = SelfAs<TScreen>();
  if (!s) return;
  EnumerateFonts(s);
  TStringList* l = s->*list;
  Item* first = RetArrayNew(static_cast<uint32_t>(l->count));
  (void)first;
  for (int32_t i = 0; i < l->count; ++i) {
    const std::string_view name = l->String(i);
    Item text;
    NewStringCopy(text, name.data(), static_cast<uint32_t>(name.size()));
    // The items are fetched again through the return item for each element, so nothing depends on
    // the array's address staying the same while NewStringCopy allocates.
    ArrayItems(ReturnItem())[i] = text;
  }
}
void GetFonts() { FontArray(&TScreen::fonts); }
void GetTrueTypeFonts() { FontArray(&TScreen::trueTypeFonts); }

void GetForms() {
  TScreen* s = SelfAs<TScreen>();
  if (!s) return;
  RetArrayNew(static_cast<uint32_t>(s->forms->count));
  for (int32_t i = 0; i < s->forms->count; ++i) ArrayItems(ReturnItem())[i] = static_cast<TForm*>((*s->forms)[i])->Self();
}

// The primary display without the taskbar, or the whole desktop when the query fails. The edges
// need not start at 0: with a 60 pixel taskbar on the left of a 1920 pixel display, the client
// width is 1920 - 60 = 1860.
win::RECT WorkArea() {
  win::RECT r;
  if (!win::SystemParametersInfoA(win::SPI_GETWORKAREA, 0, &r, 0)) win::GetClientRect(win::GetDesktopWindow(), &r);
  return r;
}
void GetClientWidth() {
  if (SelfAs<TScreen>()) {
    const win::RECT r = WorkArea();
    RetLong(r.right - r.left);
  }
}
void GetClientHeight() {
  if (SelfAs<TScreen>()) {
    const win::RECT r = WorkArea();
    RetLong(r.bottom - r.top);
  }
}
void GetWidth() {
  if (SelfAs<TScreen>()) RetLong(win::GetSystemMetrics(win::SM_CXSCREEN));
}
void GetHeight() {
  if (SelfAs<TScreen>()) RetLong(win::GetSystemMetrics(win::SM_CYSCREEN));
}

}  // namespace

TScreen* Screen() { return theScreen; }

void ScreenClassFunction() {
  static uint16_t handle = 0;
  // A screen without its language object is not handed out again; a new one takes its place.
  if (theScreen && theScreen->languageObject) {
    ReturnItem() = theScreen->Self();
    return;
  }
  TScreen* s = new TScreen;
  // The class handle is kept between calls and passed back in, so a later screen is registered
  // with the earlier one's handle.
  handle = RegisterNativeClass(s, TScreen::kClassName, handle, &ScreenClassFunction);
  theScreen = s;
}

// The backend is chosen before anything else, because the cursors, metrics, fonts and bitmap below
// all come from win calls and must belong to the same backend.
void TScreen::Init(TObject* owner) {
  // The run-time switch //headless keeps a program off the display even when there is one.
  if (RuntimeSwitch("headless")) win::SelectBackend(win::BackendKind::Headless);
  TObject::Init(owner);
  nativeName = "TScreen";
  for (TList** l : {&cursorNumbers, &cursorHandles, &forms}) {
    *l = new TList;
    // Created without an owner, so Cleanup has to destroy these lists itself.
    InitNative(*l, nullptr);
  }
  for (TStringList** l : {&fonts, &trueTypeFonts}) {
    *l = new TStringList;
    InitNative(*l, nullptr);
  }
  fontsEnumerated = false;
  // The two lists run in parallel: index i in one belongs to index i in the other, so additions go
  // to both. The arrow must stay first, since CursorOf falls back to entry 0.
  for (const CursorEntry& c : kCursors) {
    cursorNumbers->Add(reinterpret_cast<void*>(static_cast<intptr_t>(c.number)));
    cursorHandles->Add(reinterpret_cast<void*>(win::LoadCursorA(win::HINSTANCE{}, c.system).value()));
  }
  win::HCURSOR hand = win::LoadCursorA(win::GetModuleHandleA(nullptr), "crHandPoint");
  if (!hand) hand = win::LoadCursorA(win::HINSTANCE{}, win::IDC_HAND);
  cursorNumbers->Add(reinterpret_cast<void*>(static_cast<intptr_t>(-21)));
  cursorHandles->Add(reinterpret_cast<void*>(hand.value()));
  win::HDC dc = win::GetDC(win::HWND{});
  pixelsPerInch = static_cast<uint16_t>(win::GetDeviceCaps(dc, win::LOGPIXELSY));
  win::ReleaseDC(win::HWND{}, dc);
  // A device that reports 0 would give a font height of 0 below, so 96 stands in before the value
  // is passed on.
  if (!pixelsPerInch) pixelsPerInch = 96;
  SetScreenPixelsPerInch(pixelsPerInch);
  win::NONCLIENTMETRICSA metrics;
  // The system checks this size, so it must be set before the call.
  metrics.cbSize = sizeof metrics;
  if (win::SystemParametersInfoA(win::SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    defaultFont = win::CreateFontIndirectA(&metrics.lfStatusFont);
    menuFont = win::CreateFontIndirectA(&metrics.lfMenuFont);
  } else {
    win::LOGFONTA lf;
    // A negative height asks for the character height without internal leading. 8 points at 96
    // pixels per inch is 8 * 96 / 72 = 10.67, rounded by MulDiv to 11, so the height is -11.
    lf.lfHeight = -win::MulDiv(8, pixelsPerInch, 72);
    lf.lfWeight = win::FW_NORMAL;
    lf.lfCharSet = win::DEFAULT_CHARSET;
    // 13 characters and the terminator.
    std::memcpy(lf.lfFaceName, "MS Sans Serif", 14);
    defaultFont = win::CreateFontIndirectA(&lf);
    win::LOGFONTA system;
    win::GetObjectA(win::GetStockObject(win::SYSTEM_FONT), sizeof system, &system);
    menuFont = win::CreateFontIndirectA(&system);
  }
  checkBoxes = win::LoadBitmapA(win::HINSTANCE{}, win::MAKEINTRESOURCEA(win::OBM_CHECKBOXES));
  win::BITMAP bm;
  if (checkBoxes && win::GetObjectA(checkBoxes, sizeof bm, &bm)) {
    checkWidth = bm.bmWidth;
    checkHeight = bm.bmHeight;
  }
}

// Clears each pointer after releasing it, so later calls such as CursorOf and RemoveForm find
// null, not a dead list. The cursors are not destroyed: LoadCursor returns shared ones.
void TScreen::Cleanup() {
  for (TList** l : {&cursorNumbers, &cursorHandles, &forms}) {
    if (*l) DestroyNative(*l);
    *l = nullptr;
  }
  for (TStringList** l : {&fonts, &trueTypeFonts}) {
    if (*l) DestroyNative(*l);
    *l = nullptr;
  }
  if (defaultFont) win::DeleteObject(defaultFont);
  if (menuFont) win::DeleteObject(menuFont);
  if (checkBoxes) win::DeleteObject(checkBoxes);
  defaultFont = {};
  menuFont = {};
  checkBoxes = {};
  activeForm = nullptr;
  // Only the published screen withdraws itself; cleaning up an older one leaves its replacement in
  // place.
  if (theScreen == this) theScreen = nullptr;
  TObject::Cleanup();
}

void TScreen::RegisterMessages(uint16_t handle) {
  TObject::RegisterMessages(handle);
  AddMessages(handle, {
                          {"ClientHeight", &GetClientHeight},
                          {"_ClientHeight", &PropertyReadOnly},
                          {"ClientWidth", &GetClientWidth},
                          {"_ClientWidth", &PropertyReadOnly},
                          {"Height", &GetHeight},
                          {"_Height", &PropertyReadOnly},
                          {"Width", &GetWidth},
                          {"_Width", &PropertyReadOnly},
                          {"PixelsPerInch", &GetNumber<&TScreen::pixelsPerInch>},
                          {"_PixelsPerInch", &PropertyReadOnly},
                          {"Fonts", &GetFonts},
                          {"_Fonts", &PropertyReadOnly},
                          {"TrueTypeFonts", &GetTrueTypeFonts},
                          {"_TrueTypeFonts", &PropertyReadOnly},
                          {"Forms", &GetForms},
                          {"_Forms", &PropertyReadOnly},
                      });
}

// Number -1 gives a null cursor on purpose. Another number is searched for in order, and an
// unknown one such as -12 gets the arrow. After Cleanup the lists are null and so is the result.
win::HCURSOR TScreen::CursorOf(int32_t number) const {
  if (number == -1) return {};
  for (int32_t i = 0; cursorNumbers && i < cursorNumbers->count; ++i)
    if (static_cast<int32_t>(reinterpret_cast<intptr_t>((*cursorNumbers)[i])) == number)
      return win::HCURSOR{reinterpret_cast<uintptr_t>((*cursorHandles)[i])};
  return cursorHandles && cursorHandles->count ? win::HCURSOR{reinterpret_cast<uintptr_t>((*cursorHandles)[0])}
                                               : win::HCURSOR{};
}

void TScreen::AddForm(TForm* form) {
  forms->Add(form);
  if (TApplication* app = Application()) app->UpdateWindowVisibility();
}

// The list may already be gone when a form outlives the screen. activeForm is cleared so that it
// does not point to a removed form.
void TScreen::RemoveForm(TForm* form) {
  if (forms) forms->RemoveUnique(form);
  if (activeForm == form) activeForm = nullptr;
}

void TScreen::FormActivated(TForm* form) {
  const int32_t i = forms->IndexOf(form);
  // Index 0 is already in front and -1 is not in the list, so neither moves anything. With A, B, C
  // in the list, activating C gives C, A, B.
  if (i > 0) {
    forms->Delete(i);
    forms->Insert(0, form);
  }
  activeForm = form;
}

}  // namespace xb::gui
