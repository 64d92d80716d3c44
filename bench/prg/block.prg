// Benchmark kernel: evaluating a code block with one parameter 20 million times.
PROCEDURE Main
   LOCAL i, n := 0, b := {|x| x + 1}
   FOR i := 1 TO 20000000
      n := Eval(b, n)
   NEXT
   ? n
RETURN
