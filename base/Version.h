// The name and version of the run time and its tools, as VERSION() and --version show them.
// The version has one home: the project's version in the top-level CMakeLists.txt.
#pragma once

namespace xb {

const char* ProductName();     // "xBase run time"
const char* ProductVersion();  // "0.9.0"

}  // namespace xb
