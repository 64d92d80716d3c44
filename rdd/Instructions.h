// The work-area instructions of the second dispatch table (ALIASPUSH ... RECNO), which the
// database layer installs into the opcode table at its start-up.
#pragma once

#include <cstdint>

namespace xb {

#define XB_WORKAREA_INSTRUCTIONS(X)                                                           \
  X(ALIASPUSH) X(ALIASPOP) X(BOF) X(DELETED) X(EOF_) X(FCOUNT) X(FIELDNAME) X(FLOCK) X(FOUND) \
  X(SELECT) X(SELECTALIAS) X(LASTREC) X(RLOCK) X(RECNO)

#define XB_DECLARE_WORKAREA_HANDLER(id) uint16_t Op_##id();
XB_WORKAREA_INSTRUCTIONS(XB_DECLARE_WORKAREA_HANDLER)
#undef XB_DECLARE_WORKAREA_HANDLER

void InstallWorkAreaInstructions();

}  // namespace xb
