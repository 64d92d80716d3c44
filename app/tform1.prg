// The form of the sample application.
#include "vgui.ch"

MEMVAR Form1




CLASS TForm1 FROM TForm
   DATA CheckBox1, CheckBox2, CheckBox3, Edit1, Label1, MonthCalendar1, SpeedButton1

   METHOD Create(oOwner) CONSTRUCTOR
   METHOD CheckBox1OnChange(oSender)
   METHOD CheckBox2OnChange(oSender)
   METHOD CheckBox3OnChange(oSender)
   METHOD Form1OnShow(oSender)
   METHOD MonthCalendar1OnChange(oSender)
   METHOD SpeedButton1OnClick(oSender)

   PUBLIC Form1
ENDCLASS





METHOD Create(oOwner) CLASS TForm1

   Super:Create(oOwner)

   WITH OBJECT Self
      :BorderStyle := 3
      :SetPos(272, 126)
      :ClientWidth := 429
      :ClientHeight := 235
      :Icon:Name := "TEST"
      :Position := 4
      :OnShow := {|Sender| Self:Form1OnShow(Sender)}
   END

   WITH OBJECT ::MonthCalendar1 := TMonthCalendar():Create(Self)
      :SetPos(8, 40)
      :Date := CToD("04/07/2005")
      :OnChange := {|Sender| Self:MonthCalendar1OnChange(Sender)}
   END

   WITH OBJECT ::CheckBox1 := TCheckBox():Create(Self)
      :SetPos(260, 40)
      :Caption := "ShowToday"
      :OnChange := {|Sender| Self:CheckBox1OnChange(Sender)}
   END

   WITH OBJECT ::CheckBox2 := TCheckBox():Create(Self)
      :SetPos(260, 72)
      :Caption := "ShowTodayMark"
      :OnChange := {|Sender| Self:CheckBox2OnChange(Sender)}
   END

   WITH OBJECT ::CheckBox3 := TCheckBox():Create(Self)
      :SetPos(260, 104)
      :Caption := "WeekNumbers"
      :OnChange := {|Sender| Self:CheckBox3OnChange(Sender)}
   END

   WITH OBJECT ::Label1 := TLabel():Create(Self)
      :SetPos(260, 147)
      :Caption := "Fecha:"
   END

   WITH OBJECT ::Edit1 := TEdit():Create(Self)
      :SetBounds(300, 144, 73, 21)
      :Caption := CToD("22/02/1967")
   END

   WITH OBJECT ::SpeedButton1 := TSpeedButton():Create(Self)
      :SetBounds(380, 144, 20, 21)
      :Glyph:Bitmap:Name := "CAMBIAR"
      :Glyph:Bitmap:MaskColor := 32896
      :Glyph:Jpeg:MaskColor := 32896
      :Glyph:Gif:MaskColor := 32896
      :OnClick := {|Sender| Self:SpeedButton1OnClick(Sender)}
   END

RETURN Nil

#include "unit1.prg"
