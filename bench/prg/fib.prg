// Benchmark kernel: recursive Fibonacci of 32 through function calls.
PROCEDURE Main
   ? Fib(32)
RETURN

FUNCTION Fib(n)
   IF n < 2
      RETURN n
   ENDIF
RETURN Fib(n - 1) + Fib(n - 2)
