// TEMPORARY stand-ins of xbrun for the console output functions QOUT and QQOUT (? and ??),
// until the language layer provides them. Values are written as the run time's value-to-text
// conversion shows them, in UTF-8. The module registers itself; there is no interface.
#pragma once
