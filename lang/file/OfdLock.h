// Open-file-description byte-range locks: the one kernel primitive under sharing modes and
// the LockFile-style locks of the file layer.
//
// An OFD lock belongs to the open file description, so two descriptors opened separately
// conflict even inside one process, locks of one description never conflict with each
// other, and the kernel drops them with the last descriptor of the description. A write
// lock needs a descriptor opened for writing, a read lock one opened for reading.
#pragma once

#include <cstdint>

namespace xb {

enum class OfdType : short { Read, Write, Unlock };

// Sets, changes or removes the lock on [start, start + length) without waiting; 0 on success,
// else errno (EAGAIN for a conflicting lock of another description).
int OfdSet(int fd, OfdType type, uint64_t start, uint64_t length);

// The same, waiting while another description holds a conflicting lock; 0 or errno. Such a
// lock is held around one short operation, never while waiting for another lock (nothing
// detects deadlocks).
int OfdWait(int fd, OfdType type, uint64_t start, uint64_t length);

// Whether another open file description holds any lock on the range (the test never
// needs write access and ignores the locks of fd's own description).
bool OfdHeldByOthers(int fd, uint64_t start, uint64_t length);

}  // namespace xb
