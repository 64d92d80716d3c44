// The file layer's last-error state.
#include "lang/file/FileError.h"

namespace xb {

FileErrorState FileError;

uint16_t FileLastError() { return FileError.secondary ? FileError.secondary : FileError.osError; }

}  // namespace xb
