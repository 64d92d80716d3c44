#include "win/core/Backend.h"
namespace win::core {
std::unique_ptr<Backend> MakeX11Backend() { return nullptr; }
}
