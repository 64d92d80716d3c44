// The base behaviours of the driver table, shared by the files that implement them and by
// the drivers, which reach them through their SuperTable.
#pragma once

#include <cstdint>

#include "rdd/WorkArea.h"

namespace xb {

// Raises "Operación no soportada" (severity 2, gencode 30) through the area's Error slot and
// answers the launcher's answer.
Status RaiseUnsupported(WorkArea* area);

// A slot that answers RaiseUnsupported, for any argument list.
template <class... Args>
Status UnsupportedOp(WorkArea* area, Args...) {
  return RaiseUnsupported(area);
}
// Fills a slot of any signature with UnsupportedOp.
template <class... Args>
void SetUnsupported(Status (*&slot)(WorkArea*, Args...)) {
  slot = &UnsupportedOp<Args...>;
}
// Whether the area's driver leaves SysName unsupported.
bool SysNameUnsupported(const WorkArea* area);

// Builds an error record of the area's driver: severity 2, subcode, gencode and flags.
ErrorRecord AreaErrorRecord(uint16_t subcode, uint16_t gencode, uint16_t flags);

// The scope loop of DbEval and Trans: `action` runs on every record of the scope.
using ScopeAction = Status (*)(WorkArea* area, void* context);
Status ScopeLoop(WorkArea* area, const EvalScope& scope, ScopeAction action, void* context);

// Evaluates a value of a scope member: a block through EvalBlock (the value in area->result),
// answering whether it gave logical true.
Status ScopeTest(WorkArea* area, const Item& block, bool* holds);

// Base slots that other files of the layer call directly.
Status BaseClose(WorkArea* area);
Status BaseOpen(WorkArea* area, const OpenInfo& info);
Status BaseRelease(WorkArea* area);
Status BaseClearRel(WorkArea* area);
Status BaseClearFilter(WorkArea* area);
Status BaseClearLocate(WorkArea* area);

// Fills the base behaviours of each family into the table.
void BaseFillScopeSlots(DriverTable& table);
void BaseFillRelationSlots(DriverTable& table);

}  // namespace xb
