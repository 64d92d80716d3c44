// errno -> Win32 error numbers.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "TempFolder.h"
#include "lang/file/OsError.h"

namespace xb {
namespace {

// Several errno values share one code, such as EACCES, EPERM and EISDIR with 5, so the original
// errno cannot be recovered from it.
TEST(OsErrorTest, Table) {
  struct Case {
    int error;
    uint16_t code;
  } cases[] = {
      {ENOENT, 2}, {ENOTDIR, 3}, {EMFILE, 4}, {EACCES, 5}, {EPERM, 5}, {EISDIR, 5},
      {EBADF, 6}, {EROFS, 19}, {ETXTBSY, 32}, {EAGAIN, 33}, {EEXIST, 80}, {EINVAL, 87},
      {ENOSPC, 112}, {EDQUOT, 112}, {ENOTEMPTY, 145}, {ENAMETOOLONG, 206}, {EFBIG, 223},
      {EHOSTDOWN, 31},  // no entry: general failure
  };
  for (const Case& c : cases) EXPECT_EQ(OsErrorFromErrno(c.error), c.code) << c.error;
}

// ENOENT is the same for both cases, so the folder part of the path decides which code is given.
TEST(OsErrorTest, AMissingFileIsToldFromAMissingFolder) {
  testing::TempFolder temp;
  EXPECT_EQ(OsErrorForPath(ENOENT, temp.Path("missing.dbf").c_str()), kOsFileNotFound);
  EXPECT_EQ(OsErrorForPath(ENOENT, temp.Path("nofolder/missing.dbf").c_str()), kOsPathNotFound);
  testing::WriteWholeFile(temp.Path("plain"), "x");
  EXPECT_EQ(OsErrorForPath(ENOENT, temp.Path("plain/missing.dbf").c_str()), kOsPathNotFound);  // a file is no folder
  // Without a folder part the current folder counts, and that exists.
  EXPECT_EQ(OsErrorForPath(ENOENT, "missing-in-current-folder.dbf"), kOsFileNotFound);
  // Errors other than ENOENT keep their code from the table, whatever the path.
  EXPECT_EQ(OsErrorForPath(EACCES, temp.Path("x").c_str()), kOsAccessDenied);
}

}  // namespace
}  // namespace xb
