// The built-in window classes every program finds ("Button", "Edit", "SysMonthCal32" ...).
//
// Each built-in class lives in its own file under win/ with a function that registers it
// through RegisterSystemClass; that function is listed here so the window manager registers
// it when it starts. To add a class: write the file, declare its function below and add it
// to kProviders.
#include "win/controls/Button.h"
#include "win/controls/Edit.h"
#include "win/core/Internal.h"

namespace win::core {
namespace {

// "SysMonthCal32" is registered by InitCommonControlsEx (CommonControls.h), not here.
using Provider = void (*)();
constexpr Provider kProviders[] = {controls::RegisterButtonClass, controls::RegisterEditClass};

}  // namespace

void RegisterSystemClasses() {
  for (Provider p : kProviders)
    if (p) p();
}

}  // namespace win::core
