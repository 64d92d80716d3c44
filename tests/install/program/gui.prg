// A program of the component library: vgui.ch requests its module, which makes the
// application and screen objects before the main procedure runs.
#include "vgui.ch"

PROCEDURE Main
   ? "gui:", ValType(Application), ValType(Screen)
RETURN
