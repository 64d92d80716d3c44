// Publishing and checking sharing modes on the reserved bytes.
#include "lang/FileShare.h"

#include <initializer_list>

#include "lang/OfdLock.h"
#include "lang/OsError.h"

namespace xb {
namespace {

constexpr uint64_t kHasOffset = 0;   // + access bit index
constexpr uint64_t kDenyOffset = 2;  // + access bit index

// Byte of an access bit (kAccessRead -> 0, kAccessWrite -> 1) within a group.
uint64_t BitIndex(uint8_t bit) { return bit == kAccessRead ? 0 : 1; }

}  // namespace

uint16_t ShareClaim(int fd, uint8_t access, uint8_t deny) {
  for (uint8_t bit : {kAccessRead, kAccessWrite}) {
    if (access & bit) {
      if (int e = OfdSet(fd, OfdType::Read, kShareBase + kHasOffset + BitIndex(bit), 1)) return OsErrorFromErrno(e);
    }
    if (deny & bit) {
      if (int e = OfdSet(fd, OfdType::Read, kShareBase + kDenyOffset + BitIndex(bit), 1)) return OsErrorFromErrno(e);
    }
  }
  for (uint8_t bit : {kAccessRead, kAccessWrite}) {
    if ((access & bit) && OfdHeldByOthers(fd, kShareBase + kDenyOffset + BitIndex(bit), 1)) return kOsSharingViolation;
    if ((deny & bit) && OfdHeldByOthers(fd, kShareBase + kHasOffset + BitIndex(bit), 1)) return kOsSharingViolation;
  }
  return 0;
}

bool ShareInUse(int fd) { return OfdHeldByOthers(fd, kShareBase + kHasOffset, 2); }

}  // namespace xb
