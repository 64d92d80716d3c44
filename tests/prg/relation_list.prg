// SET RELATION with several children in one command, the later ones with or without their
// own TO, and a child reached through an index and one through RECNO().
PROCEDURE Main
   LOCAL i
   DbCreate("rl_parent", {{"K", "C", 2, 0}, {"N", "N", 3, 0}})
   DbCreate("rl_coded", {{"K", "C", 2, 0}, {"DESC", "C", 8, 0}})
   DbCreate("rl_plain", {{"X", "C", 5, 0}})
   USE rl_coded NEW
   APPEND BLANK
   REPLACE K WITH "AA", DESC WITH "alfa"
   APPEND BLANK
   REPLACE K WITH "BB", DESC WITH "beta"
   INDEX ON K TO rl_coded
   USE rl_plain NEW
   FOR i := 1 TO 3
      APPEND BLANK
      REPLACE X WITH "x" + Str(i, 1)
   NEXT
   USE rl_parent NEW
   FOR i := 1 TO 3
      APPEND BLANK
      REPLACE K WITH {"BB", "ZZ", "AA"}[i], N WITH 4 - i
   NEXT
   SET RELATION TO K INTO rl_coded, TO N INTO rl_plain
   ? "two children:", DbRelation(1), DbRelation(2)
   GO TOP
   DO WHILE !Eof()
      ? K, N, rl_coded->DESC, rl_coded->(Eof()), rl_plain->X
      SKIP
   ENDDO
   SET RELATION TO RecNo() INTO rl_plain, K INTO rl_coded
   GO 3
   ? "without the second TO:", DbRelation(1), DbRelation(2), rl_plain->X, rl_coded->DESC
   CLOSE ALL
RETURN
