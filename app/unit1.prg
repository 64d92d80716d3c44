// Event handlers of TForm1.




METHOD Form1OnShow(Sender) CLASS TForm1

   __SetCentury("ON")
   Set(4, IIf(__SetCentury(), "dd/mm/yyyy", "dd/mm/yy"))
   ::MonthCalendar1:Date := Date()
   ::Edit1:Caption := Date()
   ::CheckBox1:Checked := ::MonthCalendar1:ShowToday
   ::CheckBox2:Checked := ::MonthCalendar1:ShowTodayMark
   ::CheckBox3:Checked := ::MonthCalendar1:WeekNumbers

RETURN Nil




METHOD CheckBox1OnChange(Sender) CLASS TForm1

   ::MonthCalendar1:ShowToday := ::CheckBox1:Checked

RETURN Nil




METHOD CheckBox2OnChange(Sender) CLASS TForm1

   ::MonthCalendar1:ShowTodayMark := ::CheckBox2:Checked

RETURN Nil




METHOD CheckBox3OnChange(Sender) CLASS TForm1

   ::MonthCalendar1:WeekNumbers := ::CheckBox3:Checked

RETURN Nil




METHOD SpeedButton1OnClick(Sender) CLASS TForm1

   IF !Empty(::Edit1:Caption)
      ::MonthCalendar1:Date := ::Edit1:Caption
   ENDIF

RETURN Nil




METHOD MonthCalendar1OnChange(Sender) CLASS TForm1

   ::Caption := "Fecha seleccionada: " + DToC(::MonthCalendar1:Date)

RETURN Nil
