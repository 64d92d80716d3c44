// The entry point of a program built against the installed run time: the modules linked into
// the executable run through the program's start-up (ProgramMain).
#include "app/Startup.h"

int main(int argc, char** argv) { xb::ProgramMain(argc, argv); }
