// Publishing and checking sharing modes on the reserved bytes. Neighbouring bytes are handled
// in one system call, so a shared open costs one lock and one test.
#include "lang/file/FileShare.h"

#include "lang/file/OfdLock.h"
#include "lang/file/OsError.h"

namespace xb {
namespace {

// Byte masks over the four reserved bytes: bit i stands for kShareBase + i.
constexpr uint8_t HasBytes(uint8_t access) { return access & (kAccessRead | kAccessWrite); }
constexpr uint8_t DenyBytes(uint8_t bits) { return static_cast<uint8_t>(HasBytes(bits) << 2); }

// Calls step(start, length) for every run of set bits of mask; stops at the first true answer.
template <class Step>
bool AnyRun(uint8_t mask, Step&& step) {
  for (unsigned i = 0; i < 4;) {
    if (!(mask >> i & 1)) {
      ++i;
      continue;
    }
    unsigned end = i;
    while (end < 4 && (mask >> end & 1)) ++end;
    if (step(kShareBase + i, end - i)) return true;
    i = end;
  }
  return false;
}

}  // namespace

uint16_t ShareClaim(int fd, uint8_t access, uint8_t deny) {
  int error = 0;
  const uint8_t publish = HasBytes(access) | DenyBytes(deny);
  if (AnyRun(publish, [&](uint64_t start, uint64_t length) { return (error = OfdSet(fd, OfdType::Read, start, length)) != 0; }))
    return OsErrorFromErrno(error);
  // Wanted access against others' denials, own denials against others' access.
  const uint8_t check = DenyBytes(access) | HasBytes(deny);
  if (AnyRun(check, [&](uint64_t start, uint64_t length) { return OfdHeldByOthers(fd, start, length); })) return kOsSharingViolation;
  return 0;
}

bool ShareInUse(int fd) {
  return AnyRun(HasBytes(kAccessRead | kAccessWrite), [&](uint64_t start, uint64_t length) { return OfdHeldByOthers(fd, start, length); });
}

}  // namespace xb
