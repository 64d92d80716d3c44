// Benchmark kernel: a numeric FOR loop summing 50 million integers.
PROCEDURE Main
   LOCAL i, nSum := 0
   FOR i := 1 TO 50000000
      nSum += i
   NEXT
   ? nSum
RETURN
