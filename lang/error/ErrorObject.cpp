// The class ERROR: creation of error objects and the native functions of its 29 messages.
#include "lang/error/ErrorObject.h"

#include <cstddef>
#include <cstring>

#include "lang/object/Classes.h"
#include "lang/error/Errors.h"
#include "vm/HeapBox.h"
#include "vm/Native.h"
#include "vm/SymbolTable.h"

namespace xb {
namespace {

// Zero means the class does not exist yet; ErrorClassHandle then builds it.
uint16_t errorClass = 0;

// Takes the 1-based numbers of ErrorElement, so kErrorArgs (2) reaches items[1] of the object
// receiving the message.
Item& Element(uint32_t i) { return ArrayItems(Deref(CurrentFrame[1]))[i - 1]; }

uint16_t RecordField(size_t offset) {
  uint16_t v;
  // The record lives as raw bytes inside a string element, so its fields are copied out rather
  // than read through a cast pointer. The offset must be that of a 16-bit field.
  std::memcpy(&v, StringChars(Element(kErrorRecordBytes)) + offset, 2);
  return v;
}

void SetRecordField(size_t offset, uint16_t v) { std::memcpy(StringChars(Element(kErrorRecordBytes)) + offset, &v, 2); }

// Null text becomes an empty string, so an unset FILENAME reads as "" and not NIL.
void SetText(Item& element, const char* text) { NewStringCopy(element, text ? text : "", text ? static_cast<uint32_t>(std::strlen(text)) : 0); }

template <uint32_t element>
void ElementGet() { ReturnItem() = Element(element); }

template <size_t offset>
void FieldGet() { RetLong(RecordField(offset)); }

template <uint16_t bit>
void FlagGet() { RetLogical(RecordField(offsetof(ErrorRecord, flags)) & bit); }

template <uint32_t element>
void StringSet() {
  const Item value = *ParamDeref(1);
  // Anything but a string leaves the element as it was, yet the message still returns the value it
  // was given.
  if (IsString(value)) {
    Element(element) = value;
    // The element is tagged kString whichever string type IsString accepted.
    Element(element).type = kString;
  }
  ReturnItem() = value;
}

void ArgsSet() {
  const Item value = *ParamDeref(1);
  if (IsArray(value)) Element(kErrorArgs) = value;
  ReturnItem() = value;
}

void CargoSet() {
  const Item value = *ParamDeref(1);
  // NIL is ignored, so CARGO cannot be cleared once it has been set.
  if (value.type != kNil) Element(kErrorCargo) = value;
  ReturnItem() = value;
}

// A numeric argument >= 0 stored into a record field; anything else is an argument error of
// subsystem "ERROR" whose value becomes the result.
bool NumericArgument(uint16_t* out) {
  const Item& value = *ParamDeref(1);
  if (IsNumber(value) && NumberAsDouble(value) >= 0) {
    *out = static_cast<uint16_t>(NumberAsInt(value));
    ReturnItem() = value;
    return true;
  }
  // The return value of the raise is not needed: false tells the setter to store nothing, and the
  // block's value is already in the ReturnItem.
  ErrorRaiseArgs(1, "ERROR", 0, kCanSubstitute);
  return false;
}

template <size_t offset>
void FieldSet() {
  uint16_t v;
  // The result needs no work here, because NumericArgument has set the ReturnItem on both paths.
  if (NumericArgument(&v)) SetRecordField(offset, v);
}

void GencodeSet() {
  uint16_t v;
  if (!NumericArgument(&v)) return;
  SetRecordField(offsetof(ErrorRecord, gencode), v);
  // The result is kept aside and put back afterwards, so the message yields its argument whatever
  // building the description does to the ReturnItem.
  const Item result = ReturnItem();
  // Setting the code also replaces the description, even one assigned earlier: 5 gives the text
  // for division by zero, 0 the default "Error interno".
  SetText(Element(kErrorDescription), ErrorText(v));
  ReturnItem() = result;
}

template <uint16_t bit>
void FlagSet() {
  const Item& value = *ParamDeref(1);
  if (value.type != kLogical) {
    SetNil(ReturnItem());
    return;
  }
  uint16_t flags = RecordField(offsetof(ErrorRecord, flags));
  // Only the one bit changes: for a bit of value 2, flags 5 become 7 on .T., and 7 returns to 5 on
  // .F.
  flags = value.value.logical ? (flags | bit) : (flags & ~bit);
  SetRecordField(offsetof(ErrorRecord, flags), flags);
  ReturnItem() = value;
}

void ClassNameMessage() { RetCString("ERROR"); }

struct Message {
  const char* name;
  NativeFunction handler;
};

// A leading underscore marks the message that assigns; the plain name reads. RaiseNoMethod relies
// on the same convention.
const Message kMessages[] = {
    {"CLASSNAME", &ClassNameMessage},
    {"SUBSYSTEM", &ElementGet<kErrorSubsystem>},
    {"DESCRIPTION", &ElementGet<kErrorDescription>},
    {"OPERATION", &ElementGet<kErrorOperation>},
    {"FILENAME", &ElementGet<kErrorFilename>},
    {"ARGS", &ElementGet<kErrorArgs>},
    {"CARGO", &ElementGet<kErrorCargo>},
    {"GENCODE", &FieldGet<offsetof(ErrorRecord, gencode)>},
    {"SUBCODE", &FieldGet<offsetof(ErrorRecord, subcode)>},
    {"OSCODE", &FieldGet<offsetof(ErrorRecord, oscode)>},
    {"SEVERITY", &FieldGet<offsetof(ErrorRecord, severity)>},
    {"TRIES", &FieldGet<offsetof(ErrorRecord, tries)>},
    {"CANDEFAULT", &FlagGet<kCanDefault>},
    {"CANRETRY", &FlagGet<kCanRetry>},
    {"CANSUBSTITUTE", &FlagGet<kCanSubstitute>},
    {"_SUBSYSTEM", &StringSet<kErrorSubsystem>},
    {"_DESCRIPTION", &StringSet<kErrorDescription>},
    {"_OPERATION", &StringSet<kErrorOperation>},
    {"_FILENAME", &StringSet<kErrorFilename>},
    {"_ARGS", &ArgsSet},
    {"_CARGO", &CargoSet},
    {"_SUBCODE", &FieldSet<offsetof(ErrorRecord, subcode)>},
    {"_OSCODE", &FieldSet<offsetof(ErrorRecord, oscode)>},
    {"_SEVERITY", &FieldSet<offsetof(ErrorRecord, severity)>},
    {"_TRIES", &FieldSet<offsetof(ErrorRecord, tries)>},
    {"_GENCODE", &GencodeSet},
    {"_CANDEFAULT", &FlagSet<kCanDefault>},
    {"_CANRETRY", &FlagSet<kCanRetry>},
    {"_CANSUBSTITUTE", &FlagSet<kCanSubstitute>},
};
static_assert(std::size(kMessages) == 29);

}  // namespace

uint16_t ErrorClassHandle() {
  if (!errorClass) {
    // The handle is stored before the methods are added, and later calls skip the whole block, so
    // each message is registered once per class.
    errorClass = ClassCreate(32, SymbolFind("ERROR"), true);
    for (const Message& m : kMessages) ClassAddMethod(errorClass, SymbolFind(m.name), m.handler);
  }
  return errorClass;
}

void ErrorClassReset() { errorClass = 0; }

void NewErrorObject(Item& out, const ErrorRecord& record) {
  NewArray(out, 7, 7);
  ObjectClassSet(out, ErrorClassHandle());
  Item* e = ArrayItems(out);
  // The copied bytes include the record's text pointers, but the messages read only 16-bit fields
  // from them. The texts get elements of their own, so the object does not depend on the raiser's
  // strings.
  NewStringCopy(e[kErrorRecordBytes - 1], reinterpret_cast<const char*>(&record), sizeof record);
  // ArrayItems is called again for each text instead of reusing e, so no line relies on an items
  // pointer obtained before an earlier allocation. ARGS is left for ErrorRaise to fill.
  SetText(ArrayItems(out)[kErrorSubsystem - 1], record.subsystem);
  SetText(ArrayItems(out)[kErrorDescription - 1], record.description);
  SetText(ArrayItems(out)[kErrorOperation - 1], record.operation);
  SetText(ArrayItems(out)[kErrorFilename - 1], record.filename);
}

}  // namespace xb
