// The hot-key table: 32 slots of a key code and a held code block, set by the language's
// SETKEY. The dispatcher asks it before a key reaches a control: a key with a block is
// evaluated and swallowed unless the block answers .T.
#pragma once

#include <cstdint>

namespace xb::gui {

// Whether the key's slot holds a block.
bool HotKeyHasBlock(int32_t key);
// Evaluates the key's block; true when the key is swallowed (a key without a block is not).
bool HotKeySwallows(int32_t key);
// Releases every block (shutdown of the run time).
void HotKeysClear();

}  // namespace xb::gui
