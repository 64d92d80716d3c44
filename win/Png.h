// Saving surfaces as PNG pictures (8-bit RGB), for screenshots of windows and tests.
#pragma once

#include "win/Surface.h"

namespace win {

// False (and nothing written) when the file cannot be written or the surface is empty.
bool SavePng(const Surface& surface, const char* path);

}  // namespace win
