// The handler of processor faults (SIGSEGV, SIGBUS, SIGFPE, SIGILL): reports
// "General Protection Fault." with the call trace and ends the process.
#pragma once

#include <cstddef>

namespace xb {

// In the sanitizer tree the handler stays out of the way of the sanitizers' own reports unless
// the environment variable XB_FAULT_HANDLER is "1".
void InstallFaultHandler();
// The trace the handler writes: one "- Llamado desde NAME(LINE)\r\n" line per frame of the
// call chain, stopping before a line that would not fit. Returns the length.
size_t BuildFaultTrace(char* out, size_t size);

}  // namespace xb
