// The class functions of printing: the printer and the preview controls as functions of the
// language of the same name.
#include "print/preview/Preview.h"
#include "print/printer/Printer.h"
#include "vm/NativeModule.h"

namespace xb::print {

XB_NATIVE_MODULE(PrintClasses,
                 {"TPRINTER", &PrinterClassFunction},
                 {"TPREVIEW", &PreviewClassFunction},
                 {"TPREVIEWPANEL", &PreviewPanelClassFunction});

}  // namespace xb::print
