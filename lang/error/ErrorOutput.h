// The error output: the one channel for everything the run time tells the user outside the
// program's own windows (fatal reports, the default error handler, OUTERR).
//
// Each piece of text is appended to the report file "Error.txt" in the folder of the running
// executable (in UTF-8) and shown in its own message box (MessageBox.h), except a piece that
// is exactly "\r\n", which only goes to the file. The first piece of a run replaces a report
// left by an earlier run (one written since this run started, by another program failing at the
// same time, is kept); every piece opens the file, appends under a lock and closes it again, so
// nothing stays open between pieces and concurrent reports all land whole. The report is never
// reached through a symbolic link and must be a regular file; a piece that cannot be written
// there still goes to standard error, and its box is still shown.
#pragma once

#include <cstddef>
#include <cstdint>

namespace xb {

// Start-up step right after the memory manager: the next piece starts a new report, the
// console cursor goes home, and ErrorOutWrite becomes the VM's error-output hook, so every
// ErrorOut/ErrorOutText of the run time (vm/Hooks.h) comes here.
void ConsoleInit();

// Output goes to the report file and message boxes; set by ConsoleInit (always, in this system).
extern bool WindowedOutput;

// Writes one piece (the hook behind ErrorOut).
void ErrorOutWrite(const char* text, size_t length);

// ErrorOutText of the text, then ErrorOutText of the number in decimal (two pieces).
void ErrorOutNumber(const char* text, uint16_t number);

// The report file in operating-system form: set for tests (the test programs live in the
// build tree); null returns to "Error.txt" beside the executable. Takes effect at the next
// fresh report.
void ReportPathSet(const char* osPath);
// The report file of this run, "" before its first piece or when it could not be named.
const char* ReportPath();

}  // namespace xb
