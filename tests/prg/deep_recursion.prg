// exit code: 1
// stderr has: Fallo en la pila de evaluaci
// Recursion without end through a code block runs out of stack: the program ends with the
// evaluation-stack internal error instead of a processor fault.
PROCEDURE Main
   LOCAL b
   b := {|| Eval(b)}
   Eval(b)
RETURN
