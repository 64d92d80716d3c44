// The class functions of the component library: each native class as a function of the
// language of the same name.
#include "gui/base/Binding.h"
#include "gui/controls/Button.h"
#include "gui/controls/CheckBox.h"
#include "gui/controls/Edit.h"
#include "gui/controls/Label.h"
#include "gui/controls/MonthCalendar.h"
#include "gui/forms/Application.h"
#include "gui/forms/Form.h"
#include "gui/forms/Screen.h"
#include "gui/graphics/Brush.h"
#include "gui/graphics/Font.h"
#include "gui/graphics/Pictures.h"
#include "vm/NativeModule.h"

namespace xb::gui {

// Ties the names that programs call to the native functions behind them, as one static table.
// TSCREEN and TAPPLICATION have functions of their own, while the other entries are instances of
// the ClassFunction template, so each class still has a distinct function address. That matters in
// gui/base/Binding.cpp: RegisterNativeClass keeps the class function in the class record's
// createNative, and a handle from an earlier run is reused only if that pointer and the class
// name, compared without regard to case, both still match.
XB_NATIVE_MODULE(GuiClasses,
                 {"TSCREEN", &ScreenClassFunction},
                 {"TAPPLICATION", &ApplicationClassFunction},
                 {"TBORDERICONS", &ClassFunction<TBorderIcons>},
                 {"TFORM", &ClassFunction<TForm>},
                 {"TMONTHCALENDAR", &ClassFunction<TMonthCalendar>},
                 {"TCHECKBOX", &ClassFunction<TCheckBox>},
                 {"TLABEL", &ClassFunction<TLabel>},
                 {"TEDIT", &ClassFunction<TEdit>},
                 {"TBUTTON", &ClassFunction<TButton>},
                 {"TSPEEDBUTTON", &ClassFunction<TSpeedButton>},
                 {"TFONT", &ClassFunction<TFont>},
                 {"TBRUSH", &ClassFunction<TBrush>},
                 {"TPEN", &ClassFunction<TPen>},
                 {"TICON", &ClassFunction<TIcon>},
                 {"TBITMAP", &ClassFunction<TBitmap>},
                 {"TJPEG", &ClassFunction<TJPeg>},
                 {"TGIF", &ClassFunction<TGif>},
                 {"TPICTURE", &ClassFunction<TPicture>},
                 {"TCURSOR", &ClassFunction<TCursor>});

}  // namespace xb::gui
