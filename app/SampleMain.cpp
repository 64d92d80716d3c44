// Entry of the sample application: the run time runs the modules linked into this executable
// (MAIN and TFORM1, compiled from main.prg and tform1.prg, then the run time's own modules and
// the component library's).
#include "app/Startup.h"

int main(int argc, char** argv) { xb::ProgramMain(argc, argv); }
