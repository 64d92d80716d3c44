// The console cursor position.
#include "lang/console/Cursor.h"

namespace xb {

uint16_t CursorRow = 0;
uint16_t CursorCol = 0;

void CursorGet(uint16_t& row, uint16_t& col) {
  row = CursorRow;
  col = CursorCol;
}

void CursorSet(uint16_t row, uint16_t col) {
  CursorRow = row;
  CursorCol = col;
}

}  // namespace xb
