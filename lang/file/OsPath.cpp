// Name -> operating-system path: code page 1252 to UTF-8, separators to "/", the last
// component's trailing dots and blanks removed (but "." and ".." kept).
#include "lang/file/OsPath.h"

#include "base/Cp1252.h"
#include "lang/file/FileName.h"

namespace xb {

bool OsPathFromName(const char* name, char (&out)[kOsPathSize]) {
  size_t written = 0;
  size_t lastStart = 0;  // where the last component begins in out
  for (const char* p = name ? name : ""; *p; ++p) {
    if (written + kUtf8MaxPerChar >= kOsPathSize) return false;
    if (IsFolderSeparator(*p)) {
      out[written++] = '/';
      lastStart = written;
    } else {
      written += Cp1252ToUtf8(p, 1, out + written);
    }
  }
  size_t end = written;
  while (end > lastStart && (out[end - 1] == '.' || out[end - 1] == ' ')) --end;
  // A component of dots only ("." or "..") is a folder reference and stays as written.
  bool dotsOnly = end == lastStart;
  for (size_t i = lastStart; dotsOnly && i < written; ++i) dotsOnly = out[i] == '.';
  out[dotsOnly ? written : end] = 0;
  return true;
}

}  // namespace xb
