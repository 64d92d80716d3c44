// The index driver's lock-error handler. Its INIT procedure puts in front of the error block
// installed at start-up one that answers a failed index lock with a retry, so that a program
// waits for another process to release the index instead of failing; every other error goes
// to the block that was installed before, whose answer stands.
//
// Only errors that allow a retry are retried: a failed unlock (same generic code, no retry
// allowed) goes on to the previous block like any other error.

#define GEN_INDEXLOCK 41

INIT PROCEDURE InitHandler
   LOCAL bPrevious := ErrorBlock()
   ErrorBlock({|e| LockErrHandler(e, bPrevious)})
RETURN

STATIC FUNCTION LockErrHandler(e, bPrevious)
   IF e:GenCode == GEN_INDEXLOCK .AND. e:CanRetry
      RETURN .T.
   ENDIF
   IF bPrevious == NIL
      RETURN .F.
   ENDIF
RETURN Eval(bPrevious, e)
