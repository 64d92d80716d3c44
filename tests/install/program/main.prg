// The main module of the installed-run-time tests: calls into the second module, uses the
// standard library, and shows its arguments (UTF-8 on the command line).
PROCEDURE Main(cArg)
   DEFAULT cArg TO "sin argumento"
   ? Greeting("main"), StrZero(42, 5), ASort({3, 1, 2})[1]
   ? "argumento:", cArg, Len(cArg)
RETURN
