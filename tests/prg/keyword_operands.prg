// A statement keyword followed by "++" or "--" and an operand is the keyword with a prefix
// operator ("RETURN ++n"); the same word with "++" alone at the end of the statement is a
// variable of that name being incremented.
PROCEDURE Main
   LOCAL n := 3
   PRIVATE return := 10
   ? "return ++n:", Next(1), "return --n:", Previous(1)
   IF ++n > 3
      ? "if ++n:", n
   ENDIF
   DO WHILE --n > 1
      ?? " while", n
   ENDDO
   ?
   return++
   ? "a variable named RETURN:", return
RETURN

FUNCTION Next(n)
RETURN ++n

FUNCTION Previous(n)
RETURN --n
