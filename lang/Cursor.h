// The console cursor: the position that SETPOS sets and ROW and COL report. Nothing is
// drawn at it; the console layer builds on these two values.
#pragma once

#include <cstdint>

namespace xb {

extern uint16_t CursorRow;
extern uint16_t CursorCol;

inline void CursorGet(uint16_t& row, uint16_t& col) {
  row = CursorRow;
  col = CursorCol;
}
inline void CursorSet(uint16_t row, uint16_t col) {
  CursorRow = row;
  CursorCol = col;
}

}  // namespace xb
