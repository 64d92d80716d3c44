// Sharing modes between handles of one file, in this process and in others.
//
// Each handle publishes what it has and what it denies as read locks (which any number of
// handles can hold together) on four reserved bytes at the top of the offset range:
//
//   kShareBase + 0   the handle has read access     kShareBase + 2   it denies reading
//   kShareBase + 1   the handle has write access    kShareBase + 3   it denies writing
//
// A new handle conflicts when it wants an access that someone denies, or denies an access
// that someone has. It publishes its own bytes first and looks for conflicting holders
// afterwards; two handles racing for conflicting modes therefore cannot both succeed (the
// later one always sees the earlier), though in a close race both may fail, and the caller
// sees the sharing violation it would see when losing.
#pragma once

#include <cstdint>

#include "lang/file/FileLocks.h"

namespace xb {

enum FileAccess : uint8_t { kAccessRead = 1, kAccessWrite = 2 };

inline constexpr uint64_t kShareBase = kReservedLockStart;

// Publishes the access and deny bits (kAccess*) of the handle on fd and checks them against
// every other handle. Returns 0, kOsSharingViolation, or the error of the lock call. On
// failure the caller closes fd, which drops what was published.
uint16_t ShareClaim(int fd, uint8_t access, uint8_t deny);

// Whether some other handle has the file of fd open through this layer.
bool ShareInUse(int fd);

}  // namespace xb
