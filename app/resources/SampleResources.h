// The sample application's resource files, drawn by code: the icon "TEST" (a calendar page,
// 32 × 32 in 16 colours), the icon "A" (a letter on a tile, 32 × 32 with alpha and 16 × 16 in
// 16 colours), the bitmap "CAMBIAR" (two swap arrows, 15 × 16, 24 bits, on the olive the
// application's glyph draws as transparent) and the cursor "CRHANDPOINT" (a pointing hand).
// The files in this folder are these bytes: xb_make_sample_resources writes them, and a test
// checks that they still agree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace xb::sample {

struct ResourceFile {
  std::string name;  // file name in app/resources
  std::vector<uint8_t> bytes;
};

std::vector<ResourceFile> SampleResourceFiles();

}  // namespace xb::sample
