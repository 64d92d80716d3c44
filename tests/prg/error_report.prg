// exit code: 1
// stderr has: Error BASE/1003  No existe la variable: X
// stderr has: - Llamado desde SUB(19)  
// stderr has: - Llamado desde MAIN(12)  
// stderr lacks: LOCKERRHANDLER
// stderr lacks: INITHANDLER$
// An error nobody handles: the default handler reports it with the call trace (through the
// error output, whose boxes go to standard error here) and ends the program with exit code 1.
// The trace starts at the failing code, without the run time's own error-block frames.
PROCEDURE Main
   ? "before"
   Sub()
   ? "never printed"
RETURN

// The undefined variable below is on line 19.
PROCEDURE Sub
   LOCAL n := 1
   ? n + X
RETURN
