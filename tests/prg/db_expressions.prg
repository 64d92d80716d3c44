// Long and faulty key, filter and relation expressions are errors a program can handle: a
// filter or relation of any length works and DBFILTER() / DBRELATION() give back all of it; an
// index refuses a key longer than its file keeps, a key that does not compile, and a key that
// fails or has no key value, and leaves no file behind; the program goes on.
PROCEDURE Main
   LOCAL cFilter, cSaved, cKey, i, e, aTries
   DbCreate("xb_expr", {{"CODE", "C", 4, 0}, {"QTY", "N", 4, 0}})
   DbCreate("xb_expr2", {{"CODE", "C", 4, 0}, {"NAME", "C", 10, 0}})
   USE xb_expr2 NEW
   INDEX ON CODE TO xb_expr2
   FOR i := 1 TO 9
      APPEND BLANK
      REPLACE CODE WITH "K" + Str(i, 1), NAME WITH "name " + Str(i, 1)
   NEXT
   USE xb_expr NEW
   FOR i := 1 TO 9
      APPEND BLANK
      REPLACE CODE WITH "K" + Str(i, 1), QTY WITH i
   NEXT

   // A filter of 300 characters and more, from the words of a user's choice.
   cFilter := "QTY > 2"
   FOR i := 1 TO 30
      cFilter += " .AND. QTY # " + Str(90 + i, 3)
   NEXT
   cFilter += " .AND. QTY < 8"
   SET FILTER TO &cFilter
   ? "filter length:", Len(cFilter), Len(DbFilter()), DbFilter() == cFilter
   ? "visible:", Shown()
   cSaved := DbFilter()
   SET FILTER TO
   SET FILTER TO &cSaved
   ? "set again from DBFILTER():", Shown()
   SET FILTER TO

   // A relation key of more than 256 characters.
   cKey := "CODE"
   FOR i := 1 TO 60
      cKey := "Trim(" + cKey + ")"
   NEXT
   SET RELATION TO &cKey INTO xb_expr2
   ? "relation length:", Len(DbRelation(1)), DbRelation(1) == cKey
   GO 4
   ? "related:", xb_expr2->NAME
   SET RELATION TO

   ErrorBlock({|e| Break(e)})
   aTries := {{"a key longer than an index keeps", "CODE" + Replicate(" + CODE", 40)}, ;
              {"a key that does not compile", "CODE +* 2"}, ;
              {"a key that calls an unknown function", "NoSuchFunction(CODE)"}, ;
              {"a key that fails on a record", "IIf(QTY == 5, NoSuchFunction(), CODE)"}, ;
              {"a key without a key value", "IIf(QTY == 5, {1}, CODE)"}}
   FOR i := 1 TO Len(aTries)
      BEGIN SEQUENCE
         DbCreateIndex("xb_exprx", aTries[i][2])
         ? aTries[i][1] + ": indexed"
      RECOVER USING e
         ? aTries[i][1] + ":", e:subsystem, e:subCode, e:genCode, e:description, File("xb_exprx.ntx")
      END
   NEXT
   BEGIN SEQUENCE
      cKey := "CODE +* 2"
      INDEX ON &cKey TO xb_exprx
   RECOVER USING e
      ? "INDEX ON a macro that does not compile:", e:subsystem, e:subCode, e:description, File("xb_exprx.ntx")
   END
   BEGIN SEQUENCE
      INDEX ON CODE TO xb_exprx FOR IIf(QTY == 3, "yes", .T.)
   RECOVER USING e
      ? "a FOR condition that is not logical:", e:subsystem, e:subCode, e:description, File("xb_exprx.ntx")
   END
   ? "the table is still usable:", LastRec(), IndexOrd()
   INDEX ON CODE TO xb_exprx
   GO BOTTOM
   ? "and can be indexed:", CODE, File("xb_exprx.ntx")
   CLOSE ALL
   FErase("xb_expr.dbf")
   FErase("xb_expr2.dbf")
   FErase("xb_expr2.ntx")
   FErase("xb_exprx.ntx")
RETURN

// The QTY values visible from the top.
STATIC FUNCTION Shown()
   LOCAL cSeen := ""
   GO TOP
   DO WHILE !Eof()
      cSeen += Str(QTY, 2)
      SKIP
   ENDDO
RETURN cSeen
