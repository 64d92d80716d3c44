// F_OFD_SETLK / F_OFD_SETLKW / F_OFD_GETLK.
#include "lang/file/OfdLock.h"

#include <cerrno>
#include <fcntl.h>

namespace xb {
namespace {

// To fcntl a length of 0 means a range that runs to the end of the file however far it grows, not
// an empty range.
struct flock Describe(short type, uint64_t start, uint64_t length) {
  struct flock f {};
  f.l_type = type;
  f.l_whence = SEEK_SET;
  f.l_start = static_cast<off_t>(start);
  f.l_len = static_cast<off_t>(length);
  f.l_pid = 0;  // required by the OFD commands
  return f;
}

short KernelType(OfdType type) {
  return type == OfdType::Read ? F_RDLCK : type == OfdType::Write ? F_WRLCK : F_UNLCK;
}

}  // namespace

namespace {
int SetWith(int command, int fd, OfdType type, uint64_t start, uint64_t length) {
  struct flock f = Describe(KernelType(type), start, length);
  while (fcntl(fd, command, &f) != 0) {
    // A signal can interrupt the call, above all while F_OFD_SETLKW waits; f still holds the
    // request, so it is simply issued again.
    if (errno != EINTR) return errno;
  }
  return 0;
}
}  // namespace

int OfdSet(int fd, OfdType type, uint64_t start, uint64_t length) {
  return SetWith(F_OFD_SETLK, fd, type, start, length);
}

int OfdWait(int fd, OfdType type, uint64_t start, uint64_t length) {
  return SetWith(F_OFD_SETLKW, fd, type, start, length);
}

bool OfdHeldByOthers(int fd, uint64_t start, uint64_t length) {
  // A write lock conflicts with read and write locks alike, so probing with one finds either kind;
  // a read probe would miss other readers.
  struct flock f = Describe(F_WRLCK, start, length);
  while (fcntl(fd, F_OFD_GETLK, &f) != 0) {
    if (errno != EINTR) return true;  // cannot tell: assume the range is taken
  }
  // The kernel answers in f itself: F_UNLCK when the probe could have been placed, otherwise the
  // type of a lock that blocks it.
  return f.l_type != F_UNLCK;
}

}  // namespace xb
