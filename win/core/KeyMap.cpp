// The standard (US) keyboard layout: the character a virtual key produces with Shift, Ctrl
// and Caps Lock, the key that types a character, and the scan code of a key (0x100 set for
// keys on the extended part of the keyboard). Characters outside the layout are typed through
// VK_PACKET with the character attached.
#include <cstring>

#include "win/Keys.h"
#include "win/core/Internal.h"

namespace win::core {
namespace {

// Each pair is searched linearly in both directions: CharOfKey goes from key to character,
// KeyOfChar from character to key and Shift state.
struct OemKey {
  int vk;
  char plain, shifted;
};
constexpr OemKey kOem[] = {{VK_OEM_1, ';', ':'},   {VK_OEM_PLUS, '=', '+'},   {VK_OEM_COMMA, ',', '<'},
                           {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
                           {VK_OEM_3, '`', '~'},   {VK_OEM_4, '[', '{'},      {VK_OEM_5, '\\', '|'},
                           {VK_OEM_6, ']', '}'},   {VK_OEM_7, '\'', '"'}};
// The index is the digit itself, so ')' comes first as Shift+0 and '(' last as Shift+9. Both
// directions rely on this order.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

struct Scan {
  int vk;
  int scan;
};
// Holds the keys ScanCodeOfKey doesn't compute or index elsewhere. The unsided VK_SHIFT,
// VK_CONTROL and VK_MENU carry the left key's code, so right-hand keys need entries of their own.
constexpr Scan kScans[] = {
    {VK_ESCAPE, 0x01}, {VK_OEM_MINUS, 0x0C}, {VK_OEM_PLUS, 0x0D}, {VK_BACK, 0x0E},    {VK_TAB, 0x0F},
    {VK_OEM_4, 0x1A},  {VK_OEM_6, 0x1B},     {VK_RETURN, 0x1C},   {VK_CONTROL, 0x1D},  {VK_OEM_1, 0x27},
    {VK_OEM_7, 0x28},  {VK_OEM_3, 0x29},     {VK_SHIFT, 0x2A},    {VK_LSHIFT, 0x2A},   {VK_OEM_5, 0x2B},
    {VK_OEM_COMMA, 0x33}, {VK_OEM_PERIOD, 0x34}, {VK_OEM_2, 0x35}, {VK_RSHIFT, 0x36},  {VK_MULTIPLY, 0x37},
    {VK_MENU, 0x38},   {VK_SPACE, 0x39},     {VK_CAPITAL, 0x3A},  {VK_NUMLOCK, 0x45},  {VK_SCROLL, 0x46},
    {VK_SUBTRACT, 0x4A}, {VK_ADD, 0x4E},     {VK_F11, 0x57},      {VK_F12, 0x58},      {VK_DECIMAL, 0x53},
    {VK_HOME, 0x147},  {VK_UP, 0x148},       {VK_PRIOR, 0x149},   {VK_LEFT, 0x14B},    {VK_RIGHT, 0x14D},
    {VK_END, 0x14F},   {VK_DOWN, 0x150},     {VK_NEXT, 0x151},    {VK_INSERT, 0x152},  {VK_DELETE, 0x153},
    {VK_DIVIDE, 0x135}, {VK_LWIN, 0x15B},    {VK_RWIN, 0x15C},    {VK_APPS, 0x15D},    {VK_RCONTROL, 0x11D},
    {VK_RMENU, 0x138}};
// One byte per letter, in the order A to Z, because ScanCodeOfKey indexes it with vk - 'A'.
constexpr const char* kLetterScans = "\x1e\x30\x2e\x20\x12\x21\x22\x23\x17\x24\x25\x26\x32\x31\x18\x19\x10\x13\x1f\x14\x16\x2f\x11\x2d\x15\x2c";

}  // namespace

// Returns -1 when the key produces no character, so callers must test for a negative value.
int CharOfKey(int vk, bool shift, bool ctrl, bool capsLock) {
  if (vk >= 'A' && vk <= 'Z') {
    if (ctrl) return vk - 'A' + 1;
    // Shift and Caps Lock cancel each other: with both on, 'A' gives 'a'. Caps Lock affects
    // letters only.
    return (shift != capsLock) ? vk : vk - 'A' + 'a';
  }
  // Every path in this block returns, so Ctrl with a digit, numpad or punctuation key not listed
  // here gives -1 instead of its plain character.
  if (ctrl) {
    switch (vk) {
      case VK_OEM_4: return 27;
      case VK_OEM_5: return 28;
      case VK_OEM_6: return 29;
      case VK_RETURN: return 10;
      case VK_BACK: return 127;
      case VK_ESCAPE: return 27;
      case VK_SPACE: return ' ';
      default: return -1;
    }
  }
  if (vk >= '0' && vk <= '9') return shift ? kShiftedDigits[vk - '0'] : vk;
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return '0' + (vk - VK_NUMPAD0);
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return 13;
    case VK_BACK: return 8;
    case VK_TAB: return 9;
    case VK_ESCAPE: return 27;
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    default: break;
  }
  for (const OemKey& k : kOem)
    if (k.vk == vk) return shift ? k.shifted : k.plain;
  return -1;
}

// Inverse lookup that answers with main-block keys, never the numpad: '*' becomes Shift+8, not
// VK_MULTIPLY. On failure *vk is left unwritten and *shift is false.
bool KeyOfChar(int ch, int* vk, bool* shift) {
  *shift = false;
  if (ch >= 'a' && ch <= 'z') return *vk = ch - 'a' + 'A', true;
  if (ch >= 'A' && ch <= 'Z') return *vk = ch, *shift = true, true;
  if (ch >= '0' && ch <= '9') return *vk = ch, true;
  switch (ch) {
    case ' ': return *vk = VK_SPACE, true;
    case 13: return *vk = VK_RETURN, true;
    case 8: return *vk = VK_BACK, true;
    case 9: return *vk = VK_TAB, true;
    case 27: return *vk = VK_ESCAPE, true;
    default: break;
  }
  // strchr also matches the terminating zero, so ch = 0 has to be kept out or it would yield index
  // 10. Example: '$' is at index 4, giving key '4' with Shift.
  if (const char* p = ch > 0 ? std::strchr(kShiftedDigits, ch) : nullptr) return *vk = '0' + static_cast<int>(p - kShiftedDigits), *shift = true, true;
  for (const OemKey& k : kOem) {
    if (k.plain == ch) return *vk = k.vk, true;
    if (k.shifted == ch) return *vk = k.vk, *shift = true, true;
  }
  return false;
}

int ScanCodeOfKey(int vk) {
  if (vk >= 'A' && vk <= 'Z') return static_cast<unsigned char>(kLetterScans[vk - 'A']);
  // The digit row runs from 1 to 9 and then 0, so '9' gives 0x0A and '0' needs its own case at
  // 0x0B.
  if (vk >= '1' && vk <= '9') return 0x02 + (vk - '1');
  if (vk == '0') return 0x0B;
  // Covers F1 to F10 (0x3B to 0x44) only; F11 and F12 don't continue the run and come from kScans.
  if (vk >= VK_F1 && vk <= VK_F1 + 9) return 0x3B + (vk - VK_F1);
  // Indexed by the numpad digit. The codes follow the pad's rows from 7-8-9 down to 0, so they
  // can't be computed from the digit.
  static constexpr int kPad[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return kPad[vk - VK_NUMPAD0];
  for (const Scan& s : kScans)
    if (s.vk == vk) return s.scan;
  // 0 means that the key has no known scan code.
  return 0;
}

}  // namespace win::core
