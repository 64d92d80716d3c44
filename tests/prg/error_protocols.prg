// An error block chooses how an error ends: it substitutes a value for the failed operation,
// retries it after repairing the cause, or breaks out into the enclosing BEGIN SEQUENCE. The
// default handler substitutes 0 for a division by zero.
MEMVAR Late

PROCEDURE Main
   LOCAL bOld, x, oErr

   ? "zero division:", 10 / 0

   bOld := ErrorBlock({|e| Handler(e)})
   x := 1 + "a"
   ? "substituted:", x

   x := Late
   ? "retried:", x

   ErrorBlock({|e| Break(e)})
   BEGIN SEQUENCE
      x := Nowhere()
      ? "not reached"
   RECOVER USING oErr
      ? "recovered:", oErr:SubSystem, oErr:SubCode, oErr:Description, oErr:Operation
   END SEQUENCE

   ErrorBlock(bOld)
   ? "restored:", ValType(ErrorBlock())
RETURN

FUNCTION Handler(e)
   IF e:GenCode == 14            // missing variable: create it and try again
      PUBLIC Late := "created by the handler"
      RETURN .T.
   ENDIF
RETURN 99                        // anything else: stand in for the result
