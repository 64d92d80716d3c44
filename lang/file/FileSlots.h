// Per-handle state of the file layer that a descriptor does not carry, indexed by descriptor.
//
// Invariants: a slot is open exactly while its descriptor is open through this layer; the
// locked ranges of a slot are sorted by start and pairwise disjoint (FileLocks.cpp keeps
// them so); the table and the lock lists come from the memory manager and are released with
// the last open slot, so nothing of the file layer outlives the files it serves.
#pragma once

#include <cstdint>

#include "lang/file/FileIo.h"

namespace xb {

struct LockedRange {
  uint64_t start;
  uint64_t end;  // one past the last byte
};

struct FileSlot {
  uint8_t open;
  uint8_t access;      // FileAccess bits the handle was opened with
  uint8_t writableFd;  // the descriptor can take write locks
  uint32_t lockCount;
  uint32_t lockCapacity;
  LockedRange* locks;
  uint8_t openedByProgram;  // opened by the language's FOPEN or FCREATE, which accept no other handle
};

// The slot of an open handle, or null when h is not a handle of this layer.
FileSlot* FileSlotFind(FileHandle h);
// Registers a descriptor just opened.
void FileSlotOpen(int fd, uint8_t access, bool writableFd);
// Forgets a descriptor about to be closed, with its lock list.
void FileSlotClose(int fd);
// Number of handles open through this layer.
uint32_t FileSlotsOpen();

}  // namespace xb
