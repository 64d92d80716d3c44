// exit code: 3
// arguments: first "second arg" //switch last
// INIT procedures run before the main procedure (statics first), EXIT procedures after it;
// command-line arguments reach the main procedure as strings, run-time switches do not; the
// exit code is the ERRORLEVEL the program set.
STATIC cOrder := "statics"

INIT PROCEDURE First
   cOrder += " init"
RETURN

PROCEDURE Main(a, b, c, d)
   ? cOrder
   ? "arguments:", PCount(), a, b, c, d
   ErrorLevel(3)
RETURN

EXIT PROCEDURE Goodbye
   ? "exit procedure ran after main"
RETURN
