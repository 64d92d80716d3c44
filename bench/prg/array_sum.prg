// Benchmark kernel: filling an array of 1 million elements and summing it.
PROCEDURE Main
   LOCAL a[1000000], i, nSum := 0
   FOR i := 1 TO 1000000
      a[i] := i
   NEXT
   FOR i := 1 TO 1000000
      nSum += a[i]
   NEXT
   ? nSum
RETURN
