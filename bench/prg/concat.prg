// Benchmark kernel: building a string by 60,000 concatenations.
PROCEDURE Main
   LOCAL i, s := ""
   FOR i := 1 TO 60000
      s += "x"
   NEXT
   ? Len(s)
RETURN
