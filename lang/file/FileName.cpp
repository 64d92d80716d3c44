// SplitFileName: one scan from the end of the name toward its start.
#include "lang/file/FileName.h"

#include <cstring>

namespace xb {
namespace {

void CopyPart(char* out, size_t size, const char* from, size_t length) {
  if (!out) return;
  if (length >= size) length = size - 1;
  std::memcpy(out, from, length);
  out[length] = 0;
}

// Whether the text before position i (exclusive) ends a component: start, separator or the
// colon of a drive.
bool ComponentStartsAt(const char* text, size_t i) {
  return i == 0 || IsFolderSeparator(text[i - 1]) || (i == 2 && text[1] == ':');
}

}  // namespace

void SplitFileName(const char* path, char* drive, char* folder, char* name, char* extension) {
  if (!path) path = "";
  while (*path == ' ') ++path;
  size_t length = std::strlen(path);
  if (length > kMaxNameText) length = kMaxNameText;

  const bool hasDrive = length >= 2 && path[1] == ':';
  size_t nameStart = 0;     // first character of the name part
  size_t extStart = length; // the "." of the extension, or the end
  bool wholeIsFolder = false;
  for (size_t i = length; i-- > 0;) {
    const char c = path[i];
    if (c == '.' && extStart == length) {
      const bool last = i == length - 1;
      const bool dotComponent = ComponentStartsAt(path, i) || (i > 0 && path[i - 1] == '.' && ComponentStartsAt(path, i - 1));
      if (last && dotComponent) {
        wholeIsFolder = true;
        break;
      }
      extStart = i;
    } else if (IsFolderSeparator(c)) {
      nameStart = i + 1;
      break;
    } else if (c == ':' && i == 1) {
      nameStart = 2;
      break;
    }
  }

  // With a drive the scan always stops at or after its colon, so the name starts behind it.
  const size_t driveLength = hasDrive ? 2 : 0;
  if (wholeIsFolder) nameStart = extStart = length;
  size_t extLength = length - extStart;
  while (extLength && path[extStart + extLength - 1] == ' ') --extLength;

  CopyPart(drive, kDriveSize, path, driveLength);
  CopyPart(folder, kFolderSize, path + driveLength, nameStart - driveLength);
  CopyPart(name, kNamePartSize, path + nameStart, extStart - nameStart);
  CopyPart(extension, kExtensionSize, path + extStart, extLength);
}

}  // namespace xb
