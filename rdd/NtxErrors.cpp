// Errors of the DBFNTX driver: raising them through the area, and the errors tree statuses
// stand for.
#include <cstring>

#include "lang/console/ConsoleOut.h"
#include "rdd/Base.h"
#include "rdd/Ntx.h"

namespace xb {

// The error is raised through the area's own operation table, and whatever its Error slot answers
// goes back to the caller.
Status NtxRaise(NtxArea* area, uint16_t subcode, uint16_t gencode, uint16_t flags, uint16_t oscode,
                const char* filename, uint16_t tries) {
  ErrorRecord record = AreaErrorRecord(subcode, gencode, flags);
  record.oscode = oscode;
  record.filename = filename;
  record.tries = tries;
  return Ops(area).Error(area, record);
}

// A stack fault first prints its message on the console, then falls through and is raised as
// corruption. Corruption carries no system error code; read and write failures take theirs from
// the order's tree.
Status NtxTreeError(NtxArea* area, const NtxOrder& order, NtxStatus status) {
  Status answer = kRddOk;
  switch (status) {
    case NtxStatus::kOk: return kRddOk;
    case NtxStatus::kStackFault: {
      static const char kMessage[] = "Error DBFNTX, stack fault.";
      ConsoleWrite(kMessage, sizeof kMessage - 1);
    }
      [[fallthrough]];
    case NtxStatus::kCorrupt:
      answer = NtxRaise(area, kSubNtxCorrupt, kGenCorruption, kCanDefault, 0, order.fileName);
      break;
    case NtxStatus::kReadFailed:
      answer = NtxRaise(area, kSubRead, kGenRead, kCanDefault, order.tree.OsError(), order.fileName);
      break;
    case NtxStatus::kWriteFailed:
      answer = NtxRaise(area, kSubWrite, kGenWrite, kCanDefault, order.tree.OsError(), order.fileName);
      break;
  }
  // Even when the error handler answers kRddOk the tree operation did not succeed, so the caller
  // still gets a failure.
  return answer == kRddOk ? kRddFailure : answer;
}

}  // namespace xb
