// The application and its forms seen from the language: the command line without the
// run-time switches, Run without a form, Priority, a close query that refuses and then
// allows, OnClose's action, a modal form (without a display nobody answers it: it ends as
// cancelled once nothing is pending), ProcessMessages re-entered from an event, the main form.
// arguments: uno //headless "\"tres cuatro\"" "\"cinco"
#include "vgui.ch"

MEMVAR nTries

PROCEDURE Main
   LOCAL aArgs, i, oMain, oOther
   PUBLIC nTries := 0

   aArgs := Application:CmdLine
   ? "arguments:", Len(aArgs)
   FOR i := 1 TO Len(aArgs)
      ? "  [" + aArgs[i] + "]"
   NEXT
   Application:Run()
   ? "run without a form returns, main form:", ValType(Application:MainForm)
   Application:Priority := 7
   ? "priority 7 reads", Application:Priority
   ? "title:", Application:Title, "language:", Application:Language

   oMain := TForm():Create(Application)
   oMain:Caption := "Principal"
   oOther := TForm():Create(oMain)
   oOther:Caption := "Otra"
   oOther:OnCloseQuery := {|o, lCan| nTries++, lCan := nTries > 1, QOut("close query", nTries, lCan)}
   oOther:OnClose := {|o, nAction| QOut("on close, action", nAction)}
   oOther:Show()
   oOther:Close()
   ? "refused, visible:", oOther:Visible
   oOther:Close()
   ? "allowed, visible:", oOther:Visible

   oOther:OnClose := {|o, nAction| nAction := 0}
   oOther:OnCloseQuery := NIL
   oOther:Show()
   oOther:Close()
   ? "action 0 keeps it open:", oOther:Visible
   oOther:Hide()

   oOther:OnClose := {|o, nAction| QOut("modal closed, action", nAction)}
   oOther:OnCloseQuery := {|o, lCan| QOut("not asked")}
   oOther:OnShow := {|o| QOut("modal shown")}
   oOther:ShowModal()
   ? "modal result:", oOther:ModalResult, "visible:", oOther:Visible

   oMain:OnShow := {|o| QOut("inside OnShow"), Application:ProcessMessages(), QOut("back in OnShow")}
   Application:CreateForm(oMain, @oMain)
   ? "main form:", Application:MainForm:Caption
   Application:Run()
   ? "run ended"
RETURN
