// TEMPORARY stand-ins of xbrun for run-time functions that the language layer does not provide
// yet: QOUT and QQOUT (console output of ? and ??), ERRORLEVEL and __QUIT. They are linked
// before the run-time libraries, so a real definition registered later replaces each of them.
#pragma once

#include <cstdint>

namespace xb::standin {

// The exit code set by the ERRORLEVEL stand-in.
uint16_t ErrorLevel();

}  // namespace xb::standin
