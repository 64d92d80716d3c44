// Byte-range locks with LockFile/UnlockFile semantics: exclusive, never waiting, owned by
// the handle. Two handles conflict whether they belong to one process or to two.
//
// Within one handle: a range that overlaps one the handle already holds is refused with
// the lock violation (33), like a range another handle holds, so re-locking your own record
// fails; unlocking needs exactly a range that was locked (else 158, not locked).
//
// Handles that can write use write locks. A handle opened read-only cannot take a write
// lock, so it takes a read lock and then checks that no other handle holds anything on the
// range; finding something, it drops its lock and fails. A read lock excludes every write
// lock, and of two read-lock holders the later always sees the earlier, so at most one
// handle ever holds a range, whatever the mix of handles. Tables opened read-only thus lock
// records like any other.
//
// The offsets from kReservedLockStart to the top of the 63-bit range carry the sharing
// modes (FileShare.h); a range reaching into them is refused (87, invalid parameter), as is
// a range of length 0.
#pragma once

#include <cstdint>

#include "lang/file/FileIo.h"

namespace xb {

inline constexpr uint64_t kReservedLockStart = 0x7FFF'FFFF'FFFF'FF00;

// Locks (unlock false) or unlocks [offset, offset + length); false on failure, with the
// error in FileError.
bool FileLock(FileHandle h, uint64_t offset, uint64_t length, bool unlock);

}  // namespace xb
