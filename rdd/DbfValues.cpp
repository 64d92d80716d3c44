// DBF driver: field values between the record buffer and Items, by field type.
//
// GetValue fills an Item its caller prepared with the field's type (FieldGetValue in
// WorkAreas.cpp: a string of the field's length, a memo string of the memo's length); nothing
// here allocates or calls the system except to read or write memo texts (a shared memo that
// changed between its measuring and its reading gets a string of its new length).
#include <cstring>

#include "lang/date/Dates.h"
#include "lang/text/NumberText.h"
#include "rdd/Base.h"
#include "rdd/DbfInternal.h"
#include "vm/HeapBox.h"

namespace xb {
namespace {

bool LogicalTrue(uint8_t c) { return c == 'T' || c == 't' || c == 'Y' || c == 'y'; }

Status DataType(DbfArea* area) { return DbfRaise(area, kSubDataType, kGenDataType, 0, 0, nullptr); }

Status GetValue(WorkArea* w, uint16_t i, Item& value) {
  DbfArea* area = AsDbf(w);
  if (const Status status = DbfResolve(w)) return status;
  if (const Status status = DbfReadIfNeeded(area)) return status;
  const FieldRecord& f = w->fields[i];
  const uint8_t* bytes = DbfFieldBytes(area, i);
  switch (f.type) {
    case kDouble:
      value.value.number = TextToNum(reinterpret_cast<const char*>(bytes), f.length);
      return kRddOk;
    case kDate: value.value.raw = static_cast<uint32_t>(SortTextToDate(reinterpret_cast<const char*>(bytes), 8)); return kRddOk;
    case kLogical: value.value.raw = LogicalTrue(bytes[0]) ? 1 : 0; return kRddOk;
    case kString: {
      const uint32_t n = StringLength(value) < f.length ? StringLength(value) : f.length;
      std::memcpy(StringChars(value), bytes, n);
      return kRddOk;
    }
    case kMemo: {
      if (!area->hasMemo) return kRddOk;
      const uint32_t block = DbtBlockOf(bytes);
      return block ? DbtRead(area, block, value) : kRddOk;
    }
    default: return DataType(area);
  }
}

Status GetVarLen(WorkArea* w, uint16_t i, uint32_t* out) {
  DbfArea* area = AsDbf(w);
  *out = 0;
  if (const Status status = DbfResolve(w)) return status;
  if (const Status status = DbfReadIfNeeded(area)) return status;
  if (w->fields[i].type != kMemo || !area->hasMemo) return kRddOk;
  const uint32_t block = DbtBlockOf(DbfFieldBytes(area, i));
  return block ? DbtLength(area, block, out) : kRddOk;
}

// The number's text in the field; data-width error 1021 after storing when it did not fit.
Status PutNumber(DbfArea* area, const FieldRecord& f, uint8_t* bytes, const Item& value) {
  char text[256 + 1];
  NumToText(value, f.length, f.decimals, text);
  std::memcpy(bytes, text, f.length);
  if (text[0] != '*') return kRddOk;
  // The fill stays stored: the default answer lets the program go on.
  const Status status = DbfRaise(area, kSubDataWidth, kGenDataWidth, kCanDefault, 0, nullptr);
  return status == kRddFailure ? kRddOk : status;
}

Status PutMemo(DbfArea* area, uint8_t* bytes, const Item& value) {
  const uint32_t length = StringLength(value);
  if (!area->hasMemo || length == 0) {
    std::memset(bytes, ' ', kDbfMemoLength);
    return kRddOk;
  }
  uint32_t block = 0;
  if (const Status status = DbtWrite(area, DbtBlockOf(bytes), StringChars(value), length, &block)) return status;
  char digits[kDbfMemoLength + 1];
  NumToText(static_cast<int32_t>(block), kDbfMemoLength, 0, digits);
  std::memcpy(bytes, digits, kDbfMemoLength);
  return kRddOk;
}

Status PutValue(WorkArea* w, uint16_t i, const Item& value) {
  DbfArea* area = AsDbf(w);
  bool change = false;
  if (const Status status = DbfPrepareChange(area, &change); status || !change) return status;
  const FieldRecord& f = w->fields[i];
  uint8_t* bytes = DbfFieldBytes(area, i);
  switch (f.type) {
    case kMemo:
      if (IsString(value)) return PutMemo(area, bytes, value);
      break;
    case kString:
      if (IsString(value)) {
        const uint32_t n = StringLength(value) < f.length ? StringLength(value) : f.length;
        std::memcpy(bytes, StringChars(value), n);
        std::memset(bytes + n, ' ', f.length - n);
        return kRddOk;
      }
      break;
    case kLogical:
      if (value.type == kLogical) {
        bytes[0] = value.value.logical ? 'T' : 'F';
        return kRddOk;
      }
      break;
    case kDouble:
      if (value.type == kInteger || value.type == kDouble || value.type == kWord) return PutNumber(area, f, bytes, value);
      break;
    case kDate:
      if (value.type == kDate) {
        char text[kSortTextLength + 1];
        DateToSortText(value.value.integer, text);
        std::memcpy(bytes, text, kSortTextLength);
        return kRddOk;
      }
      break;
    default: break;
  }
  return DataType(area);
}

}  // namespace

char DbfTypeLetter(uint16_t type) {
  switch (type) {
    case kString: return 'C';
    case kDouble: return 'N';
    case kDate: return 'D';
    case kLogical: return 'L';
    case kMemo: return 'M';
    default: return 'U';
  }
}

void DbfFillValueSlots(DriverTable& t) {
  t.GetValue = &GetValue;
  t.GetVarLen = &GetVarLen;
  t.PutValue = &PutValue;
}

}  // namespace xb
