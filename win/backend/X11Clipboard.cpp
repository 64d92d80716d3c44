// The CLIPBOARD selection: ownership, answering requests and converting another client's
// text.
#include "win/backend/X11Clipboard.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <chrono>
#include <vector>

#include "base/Cp1252.h"
#include "win/core/Backend.h"

namespace win::core {
namespace {

// Keeps one hidden window as both the seller and the buyer of the X selection. set stores the text
// and claims ownership, after which handle routes each SelectionRequest to answer, which serves
// the stored copy; a SelectionClear ends that. current asks the server who owns the selection and,
// for a foreign owner, runs fetch, which blocks up to this timeout for each attempt. The pair
// owned_ and lost_ links the two directions, so the window's events must keep reaching handle.
constexpr int kReplyTimeoutMs = 1000;

// Converts by code point, so the bytes C3 A9 give (0x03 << 6) | 0x29 = 0xE9, one Latin-1 byte,
// while E2 82 AC gives 0x20AC and becomes '?'. A sequence cut off at the end stops at the last
// byte.
std::string latin1FromUtf8(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    char32_t u = c;
    size_t n = 1;
    if (c >= 0xF0) n = 4, u = c & 0x07;
    else if (c >= 0xE0) n = 3, u = c & 0x0F;
    else if (c >= 0xC0) n = 2, u = c & 0x1F;
    for (size_t k = 1; k < n && i + k < utf8.size(); ++k) u = (u << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out.push_back(u <= 0xFF ? static_cast<char>(u) : '?');
    i += n;
  }
  return out;
}

std::string utf8FromLatin1(const std::string& latin) {
  std::string out;
  for (unsigned char c : latin) xb::AppendUtf8(out, c);
  return out;
}

}  // namespace

X11Clipboard::X11Clipboard(Display* dpy) : dpy_(dpy) {
  XSetWindowAttributes a{};
  a.event_mask = PropertyChangeMask;
  // The window is not mapped; it exists to own the selection and to receive converted text as a
  // property. Selection events arrive whatever the event mask says.
  window_ = XCreateWindow(dpy_, DefaultRootWindow(dpy_), -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent,
                          CWEventMask, &a);
  clipboard_ = XInternAtom(dpy_, "CLIPBOARD", False);
  targets_ = XInternAtom(dpy_, "TARGETS", False);
  utf8_ = XInternAtom(dpy_, "UTF8_STRING", False);
  text_ = XInternAtom(dpy_, "TEXT", False);
  property_ = XInternAtom(dpy_, "XB_CLIPBOARD", False);
}

X11Clipboard::~X11Clipboard() {
  if (window_) XDestroyWindow(dpy_, window_);
}

void X11Clipboard::set(const std::string* utf8) {
  if (utf8) {
    text_utf8_ = *utf8;
    XSetSelectionOwner(dpy_, clipboard_, window_, CurrentTime);
    // XSetSelectionOwner reports no refusal, so ownership is confirmed by asking the server.
    owned_ = XGetSelectionOwner(dpy_, clipboard_) == window_;
    lost_ = false;
  } else {
    text_utf8_.clear();
    // Released only while still held, so another client's newer selection is not dropped.
    if (owned_ && XGetSelectionOwner(dpy_, clipboard_) == window_) XSetSelectionOwner(dpy_, clipboard_, 0, CurrentTime);
    owned_ = false;
  }
  XFlush(dpy_);
}

void X11Clipboard::handle(XEvent& ev) {
  if (ev.type == SelectionRequest) {
    answer(ev.xselectionrequest);
  } else if (ev.type == SelectionClear && ev.xselectionclear.selection == clipboard_) {
    owned_ = false;
    lost_ = true;
  }
}

void X11Clipboard::answer(const XSelectionRequestEvent& req) {
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = req.display;
  reply.requestor = req.requestor;
  reply.selection = req.selection;
  reply.target = req.target;
  reply.time = req.time;
  reply.property = 0;  // refused unless filled below
  const Atom property = req.property ? req.property : req.target;  // obsolete clients name no property
  if (owned_ && req.selection == clipboard_) {
    if (req.target == targets_) {
      const Atom offered[] = {targets_, utf8_, XA_STRING, text_};
      // Xlib takes format 32 data as an array of longs, which is what Atom is, and the length
      // counts elements, not bytes.
      XChangeProperty(dpy_, req.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(offered), 4);
      reply.property = property;
    } else if (req.target == utf8_ || req.target == text_ || req.target == XA_STRING) {
      const std::string bytes = req.target == XA_STRING ? latin1FromUtf8(text_utf8_) : text_utf8_;
      // A TEXT request is answered with type UTF8_STRING, telling the requestor the real encoding.
      XChangeProperty(dpy_, req.requestor, property, req.target == XA_STRING ? XA_STRING : utf8_, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
      reply.property = property;
    }
  }
  // Sent for refusals too, with property 0, so the requestor is not left waiting.
  XSendEvent(dpy_, req.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
  XFlush(dpy_);
}

bool X11Clipboard::fetch(Atom target, std::string* utf8) {
  // Removes leftovers of an earlier transfer, so they can't be read as this reply.
  XDeleteProperty(dpy_, window_, property_);
  XConvertSelection(dpy_, clipboard_, target, property_, window_, CurrentTime);
  XFlush(dpy_);
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReplyTimeoutMs);
  XEvent ev;
  for (;;) {
    // Only the reply is taken; every other event stays queued for the message loop.
    if (XCheckTypedWindowEvent(dpy_, window_, SelectionNotify, &ev)) break;
    if (std::chrono::steady_clock::now() >= end) return false;
    pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
    ::poll(&p, 1, 10);
    // Moves arrived data into Xlib's queue without blocking or removing events; the next pass
    // looks for the reply there.
    XEventsQueued(dpy_, QueuedAfterReading);
  }
  if (ev.xselection.property == 0) return false;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // The length is in 32-bit units. Other types and formats count as failure, and utf8 is then left
  // untouched.
  const bool ok = XGetWindowProperty(dpy_, window_, property_, 0, 0x1000000, True, AnyPropertyType, &type, &format,
                                     &count, &after, &data) == Success &&
                  data && format == 8 && (type == utf8_ || type == XA_STRING || type == text_);
  if (ok) {
    const std::string bytes(reinterpret_cast<const char*>(data), count);
    *utf8 = type == XA_STRING ? utf8FromLatin1(bytes) : bytes;
  }
  if (data) XFree(data);
  return ok;
}

int X11Clipboard::current(std::string* utf8) {
  const ::Window owner = XGetSelectionOwner(dpy_, clipboard_);
  // Must come before fetch, which does not answer requests and would time out waiting for this
  // same window.
  if (owner == window_) return kClipboardOurs;
  // With no owner, lost_ tells a selection that another client took and gave up from one nobody
  // else has touched.
  if (!owner) return lost_ ? kClipboardForeignOther : kClipboardOurs;
  lost_ = true;
  owned_ = false;
  if (fetch(utf8_, utf8) || fetch(XA_STRING, utf8)) return kClipboardForeignText;
  return kClipboardForeignOther;
}

}  // namespace win::core
