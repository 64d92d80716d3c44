// The run time's start-up module: its INIT procedure runs before every INIT procedure other
// than the STATICS$ procedures. It creates the public GETLIST and installs the default error
// handler.

INIT PROCEDURE VorpInit
   PUBLIC GetList
   GetList := {}
   ErrorSys()
RETURN

// Kept for programs that call it; it has nothing to do.
PROCEDURE SysInit
RETURN
