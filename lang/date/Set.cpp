// The SET function and the settings' defaults.
//
// Selectors by kind: logical (stored from a logical, or from a string starting with "ON"),
// numeric (16 bits; above 65535 is the argument error), text (the output files and the device
// cut at the first blank; the default folder and the search path whole, without the blanks
// around them), the date format (applied, stored whole), the epoch (applied), the delimiter
// characters, the colours (fixed) and the cancel key. Every other selector does nothing and answers NIL.
#include "lang/date/Set.h"

#include <cstring>

#include "lang/text/CharTables.h"
#include "lang/date/Dates.h"
#include "lang/error/Errors.h"
#include "vm/Execute.h"
#include "vm/Memory.h"
#include "vm/Native.h"
#include "vm/SetState.h"

namespace xb {

OutputSettingHook OutputSettingChanged = [](unsigned, const char*, bool) {};

namespace {

struct LogicalSetting {
  uint8_t selector;
  uint8_t SetState::*field;
};
constexpr LogicalSetting kLogicals[] = {
    {kSetExact, &SetState::exact},           {kSetFixed, &SetState::fixed},
    {kSetExclusive, &SetState::exclusive},   {kSetSoftSeek, &SetState::softSeek},
    {kSetUnique, &SetState::unique},         {kSetDeleted, &SetState::deleted},
    {kSetConsole, &SetState::console},       {kSetAlternate, &SetState::alternate},
    {kSetExtra, &SetState::extra},           {kSetPrinter, &SetState::printer},
    {kSetBell, &SetState::bell},             {kSetConfirm, &SetState::confirm},
    {kSetEscape, &SetState::escape},         {kSetInsert, &SetState::insert},
    {kSetExit, &SetState::exitKey},          {kSetIntensity, &SetState::intensity},
    {kSetScoreboard, &SetState::scoreboard}, {kSetDelimiters, &SetState::delimiters},
    {kSetWrap, &SetState::wrap},             {kSetMessageCentre, &SetState::messageCentre},
    {kSetAutoOpen, &SetState::autoOpen},
};

struct NumericSetting {
  uint8_t selector;
  uint16_t SetState::*field;
};
constexpr NumericSetting kNumerics[] = {
    {kSetDecimals, &SetState::decimals}, {kSetEpoch, &SetState::epoch},         {kSetMargin, &SetState::margin},
    {kSetMessage, &SetState::messageRow}, {kSetAutoOrder, &SetState::autoOrder},
};

struct TextSetting {
  uint8_t selector;
  char* SetState::*field;
  bool output;  // accepts the additive flag and reaches the output hook
};
constexpr TextSetting kTexts[] = {
    {kSetPath, &SetState::path, false},          {kSetDefault, &SetState::defaultDir, false},
    {kSetAlternateFile, &SetState::alternateFile, true}, {kSetDevice, &SetState::device, true},
    {kSetExtraFile, &SetState::extraFile, true}, {kSetPrinterFile, &SetState::printerFile, true},
};

constexpr uint16_t kSetTooLarge = 2020;
constexpr size_t kDateFormatArgument = 12;

bool cancelKey = true;

template <typename Table>
auto Find(const Table& table, unsigned selector) -> decltype(&table[0]) {
  for (const auto& entry : table)
    if (entry.selector == selector) return &entry;
  return nullptr;
}

char* OwnedCopy(const char* text, size_t length) {
  auto* copy = static_cast<char*>(MemAlloc(length + 1));
  MemCopy(copy, text, length);
  copy[length] = 0;
  return copy;
}

void Replace(char*& field, const char* text, size_t length) {
  char* copy = OwnedCopy(text, length);
  if (field) MemFree(field);
  field = copy;
}

// The second argument when it is a number, date, logical or string; null otherwise.
const Item* NewValue() {
  if (ParamCount < 2) return nullptr;
  const Item* v = ParamDeref(2);
  const bool usable = IsNumber(*v) || v->type == kDate || v->type == kLogical || IsString(*v);
  return usable ? v : nullptr;
}

// The argument error of a numeric value that does not fit 16 bits: BASE 2020 without
// permissions, so the error block can only end the call (BREAK) or the program.
void RaiseTooLarge() {
  if (RaiseBaseError("BASE", kSetTooLarge, 0) == kStatusAbandon) CallStatus = kStatusAbandon;
}

void StoreLogical(uint8_t& field, const Item* v) {
  RetLogical(field != 0);
  if (!v) return;
  if (v->type == kLogical) {
    field = v->value.logical ? 1 : 0;
  } else if (IsString(*v)) {
    const char* s = StringChars(*v);
    const uint32_t n = StringLength(*v);
    field = n >= 2 && ToUpperChar(s[0]) == 'O' && ToUpperChar(s[1]) == 'N';
  }
}

void StoreFlag(bool& flag, const Item* v) {
  uint8_t byte = flag;
  StoreLogical(byte, v);
  flag = byte != 0;
}

void StoreNumeric(uint16_t& field, const Item* v) {
  RetLong(field);
  if (!v || !IsNumber(*v)) return;
  if (NumberAsDouble(*v) > 65535) {
    RaiseTooLarge();
    return;
  }
  field = static_cast<uint16_t>(NumberAsInt(*v));
}

void StoreText(const TextSetting& setting, const Item* v) {
  char*& field = Settings.*setting.field;
  RetCString(field ? field : "");
  if (!v || !IsString(*v)) return;
  const char* s = StringChars(*v);
  uint32_t n = StringLength(*v);
  if (setting.output) {
    const void* blank = std::memchr(s, ' ', n);
    if (blank) n = static_cast<uint32_t>(static_cast<const char*>(blank) - s);
  } else {
    // Folders may hold blanks ("/home/ana/Mis datos"), and a search list blanks between its
    // entries: only the blanks around the whole text go (a field's padding, a typed margin).
    while (n && *s == ' ') ++s, --n;
    while (n && s[n - 1] == ' ') --n;
  }
  Replace(field, s, n);
  if (setting.output) {
    const Item* additive = ParamCount >= 3 ? ParamDeref(3) : nullptr;
    OutputSettingChanged(setting.selector, field, additive && additive->type == kLogical && additive->value.logical);
  }
}

void StoreDateFormat(const Item* v) {
  RetCString(Settings.dateFormat ? Settings.dateFormat : "");
  if (!v || !IsString(*v)) return;
  const char* s = StringChars(*v);
  const uint32_t n = StringLength(*v);
  SetDateFormat(s, n < kDateFormatArgument ? n : kDateFormatArgument);
  Replace(Settings.dateFormat, s, n);
}

void StoreDelimiters(const Item* v) {
  if (v && IsString(*v) && StringLength(*v) > 0) {
    const char* s = StringChars(*v);
    Settings.delimiterChars[0] = s[0];
    Settings.delimiterChars[1] = StringLength(*v) > 1 ? s[1] : s[0];
  }
  RetString(Settings.delimiterChars, 2);
}

}  // namespace

void Set() {
  const Item& first = *ParamDeref(1);
  if (!IsNumber(first)) return;  // the ReturnItem stays NIL
  const int32_t selector = NumberAsInt(first);
  const Item* v = NewValue();
  if (selector <= 0) return;
  if (const auto* s = Find(kLogicals, unsigned(selector))) return StoreLogical(Settings.*s->field, v);
  if (const auto* s = Find(kNumerics, unsigned(selector))) {
    StoreNumeric(Settings.*s->field, v);
    if (selector == kSetEpoch) SetEpoch();
    return;
  }
  if (const auto* s = Find(kTexts, unsigned(selector))) return StoreText(*s, v);
  switch (selector) {
    case kSetDateFormat: return StoreDateFormat(v);
    case kSetCancel: return StoreFlag(cancelKey, v);
    case kSetColor: return RetCString(DefaultColors());
    case kSetDelimiterChars: return StoreDelimiters(v);
    default: return;  // nothing; NIL
  }
}

void SetDefaults() {
  Settings = SetState{};
  Settings.dateFormat = OwnedCopy("mm/dd/yy", 8);
  for (const TextSetting& t : kTexts) Settings.*t.field = OwnedCopy("", 0);
  Replace(Settings.device, "SCREEN", 6);
  cancelKey = true;
  SetDateFormat(Settings.dateFormat, std::strlen(Settings.dateFormat));
  SetEpoch();
}

void SetRelease() {
  for (const TextSetting& t : kTexts) {
    char*& field = Settings.*t.field;
    if (field) MemFree(field);
    field = nullptr;
  }
  if (Settings.dateFormat) MemFree(Settings.dateFormat);
  Settings.dateFormat = nullptr;
}

bool CancelKeyEnabled() { return cancelKey; }

}  // namespace xb
