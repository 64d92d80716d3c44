// Bringing the language services up and down: the error system's hooks, message resolution,
// the listeners, the settings and the built-in instructions. Program start-up calls these in
// its fixed order; tests call them after VmStartup.
#pragma once

namespace xb {

// After the symbol table exists: error hooks, object system, listeners (with the collector),
// the SET defaults, the built-in function instructions and the macro compiler (its
// instructions, TYPE and the key-expression hook).
void LangStartup();
// Before the VM goes down: the text settings, classes, the error block, the listener list.
void LangShutdown();

}  // namespace xb
