// Message boxes: the button set, default and cancel answers of each type, modality (the owner
// or every top-level window of the thread is disabled while the box is up), and the hand-over
// to the backend, which shows the box and answers the button chosen.
#include "win/MessageBox.h"

#include "base/Cp1252.h"
#include "win/core/Internal.h"

namespace win::core {
namespace {

// Turns a message box type into a request for the backend and keeps other windows disabled while
// the box is up. Both entry points convert their texts to UTF-8 and end in show, which takes the
// buttons from buttonsOf, notes each window it disables, waits for the backend's answer and then
// enables those same windows.
struct ButtonSet {
  std::vector<MessageBoxButton> buttons;
  int cancelId;
};

// A cancelId of 0 marks the sets without a cancel answer. An unknown type gets the single OK
// button, which also serves as the cancel answer.
ButtonSet buttonsOf(UINT type) {
  constexpr MessageBoxButton ok{IDOK, "Aceptar"}, cancel{IDCANCEL, "Cancelar"}, abort{IDABORT, "Anular"},
      retry{IDRETRY, "Reintentar"}, ignore{IDIGNORE, "Omitir"}, yes{IDYES, "S\u00ed"}, no{IDNO, "No"},
      tryAgain{IDTRYAGAIN, "Reintentar"}, cont{IDCONTINUE, "Continuar"};
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{ok, cancel}, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {{abort, retry, ignore}, 0};
    case MB_YESNOCANCEL: return {{yes, no, cancel}, IDCANCEL};
    case MB_YESNO: return {{yes, no}, 0};
    case MB_RETRYCANCEL: return {{retry, cancel}, IDCANCEL};
    case MB_CANCELTRYCONTINUE: return {{cancel, tryAgain, cont}, IDCANCEL};
    default: return {{ok}, IDOK};
  }
}

int show(HWND owner, std::string text, std::string caption, UINT type) {
  State& s = S();
  MessageBoxRequest req;
  req.owner = W(owner, s) ? owner : HWND{};
  req.text = std::move(text);
  req.caption = std::move(caption);
  req.type = type;
  ButtonSet set = buttonsOf(type);
  req.buttons = std::move(set.buttons);
  req.cancelId = set.cancelId;
  // The default-button bits shifted down give a zero-based index: MB_DEFBUTTON2 is 0x100, so 1. An
  // index past the end becomes the last button.
  const size_t def = std::min<size_t>((type & MB_DEFMASK) >> 8, req.buttons.size() - 1);
  req.defaultId = req.buttons[def].id;

  std::vector<HWND> disabled;
  auto disable = [&](HWND h) {
    // A window that was already disabled is not noted, so it stays disabled afterwards.
    if (W(h, s) && IsWindowEnabled(h)) {
      EnableWindow(h, FALSE);
      disabled.push_back(h);
    }
  };
  const HWND root = req.owner ? H(RootOf(W(req.owner, s))) : HWND{};
  if ((type & MB_MODEMASK) == MB_TASKMODAL && !root) {
    // Handles are collected first because disabling a window can run handlers that change the
    // desktop's list.
    std::vector<HWND> tops;
    for (Window* t : s.desktop->children)
      if (t->threadId == GetCurrentThreadId() && (t->style & WS_VISIBLE)) tops.push_back(t->handle);
    for (HWND t : tops) disable(t);
  } else if (root) {
    disable(root);
  }
  const int answer = s.backend->messageBox(req);
  // Enabling comes before activating the root, and windows destroyed meanwhile are passed over.
  for (HWND h : disabled)
    if (W(h, s)) EnableWindow(h, TRUE);
  if (root && W(root, s) && IsWindowVisible(root)) ActivateImpl(root, WA_ACTIVE);
  return answer;
}

}  // namespace
}  // namespace win::core

namespace win {

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  return core::show(owner, xb::Utf8FromCp1252(text ? text : ""), xb::Utf8FromCp1252(caption ? caption : "Error"), type);
}

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  return core::show(owner, xb::Utf8FromUtf16(text ? std::u16string_view(text) : std::u16string_view()),
                    caption ? xb::Utf8FromUtf16(caption) : std::string("Error"), type);
}

BOOL MessageBeep(UINT) { return TRUE; }

}  // namespace win
