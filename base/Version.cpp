// The product's name and version (XB_VERSION comes from the build).
#include "base/Version.h"

namespace xb {

const char* ProductName() { return "xBase run time"; }
const char* ProductVersion() { return XB_VERSION; }

}  // namespace xb
