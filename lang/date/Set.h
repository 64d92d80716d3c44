// SET: the language function through which a program reads and changes every run-time
// setting by number, and the settings' lifecycle (defaults at start-up, release at shutdown).
//
// The settings live in the VM's record (vm/SetState.h) because every layer reads them; this
// module keeps them consistent: text settings are owned MemAlloc copies, the date format and
// epoch are applied to the date routines whenever they change.
#pragma once

#include <cstdint>

namespace xb {

// SET(selector [, new value [, additive]]): the value in force before the call; the new
// value is stored when it has a suitable type. Numeric values above 65535 raise the
// argument error BASE 2020.
void Set();

// Start-up: every setting at its initial value, text settings allocated, the date format
// and epoch applied. Called once, after the memory manager is up.
void SetDefaults();
// Shutdown: releases the text settings.
void SetRelease();

// The cancel-key setting (selector 12), kept outside the record.
bool CancelKeyEnabled();

// Called when an output setting (alternate, extra and printer file, device) receives a new
// text, with the additive flag of the call. Does nothing unless a console layer installs one.
using OutputSettingHook = void (*)(unsigned selector, const char* text, bool additive);
extern OutputSettingHook OutputSettingChanged;

}  // namespace xb
