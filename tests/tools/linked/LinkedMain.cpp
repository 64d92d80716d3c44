// Entry of the linked test program: runs the modules linked into this executable.
#include "tools/xbrun/RunProgram.h"

int main(int argc, char** argv) { return xb::RunProgram(argc - 1, argv + 1); }
