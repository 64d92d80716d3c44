// Benchmark kernel: building an array of 2 million elements with AADD, then summing it.
PROCEDURE Main
   LOCAL a := {}, i, nSum := 0
   FOR i := 1 TO 2000000
      AAdd(a, i)
   NEXT
   FOR i := 1 TO Len(a)
      nSum += a[i]
   NEXT
   ? nSum
RETURN
