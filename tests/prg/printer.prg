// The printer object seen from the language: page units of the size table, the custom size,
// orientation, documents and their pages, PDF output and the preview's page rules.
#include "vgui.ch"

PROCEDURE Main
   LOCAL a, oForm, oPreview, nChanged := 0, nZoomed := 0

   ? "class:", Printer:ClassName, ValType(Printer:Printers), ValType(Printer:Default)
   ? "A4:", Printer:PageSize, Printer:PageWidth, Printer:PageHeight
   a := Printer:Millimeter2Printer({210, 297, 105, 148.5})
   ? "A4 units:", a[1], a[2], a[3], a[4]
   Printer:Orientation := 1
   a := Printer:Millimeter2Printer({297, 210})
   ? "landscape:", Printer:PageWidth, Printer:PageHeight, a[1], a[2]
   Printer:Orientation := 0
   Printer:PageWidth := 100
   ? "custom:", Printer:PageSize, Printer:PageWidth, Printer:PageHeight, Printer:Millimeter2Printer({100})[1]
   Printer:PageSize := 1
   ? "letter:", Printer:PageWidth, Printer:PageHeight, Len(Printer:Millimeter2Printer())
   Printer:PageSize := 4

   Printer:NewPage()
   ? "new page without a document:", Printer:PageNumber, Printer:Handle == 0
   Printer:BeginDoc()
   Printer:PageSize := 3
   ? "page size while a document is open:", Printer:PageSize
   Printer:NewPage()
   Printer:Font:Size := 12
   Printer:DrawText("Primera página", {20, 20, 190, 30}, 0)
   Printer:DrawBox({20, 40, 100, 60})
   Printer:DrawText({"not text"}, {20, 20, 190, 30}, 0)
   Printer:DrawBox({20, 40, "x", 60})
   Printer:DrawLine({20, 70})
   ? "page open:", Printer:PageNumber, Printer:Handle != 0
   a := Printer:SplitText("uno dos tres cuatro cinco seis siete ocho nueve diez", 40)
   ? "split:", Len(a) > 1, a[1]
   Printer:NewPage()
   Printer:DrawText("Segunda", {20, 20, 190, 30}, 6)
   Printer:NewPage()
   Printer:DrawText("Tercera", {20, 20, 190, 30}, 2)
   Printer:EndDoc()
   Printer:EndDoc()
   ? "three pages:", Printer:PageNumber, Printer:Handle == 0
   ? "no page after the document:", Len(Printer:SplitText("uno dos", 40))

   Printer:Title := "Informe"
   ? "pdf without a name:", Printer:ToPDF()
   ? "pdf:", Printer:ToPDF("printer-test.pdf"), File("printer-test.pdf")
   FErase("printer-test.pdf")

   oForm := TForm():Create(Application)
   oPreview := TPreview():Create(oForm)
   oPreview:OnPageChanged := {|o| nChanged++}
   oPreview:OnZoomChanged := {|o| nZoomed++}
   ? "preview:", oPreview:Pages, oPreview:Page, oPreview:Zoom
   Printer:OnPreview := {|| QOut("previewed")}
   Printer:Preview()
   oPreview:Page := 3
   oPreview:Page := 0
   oPreview:Page := 4
   ? "pages:", oPreview:Page, nChanged
   oPreview:ViewZoom()
   oPreview:ViewZoom()
   oPreview:ViewFullSize()
   ? "zoom:", oPreview:Zoom, nZoomed
   oForm:Destroy()
RETURN
