// The work-area table: 256 slots, the current area, alias resolution, opening and closing
// tables in areas, field access for the virtual machine, and the layer's start-up and shutdown.
//
// Slot 0 always holds the current area (or null) and slots 1-255 the open areas. The current
// area number is the VM register CurrentArea (vm/Registers.h); only SelectArea changes it, so
// slot 0 stays in step.
#pragma once

#include <cstdint>

#include "rdd/WorkArea.h"
#include "vm/Registers.h"

namespace xb {

extern WorkArea* WorkAreaTable[kMaxAreas];

// The area of number n (1-255), or null.
inline WorkArea* AreaAt(uint16_t n) { return n < kMaxAreas ? WorkAreaTable[n] : nullptr; }
// The current area (slot 0), or null when it has no table.
inline WorkArea* CurrentWorkArea() { return WorkAreaTable[0]; }

// Makes n current and answers the previous current number. n = 0 selects the lowest unused
// area 1-255 (none free: internal error 1101); n >= 256 is internal error 1101.
uint16_t SelectArea(uint16_t n);
// The lowest unused area 1-255, or 0 when all are in use.
uint16_t LowestFreeArea();

// Runs the current scope with `area` selected and the previous area selected again after it.
class AreaSelection {
 public:
  explicit AreaSelection(uint16_t area) : previous_(SelectArea(area)) {}
  ~AreaSelection() { SelectArea(previous_); }
  AreaSelection(const AreaSelection&) = delete;
  AreaSelection& operator=(const AreaSelection&) = delete;

 private:
  uint16_t previous_;
};

// The area an argument names: a number gives its value, a string (after leading blanks) the
// number its leading digits form, or else the area bound to the name, raising the missing-
// alias error (BASE 1002) as a retry loop while there is none. 0xFFFF when the error block
// abandoned; any other result above 255 is 0; other types give 0.
uint16_t AliasToArea(const Item& item);

// Attaching and detaching an area's slot and alias (base Open/Create and Close).
Status AreaAttach(WorkArea* area, const OpenInfo& info);
void AreaDetachSlot(WorkArea* area);

// Opens a table in the current area (or the lowest free one with newArea): closes what is
// open there, loads the driver (null or a name of one character: the default), allocates the
// area and opens the table. shared / readOnly: 1 yes, 0 no, -1 by SET EXCLUSIVE / no.
Status UseArea(bool newArea, const char* driver, const char* table, const char* alias, int shared, int readOnly);
// Close then Release of the current area; of every area (then area 1 is selected).
Status CloseCurrentArea();
void CloseAllAreas();
// Creates a table (and its memo file) with the driver (null: the default) from a structure
// array of rows {name, type, length, decimals}; the table is not left open. The driver's
// errors are raised; the answer is 0 when the table exists.
Status TableCreate(const char* file, const Item& structure, const char* driver);
// Allocates an unattached area of the driver (for creating a table); null when the driver
// cannot be loaded (with the load failure in *failure). Free it with AreaRelease.
WorkArea* AreaNew(const char* driver, uint16_t* failure = nullptr);
Status AreaRelease(WorkArea* area);

// The driver name to use for a driver argument (the argument when it is a text of more than
// one character, upper-cased and trimmed, else the default name); `out` holds 59 bytes.
void DriverNameFor(const char* argument, char* out);

// Field values for the VM and for natives: the Item is prepared with the field's type (and a
// string of the right length for character and memo fields) and filled by GetValue; it is NIL
// when GetValue failed.
Status FieldGetValue(WorkArea* area, uint16_t index, Item& out);
Status FieldPutValue(WorkArea* area, uint16_t index, const Item& value);

// What an instruction answers for a driver status: 0xFFFF when the error block abandoned, 0
// otherwise (the error, if any, was raised and resolved already).
inline uint16_t InstructionStatus(Status status) { return status == kRddAbandon ? kRddAbandon : 0; }

// The start-up (0x510B) and shutdown (0x510C) notifications of the database layer.
void RddNotify(uint16_t event, uint32_t value);
bool RddStarted();

}  // namespace xb
