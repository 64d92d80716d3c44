// The start-up benchmark's form of 20 controls: five rows of an edit box, a check box, a
// label and a button.
#include "vgui.ch"

MEMVAR oForm

PROCEDURE Main
   PUBLIC oForm
   Application:Title := "Veinte"
   Application:CreateForm(TForm(), @oForm)
   oForm:Caption := "Veinte controles"
   oForm:ClientWidth := 420
   oForm:ClientHeight := 180
   oForm:Position := 4
   Populate(oForm)
   Application:Run()
RETURN

STATIC PROCEDURE Populate(oForm)
   LOCAL i, o, x, y
   FOR i := 0 TO 19
      x := (i % 4) * 100 + 8
      y := Int(i / 4) * 32 + 8
      DO CASE
      CASE i % 4 == 0
         o := TEdit():Create(oForm)
         o:SetBounds(x, y, 80, 21)
         o:Caption := "Texto"
      CASE i % 4 == 1
         o := TCheckBox():Create(oForm)
         o:SetPos(x, y)
         o:Caption := "Casilla"
      CASE i % 4 == 2
         o := TLabel():Create(oForm)
         o:SetPos(x, y)
         o:Caption := "Etiqueta"
      OTHERWISE
         o := TButton():Create(oForm)
         o:SetBounds(x, y, 80, 24)
         o:Caption := "Aceptar"
      ENDCASE
   NEXT
RETURN
