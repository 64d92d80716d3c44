// The component library's language module. A program names it (REQUEST _VGUI) to have it
// linked; its INIT procedure creates the public SCREEN, APPLICATION and PRINTER (the screen
// first: the application's start uses it), its EXIT procedure destroys them again.

PROCEDURE _VGui
RETURN

INIT PROCEDURE
   PUBLIC Screen, Application, Printer
   Screen := TScreen():Create()
   Application := TApplication():Create()
   Printer := TPrinter():Create()
RETURN

EXIT PROCEDURE
   IF ValType(Application) == "O"
      Application:Destroy()
   ENDIF
   IF ValType(Printer) == "O"
      Printer:Destroy()
   ENDIF
   IF ValType(Screen) == "O"
      Screen:Destroy()
   ENDIF
RETURN
