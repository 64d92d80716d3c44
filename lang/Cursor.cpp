// The console cursor position, initially the top-left corner.
#include "lang/Cursor.h"

namespace xb {

uint16_t CursorRow = 0;
uint16_t CursorCol = 0;

}  // namespace xb
