// Movable global memory blocks (HGLOBAL), the currency of the clipboard.
//
// A block is a byte array named by a checked handle; GlobalLock answers its address (the
// same address for the block's whole life) and counts locks. Blocks may be used from any
// thread.
#pragma once

#include <cstddef>

#include "win/Types.h"

namespace win {

struct HglobalTag {};
using HGLOBAL = Handle<HglobalTag>;

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
inline constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// Blocks are always zero-filled; flags are accepted for their meaning elsewhere. Null when
// the memory is not there or more than 2^31 - 1 bytes are asked for.
HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
HGLOBAL GlobalFree(HGLOBAL block);  // null on success, the handle when it is not a block
LPVOID GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);   // TRUE while the block stays locked
size_t GlobalSize(HGLOBAL block);

}  // namespace win
