// InitCommonControlsEx: registers the common-control classes on request (they are not
// among the classes every program finds from the start).
#include "win/CommonControls.h"

#include "win/User.h"
#include "win/controls/MonthCalendar.h"

namespace win {
namespace {

void registerDateClasses() {
  WNDCLASSA existing;
  if (!GetClassInfoA(HINSTANCE{}, MONTHCAL_CLASSA, &existing)) controls::RegisterMonthCalendarClass();
}

}  // namespace

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
  if (!init || init->dwSize != sizeof(INITCOMMONCONTROLSEX)) return FALSE;
  if (init->dwICC & ICC_DATE_CLASSES) registerDateClasses();
  return TRUE;
}

void InitCommonControls() { registerDateClasses(); }

}  // namespace win
