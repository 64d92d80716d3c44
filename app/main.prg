// The sample application: a form with a month calendar.
#include "vgui.ch"

MEMVAR Form1

PROCEDURE Main

   WITH OBJECT Application
      :Title := "MonthCalendar"
      :Icon:Name := "TEST"
      :Initialize()
      :CreateForm(TForm1(), @Form1)
      :Run()
   END

RETURN
