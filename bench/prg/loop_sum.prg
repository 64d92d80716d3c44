// Benchmark kernel: a numeric FOR loop summing 10 million integers.
PROCEDURE Main
   LOCAL i, nSum := 0
   FOR i := 1 TO 10000000
      nSum += i
   NEXT
   ? nSum
RETURN
