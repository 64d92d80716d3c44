// exit code: 1
// stderr has: Fallo en la pila de evaluaci
// Recursion without end through function calls ends with the evaluation-stack internal error.
PROCEDURE Main
   Down(1)
RETURN

FUNCTION Down(n)
RETURN Down(n + 1)
