// Processor-fault handler. It runs on an alternate signal stack (so a stack overflow can be
// reported too), builds the trace in a static buffer and ends the process with exit code 1.
#include "app/FaultHandler.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <unistd.h>

#include "app/CallStack.h"
#include "lang/error/MessageBox.h"
#include "vm/Hooks.h"
#include "vm/Module.h"

namespace xb {
namespace {

constexpr size_t kTraceSize = 8192;
char trace[kTraceSize];
alignas(16) char signalStack[64 * 1024];

// MB_ICONHAND | MB_TASKMODAL
constexpr uint32_t kFaultBoxStyle = 0x0010 | 0x2000;

void OnFault(int, siginfo_t*, void*) {
  ErrorOutText("General Protection Fault.");
  ErrorOutText("\r\n");
  BuildFaultTrace(trace, sizeof trace);
  ErrorOutText(trace);
  MessageBoxHook("Error de Protecci\xF3n General", trace, kFaultBoxStyle);
  _exit(1);
}

}  // namespace

size_t BuildFaultTrace(char* out, size_t size) {
  size_t used = 0;
  out[0] = 0;
  for (unsigned n = 0;; ++n) {
    Item* frame = ProcFrame(n);
    if (!frame) break;
    char name[2 * kMaxNameLength + 8];
    ProcName(frame, true, name, sizeof name);
    char line[sizeof name + 40];
    const int length = std::snprintf(line, sizeof line, "- Llamado desde %s(%u)\r\n", name, ProcLine(frame));
    if (length < 0 || used + static_cast<size_t>(length) >= size) break;
    std::memcpy(out + used, line, static_cast<size_t>(length) + 1);
    used += static_cast<size_t>(length);
  }
  return used;
}

void InstallFaultHandler() {
#if XB_SANITIZER_BUILD
  // The sanitizers report a fault with its stack and the state of memory, which this handler
  // would hide; in their tree it is installed only for the test of the handler itself.
  const char* wanted = std::getenv("XB_FAULT_HANDLER");
  if (!wanted || std::strcmp(wanted, "1") != 0) return;
#endif
  stack_t stack{};
  stack.ss_sp = signalStack;
  stack.ss_size = sizeof signalStack;
  sigaltstack(&stack, nullptr);
  struct sigaction action{};
  action.sa_sigaction = &OnFault;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) sigaction(signal, &action, nullptr);
}

}  // namespace xb
