// Classes compiled from source: instance and class variables with initial values,
// constructors that return Self, inheritance with overriding, Super, :: inside methods,
// blocks inside methods that reach Self after the method returned, WITH OBJECT.
PROCEDURE Main
   LOCAL oPoint, oPixel, b

   oPoint := TPoint():New(1, 2)
   ? "point:", oPoint:Describe()
   oPoint:Move(10, 20)
   ? "moved:", oPoint:x, oPoint:y
   oPixel := TPixel():New(3, 4, "red")
   ? "pixel:", oPixel:Describe()
   oPixel:Move(1, 1)
   ? "pixel moved:", oPixel:x, oPixel:y, oPixel:cColor
   ? "instances:", TPoint():nCount
   b := oPixel:Teller()
   oPixel:x := 99
   ? "block after the method returned:", Eval(b)
   WITH OBJECT oPoint
      :x := 7
      ? "with:", :x, :Describe()
   END
   ? "same class object:", TPoint():ClassName(), oPixel:ClassName()
RETURN

CLASS TPoint
   DATA x, y INIT 0
   CLASSDATA nCount INIT 0
   METHOD New(nX, nY) CONSTRUCTOR
   METHOD Move(dx, dy)
   METHOD Describe()
ENDCLASS

METHOD New(nX, nY) CLASS TPoint
   ::x := nX
   ::y := nY
   ::nCount := ::nCount + 1
RETURN Self

METHOD Move(dx, dy) CLASS TPoint
   ::x += dx
   ::y += dy
RETURN Self

METHOD Describe() CLASS TPoint
RETURN "at"

CLASS TPixel FROM TPoint
   DATA cColor
   METHOD New(nX, nY, cColor) CONSTRUCTOR
   METHOD Describe()
   METHOD Teller()
ENDCLASS

METHOD New(nX, nY, cColor) CLASS TPixel
   Super:New(nX, nY)
   ::cColor := cColor
RETURN Self

METHOD Describe() CLASS TPixel
RETURN Super:Describe() + " (coloured)"

METHOD Teller() CLASS TPixel
RETURN {|| Self:x}
