// Parameters passed by reference with @ (locals, memory variables, statics, outer locals of a
// block) and by DO ... WITH, which passes plain variables by reference; by value otherwise.
STATIC sValue := "static"

PROCEDURE Main
   LOCAL a := 1, b := 2, c := "keep"
   PRIVATE m := "memvar"

   Swap(@a, @b)
   ? "swapped:", a, b
   Change(c)
   ? "by value:", c
   Change(@c)
   ? "by reference:", c
   Change(@m)
   ? "memvar:", m
   Change(@sValue)
   ? "static:", sValue
   DO Change WITH a
   ? "DO WITH plain variable:", a
   DO Change WITH (b)
   ? "DO WITH expression:", b
   Eval({|| Change(@b)})
   ? "outer local from a block:", b
   ? "count passed:", Count(@a, b, , c)
RETURN

PROCEDURE Swap(x, y)
   LOCAL t := x
   x := y
   y := t
RETURN

PROCEDURE Change(v)
   v := "changed"
RETURN

FUNCTION Count(p1, p2, p3, p4, p5)
RETURN PCount()
