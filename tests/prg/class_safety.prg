// The class functions take only what compiled code gives them. A number is not a method body
// (taken as an address, a send would jump anywhere), whether the call is compiled or comes from
// a macro. Initial values are copied for each new object: an array that contains itself is
// copied as an array that contains the copy, and nesting of any depth is copied whole.
MEMVAR hClass

PROCEDURE Main
   LOCAL e, a, b, c, o, i, nDepth
   PRIVATE hClass := __CLASSDEF("TSAFE", {|| NIL})

   ErrorBlock({|x| Break(x)})
   BEGIN SEQUENCE
      __CLASSMET(hClass, 1, 0, "GO", 4096)
      ? "not reached"
   RECOVER USING e
      ? "number as a body:", e:SubSystem, e:SubCode, e:GenCode, e:Description, e:Operation
   END SEQUENCE
   BEGIN SEQUENCE
      &("__CLASSMET(hClass, 1, 0, 'GO', 4096)")
      ? "not reached"
   RECOVER USING e
      ? "from a macro:", e:SubSystem, e:SubCode
   END SEQUENCE
   ErrorBlock({|x| Break(x)})
   BEGIN SEQUENCE
      o := __CLASSOBJ(hClass)
      o:Go()
      ? "not reached"
   RECOVER USING e
      ? "no such method afterwards:", e:SubSystem, e:SubCode, e:Description
   END SEQUENCE

   a := {"first", NIL}
   a[2] := a
   __CLASSDAT(hClass, 0, 0, {"ALOOP"}, a)
   b := {}
   c := b
   FOR i := 1 TO 100000
      AAdd(c, {})
      c := c[1]
   NEXT
   __CLASSDAT(hClass, 0, 0, {"ADEEP"}, b)

   o := __CLASSOBJ(hClass)
   ? "self reference:", o:aLoop[1], o:aLoop[2] == o:aLoop, o:aLoop == a
   o:aLoop[1] := "changed"
   ? "the template is untouched:", a[1], o:aLoop[2][1]
   nDepth := 0
   c := o:aDeep
   DO WHILE Len(c) > 0
      IF c == b
         ? "shared with the template"
      ENDIF
      c := c[1]
      nDepth++
   ENDDO
   ? "depth copied:", nDepth, o:aDeep == b
RETURN
