// exit code: 1
// stderr has: Error BASE/1003  No existe la variable: X
// stderr has: - Llamado desde SUB(16)  
// stderr has: - Llamado desde MAIN(9)  
// An error nobody handles: the default handler reports it with the call trace (through the
// error output, whose boxes go to standard error here) and ends the program with exit code 1.
PROCEDURE Main
   ? "before"
   Sub()
   ? "never printed"
RETURN

// The undefined variable below is on line 16.
PROCEDURE Sub
   LOCAL n := 1
   ? n + X
RETURN
