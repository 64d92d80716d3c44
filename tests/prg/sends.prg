// Sends of accessors and methods, repeated at the same places: values, SET FIXED on
// assignments through a setter, methods that answer Self or their value, a subclass at a
// place that saw its superclass, and Super.
PROCEDURE Main
   LOCAL o := TCounter():New(), p := TLoud():New(), i, x, aSeen := {}
   FOR i := 1 TO 3
      o:Bump()
   NEXT
   ? "after three bumps:", o:n
   FOR i := 1 TO 2
      AAdd(aSeen, o:Speak())
      AAdd(aSeen, p:Speak())
   NEXT
   ? aSeen[1], aSeen[2], aSeen[3], aSeen[4]
   ? "chained:", o:Bump():Bump():n
   SET DECIMALS TO 3
   SET FIXED ON
   o:n := 1.5
   x := 1.5
   SET FIXED OFF
   ? "assigned under SET FIXED, through a setter:", o:n, "to a local:", x
   o:n := 1.5
   ? "assigned without:", o:n
   o:n := "text"
   ? "any value:", o:n, o:Speak()
RETURN

CLASS TCounter
   DATA n
   METHOD New() CONSTRUCTOR
   METHOD Bump()
   METHOD Speak()
ENDCLASS

METHOD New() CLASS TCounter
   ::n := 0
RETURN Self

METHOD Bump() CLASS TCounter
   ::n := ::n + 1
RETURN Self

METHOD Speak() CLASS TCounter
RETURN "quiet " + ValType(::n)

CLASS TLoud FROM TCounter
   METHOD Speak()
ENDCLASS

METHOD Speak() CLASS TLoud
RETURN "LOUD, not " + Super:Speak()
