// Nested loops with EXIT and LOOP, DO CASE (integer constants and general conditions),
// IF/ELSEIF/ELSE, FOR with negative and computed steps, short-circuit .AND./.OR.
PROCEDURE Main
   LOCAL i, j, n, step

   FOR i := 1 TO 4
      IF i == 2
         LOOP
      ENDIF
      FOR j := 1 TO 10
         IF j > i
            EXIT
         ENDIF
         ?? i * 10 + j, ""
      NEXT
   NEXT

   n := 0
   DO WHILE .T.
      n++
      IF n < 3
         LOOP
      ELSEIF n == 5
         EXIT
      ENDIF
      ? "while", n
   ENDDO

   FOR i := -1 TO 4
      DO CASE
      CASE i == 0
         ? "zero"
      CASE i = 1
         ? "one"
      CASE i == -1
         ? "minus one"
      CASE i > 2 .AND. i < 4
         ? "three"
      OTHERWISE
         ? "other", i
      ENDCASE
   NEXT

   FOR i := 10 TO 1 STEP -4
      ? "down", i
   NEXT
   step := 3
   FOR i := 1 TO 7 STEP step
      ? "by three", i
   NEXT
   step := -5
   FOR i := 0 TO -10 STEP step
      ? "by minus five", i
   NEXT

   ? Touch(.F.) .AND. Touch(.T.), Touch(.T.) .OR. Touch(.F.)
   ? IIf(n > 4, "big", "small"), IIf(n < 4, "big", "small")
RETURN

// Shows that it ran and returns its argument.
FUNCTION Touch(l)
   ?? "touch "
RETURN l
