// The index driver's handler stands in front of the default error handler: a failed index
// lock that may be retried is retried; every other error goes to the handler before it, a
// failed unlock (no retry allowed) too, which reports it and ends the program.
// exit code: 1
// stderr has: Fallo en bloqueo
PROCEDURE Main
   LOCAL bHandler := ErrorBlock(), oErr

   ErrorBlock({|e| Break(e)})
   BEGIN SEQUENCE
      ? 10 / 0
   RECOVER USING oErr
   END SEQUENCE
   ErrorBlock(bHandler)

   ? "zero division, handed on:", Eval(bHandler, oErr)
   oErr:GenCode := 41
   oErr:CanRetry := .T.
   ? "index lock, retried:", Eval(bHandler, oErr)
   oErr:CanRetry := .F.
   ? "unlock failed, handed on"
   Eval(bHandler, oErr)
   ? "not reached"
RETURN
