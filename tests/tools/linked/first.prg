// exit code: 5
// arguments: one //switch two
// A program linked from two modules compiled at build time: the first module's main
// procedure runs with the arguments, after the INIT procedures (statics first); calls cross
// module boundaries through the symbol table.
STATIC cState := "statics ready"

INIT PROCEDURE Setup
   ? "init:", cState
RETURN

PROCEDURE Main(a, b)
   ? "main:", a, b, Helper(), FromSecond()
   ErrorLevel(5)
RETURN

STATIC FUNCTION Helper()
RETURN "static helper"
