// BEGIN SEQUENCE with BREAK and RECOVER USING across calls, nested sequences, and leaving a
// sequence with EXIT and RETURN (the sequence is closed, so a later BREAK finds the right one).
PROCEDURE Main
   LOCAL e, i

   BEGIN SEQUENCE
      ? "before"
      Level1()
      ? "not reached"
   RECOVER USING e
      ? "recovered", e
   END SEQUENCE

   BEGIN SEQUENCE
      BEGIN SEQUENCE
         Break("inner")
      RECOVER USING e
         ? "inner recover", e
         Break("outer")
      END
      ? "not reached either"
   RECOVER USING e
      ? "outer recover", e
   END

   FOR i := 1 TO 3
      BEGIN SEQUENCE
         IF i == 2
            EXIT
         ENDIF
      END
   NEXT
   ? "left loop at", i
   ? "returned", LeaveBySequence()
   BEGIN SEQUENCE
      Break(42)
   RECOVER USING e
      ? "after the early exits", e
   END
   BEGIN SEQUENCE
      ? "no break"
   END
   ? "end"
RETURN

PROCEDURE Level1()
   ? "level 1"
   Level2(7)
   ? "not reached in level 1"
RETURN

PROCEDURE Level2(n)
   ? "level 2"
   BREAK n * 6
RETURN

FUNCTION LeaveBySequence()
   BEGIN SEQUENCE
      RETURN "from inside"
   END
RETURN "not here"
