// Entry of the linked test program: runs the modules linked into this executable.
#include "app/Startup.h"

int main(int argc, char** argv) { xb::ProgramMain(argc, argv); }
