// The console cursor: a position that SETPOS stores and ROW and COL return. Nothing is drawn
// at it; the windowed system has no console to draw on.
#pragma once

#include <cstdint>

namespace xb {

extern uint16_t CursorRow;
extern uint16_t CursorCol;

void CursorGet(uint16_t& row, uint16_t& col);
void CursorSet(uint16_t row, uint16_t col);

}  // namespace xb
