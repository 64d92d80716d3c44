// arguments: //snapshot:form.png
// stderr has: Snapshot: form.png
// Without a display, Run ends once the main form is shown and writes it as a PNG; the
// message naming the picture goes to standard error, so the program's own output (here a
// line left open when the form is shown) stays as the program wrote it.
#include "vgui.ch"

PROCEDURE Main
   LOCAL oForm := TForm():Create(Application)
   oForm:Caption := "Instantánea"
   oForm:OnShow := {|| QQOut("shown")}
   Application:CreateForm(oForm, @oForm)
   Application:Run()
   ?? " and ended:", File("form.png"), Left(MemoRead("form.png"), 4) == Chr(137) + "PNG"
RETURN
