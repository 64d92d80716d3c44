// The suite checks the classic look of the controls unless a test asks for the visual style
// (ThemeTest sets XB_THEME itself); an XB_THEME given from outside is kept.
#include <cstdlib>

namespace {
[[maybe_unused]] const bool kClassicByDefault = (setenv("XB_THEME", "classic", 0), true);
}  // namespace
