// Output functions of the language: OUTERR through the error output, and for the console
// mode of the runner QOUT (the ? command) and QQOUT (the ?? command) on standard output.
// Values are shown as text with logicals as ".T."/".F."; standard output receives UTF-8.
#pragma once

#include <cstddef>

namespace xb {

// Writes code page 1252 text to standard output in UTF-8.
void ConsoleWrite(const char* text, size_t length);
// Whether the console's output so far ends in the middle of a line (? writes its line feed
// before the values, so a program's last line is usually open). Output of another program
// (RUN) counts as ending its line.
bool ConsoleLineOpen();
void ConsoleLineEnded();

// Native functions (published by this file's module table).
void OUTERR();  // each argument as one piece of the error output, a " " piece between them
void QOUT();    // a line feed, then the arguments separated by one blank
void QQOUT();   // the arguments separated by one blank

}  // namespace xb
