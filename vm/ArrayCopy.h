// Deep copies of arrays: ACLONE, and the instance variables a new object takes from its class's
// template.
//
// Every distinct array reached from the source is copied once and every reference to it becomes
// a reference to its copy, so an array that contains itself, or one array held in two places,
// gives a copy of the same shape instead of an endless or exploding copy. The copy is built
// without recursion: depth costs no native stack, only a work list in the memory manager's
// blocks. Code blocks and other values are shared.
//
// Collector safety: `out` must be a reachable slot (a root such as the ReturnItem, or an element
// of a reachable array). The top copy is stored there before anything else is allocated and each
// nested copy goes into its parent's element as soon as it exists, so every copy is reachable
// whenever a new box may start a collection.
#pragma once

#include "vm/Item.h"

namespace xb {

enum class NestedObjects {
  Share,  // objects (arrays with a class) inside are shared, as ACLONE does
  Copy,   // objects inside are copied too, keeping their class (a new instance's variables)
};

// A deep copy of the array `source` in `out`. The copies keep the class of what they copy.
void ArrayDeepCopy(Item& out, const Item& source, NestedObjects objects);

}  // namespace xb
