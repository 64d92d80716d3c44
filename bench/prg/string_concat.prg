// Benchmark kernel: building a string by 100,000 concatenations.
PROCEDURE Main
   LOCAL i, s := ""
   FOR i := 1 TO 100000
      s += "x"
   NEXT
   ? "done"
RETURN
