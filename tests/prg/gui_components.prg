// The component base seen from the language: class functions and singletons, properties and
// their type errors, event properties, the two languages of the library's messages,
// destruction (owned components first, the newest first; a destroyed object answers error
// 21), events that BREAK out or destroy their own sender.
#include "vgui.ch"

PROCEDURE Main
   LOCAL oForm, oOther, oErr, oOwner

   ? "screen once:", TScreen() == TScreen(), Screen == TScreen()
   oForm := TForm()
   oOther := TForm()
   ? "two forms, one class:", oForm == oOther, oForm:ClassH == oOther:ClassH, oForm:ClassName
   oForm:Create(Application)
   ? "defaults:", oForm:Width, oForm:Height, oForm:Visible, oForm:BorderStyle, oForm:Color
   oForm:SetBounds(10, 20)
   ? "optional bounds:", oForm:Left, oForm:Top, oForm:Width, oForm:Height
   oForm:Caption := "Uno & dos"
   oForm:Cargo := {1, 2}
   ? "caption and cargo:", oForm:Caption, Len(oForm:Cargo)
   oForm:Cargo := NIL
   ? "cargo cleared:", ValType(oForm:Cargo)

   ErrorBlock({|e| Break(e)})
   oForm:OnShow := {|o| QOut("shown:", o:Caption)}
   BEGIN SEQUENCE
      oForm:OnShow := 12
   RECOVER USING oErr
      ? "event set to a number:", oErr:Description, oErr:SubCode, oErr:SubSystem
   END
   ? "event afterwards:", ValType(oForm:OnShow)
   oForm:OnShow := NIL
   ? "event set to NIL:", ValType(oForm:OnShow)
   BEGIN SEQUENCE
      oForm:Width := "wide"
   RECOVER USING oErr
      ? "number property set to text:", oErr:Description, oErr:SubCode, oForm:Width
   END
   BEGIN SEQUENCE
      oForm:Font:Handle := 5
   RECOVER USING oErr
      ? "read-only:", oErr:SubSystem, oErr:SubCode, oErr:GenCode, oErr:Operation
   END
   BEGIN SEQUENCE
      oForm:Font:Assign(oForm:Brush)
   RECOVER USING oErr
      ? "assign of another class:", oErr:SubCode
   END

   // Owned components go first, the newest first.
   oOwner := TNoisyForm():Create(Application)
   oOwner:cName := "owner"
   TNoisyForm():Create(oOwner):cName := "first"
   TNoisyForm():Create(oOwner):cName := "second"
   oOwner:Destroy()

   BEGIN SEQUENCE
      oOwner:Caption := "gone"
   RECOVER USING oErr
      ? "message to a destroyed object:", oErr:Description, oErr:SubCode
   END
   BEGIN SEQUENCE
      oOwner:Destroy()
   RECOVER USING oErr
      ? "destroyed twice:", oErr:Description
   END
   Application:Language := 0
   BEGIN SEQUENCE
      oOwner:Destroy()
   RECOVER USING oErr
      ? "in English:", oErr:Description
   END
   Application:Language := 1

   // Events that end with BREAK, and an event that destroys its own form.
   oOther:Create(Application)
   oOther:OnShow := {|o| Break("out of OnShow")}
   BEGIN SEQUENCE
      oOther:Show()
      ? "not reached"
   RECOVER USING oErr
      ? "recovered:", oErr, "visible:", oOther:Visible
   END
   oOther:Hide()
   oOther:OnShow := {|o| o:Destroy()}
   oOther:Show()
   BEGIN SEQUENCE
      ? oOther:Visible
   RECOVER USING oErr
      ? "destroyed by its own event:", oErr:SubCode
   END
   oForm:Destroy()
RETURN

CLASS TNoisyForm FROM TForm
   DATA cName INIT ""
   METHOD Destroy()
ENDCLASS

METHOD Destroy() CLASS TNoisyForm
   ? "destroying", ::cName
   Super:Destroy()
RETURN NIL
