// Window classes, window fields and subclassing.
#include "WinTestSupport.h"

namespace wintest {
namespace {

class ClassTest : public WinTest {};

// A procedure of its own, distinct from LoggingProc, so that comparing pointers shows which class
// a lookup has found.
LRESULT SystemProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

TEST_F(ClassTest, RegistrationIsCaseInsensitiveAndUniquePerInstance) {
  WNDCLASSA wc;
  wc.lpfnWndProc = LoggingProc;
  // Differs only in case from a name that is already registered, which is enough for a clash. With
  // another hInstance the same structure is accepted.
  wc.lpszClassName = "testwnd";
  EXPECT_EQ(RegisterClassA(&wc), 0) << "same name, same instance";
  wc.hInstance = HINSTANCE(0x12345);
  EXPECT_NE(RegisterClassA(&wc), 0) << "another module may use the name";
  WNDCLASSA out;
  // The styles expected below belong to the earlier registration, since wc is never given any
  // here. So the lookup by null instance must not return the class of the other module.
  ASSERT_TRUE(GetClassInfoA(HINSTANCE{}, "TESTWND", &out));
  EXPECT_EQ(out.style, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
  EXPECT_EQ(out.lpfnWndProc, &LoggingProc);
  EXPECT_FALSE(GetClassInfoA(HINSTANCE{}, "NoSuchClass", &out));
  wc.lpfnWndProc = nullptr;
  wc.lpszClassName = "Other";
  EXPECT_EQ(RegisterClassA(&wc), 0) << "a class needs a procedure";
}

TEST_F(ClassTest, SystemClassesAreFoundFromEveryModuleAfterOwnClasses) {
  WNDCLASSEXA sys;
  sys.lpfnWndProc = SystemProc;
  sys.cbWndExtra = 16;
  sys.lpszClassName = "SysProbe";
  ASSERT_NE(RegisterSystemClass(sys), 0);
  sys.lpszClassName = "Button";
  EXPECT_EQ(RegisterSystemClass(sys), 0) << "the built-in Button is there already";
  WNDCLASSA out;
  // Neither handle was named at registration, and the window below uses a third one; a system
  // class answers to all of them.
  for (HINSTANCE inst : {HINSTANCE{}, HINSTANCE(0x4000000)}) {
    ASSERT_TRUE(GetClassInfoA(inst, "sysprobe", &out));
    EXPECT_EQ(out.lpfnWndProc, &SystemProc);
    EXPECT_EQ(out.cbWndExtra, 16);
  }
  HWND b = CreateWindowExA(0, "SYSPROBE", "x", WS_POPUP, 0, 0, 10, 10, HWND{}, HMENU{}, HINSTANCE(7), nullptr);
  ASSERT_TRUE(IsWindow(b));
  char name[16];
  // The length leaves out the terminator, and the name comes back as it was registered, not as it
  // was spelled on creation.
  EXPECT_EQ(GetClassNameA(b, name, sizeof name), 8);
  EXPECT_STREQ(name, "SysProbe");
  // With 16 extra bytes, offset 8 is the last that holds a full pointer (bytes 8 to 15). Offset 9
  // would need byte 16 and reads as 0.
  SetWindowLongPtrA(b, 8, 0x1122334455667788);
  EXPECT_EQ(GetWindowLongPtrA(b, 8), 0x1122334455667788);
  EXPECT_EQ(GetWindowLongPtrA(b, 9), 0) << "extra bytes end at 16";
}

TEST_F(ClassTest, ClassInUseCannotBeUnregistered) {
  HWND w = top("w", 0, 0, 100, 100, WS_POPUP);
  EXPECT_FALSE(UnregisterClassA(kClass, HINSTANCE{}));
  // The class can go only after its last window has; from then on creating a window of it fails.
  DestroyWindow(w);
  EXPECT_TRUE(UnregisterClassA(kClass, HINSTANCE{}));
  EXPECT_FALSE(IsWindow(top("again", 0, 0, 10, 10, WS_POPUP)));
}

// A window procedure is a plain function pointer without an object, so the old procedure and the
// record of messages are static.
struct Chain {
  static inline WNDPROC previous = nullptr;
  static inline std::vector<UINT> seen;
  static LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    seen.push_back(m);
    // Answered here and not passed on, so the class's log must show only WM_USER + 2.
    if (m == WM_USER + 1) return 42;
    return CallWindowProcA(previous, h, m, w, l);
  }
};

TEST_F(ClassTest, SubclassingReplacesTheProcedureAndChainsToTheOldOne) {
  HWND w = top("w", 0, 0, 100, 100, WS_POPUP);
  Chain::seen.clear();
  Chain::previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Chain::Proc)));
  EXPECT_EQ(Chain::previous, &LoggingProc);
  EXPECT_EQ(GetWindowLongPtrA(w, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&Chain::Proc));
  EXPECT_EQ(GetWindowLongA(w, GWL_WNDPROC), 0) << "a pointer does not fit the 32-bit form";
  log.clear();
  EXPECT_EQ(SendMessageA(w, WM_USER + 1, 0, 0), 42);
  EXPECT_EQ(SendMessageA(w, WM_USER + 2, 0, 0), 0);
  EXPECT_EQ(Chain::seen, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
  EXPECT_EQ(log.messagesOf(w), (std::vector<UINT>{WM_USER + 2})) << "only the chained message reached the class";
}

TEST_F(ClassTest, WindowFieldsRoundTrip) {
  HWND parent = top("p", 0, 0, 200, 200);
  HWND c = child("c", parent, 5, 5, 20, 20, 77);
  EXPECT_EQ(GetWindowLongA(c, GWL_ID), 77);
  // The call returns the previous value, 0 for a new window. The new value needs more than 32
  // bits, so a truncated field would be noticed.
  EXPECT_EQ(SetWindowLongPtrA(c, GWLP_USERDATA, 0x7FFF00001234), 0);
  EXPECT_EQ(GetWindowLongPtrA(c, GWLP_USERDATA), 0x7FFF00001234);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(c, GWL_STYLE)), WS_CHILD | WS_VISIBLE);
  log.clear();
  // Narrows the log to these two messages, so the comparison checks just their order.
  log.watched = {WM_STYLECHANGING, WM_STYLECHANGED};
  SetWindowLongA(c, GWL_STYLE, static_cast<LONG>(WS_CHILD | WS_VISIBLE | WS_BORDER));
  EXPECT_EQ(log.messagesOf(c), (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));
  EXPECT_TRUE(GetWindowLongA(c, GWL_STYLE) & WS_BORDER);
  EXPECT_EQ(GetClassLongPtrA(c, GCLP_HBRBACKGROUND), static_cast<ULONG_PTR>(COLOR_WINDOW + 1));
}

}  // namespace
}  // namespace wintest
