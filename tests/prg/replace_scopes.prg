// REPLACE takes its scope clauses before the fields as well as after them, as programs write
// them: REPLACE ALL f WITH v, REPLACE NEXT n f WITH v, REPLACE FOR cond f WITH v; a field
// named like a scope word is still a field when WITH or -> follows it.
PROCEDURE Main
   LOCAL i
   DbCreate("rs_tabla", {{"CODE", "C", 3, 0}, {"PRICE", "N", 7, 2}, {"ALL", "N", 3, 0}})
   USE rs_tabla NEW EXCLUSIVE ALIAS t
   FOR i := 1 TO 5
      APPEND BLANK
      REPLACE CODE WITH "P" + Str(i, 1), PRICE WITH i * 10
   NEXT
   REPLACE ALL PRICE WITH PRICE * 1.1
   Show("all:")
   GO 2
   REPLACE NEXT 2 PRICE WITH 0
   Show("next 2 from 2:")
   REPLACE FOR CODE > "P3" PRICE WITH -1, CODE WITH Lower(CODE)
   Show("for:")
   REPLACE ALL t->PRICE WITH 5 FOR RecNo() % 2 == 0
   Show("all ... for:")
   GO TOP
   REPLACE ALL WITH 7
   REPLACE NEXT 1 ALL WITH 8
   ? "a field named ALL:", ALL, (DbSkip(), ALL)
   CLOSE ALL
RETURN

STATIC PROCEDURE Show(cTitle)
   ? cTitle
   GO TOP
   DO WHILE !Eof()
      ?? "", CODE, PRICE
      SKIP
   ENDDO
RETURN
