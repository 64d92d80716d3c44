// The database commands: USE, APPEND BLANK, REPLACE with and without scopes, GO, SKIP,
// COUNT / SUM / AVERAGE, LOCATE / CONTINUE, DELETE and PACK, SET FILTER, COPY TO, SORT TO,
// APPEND FROM, SELECT, USE with INDEX and CLOSE. Fields are reached by name, as alias->name and FIELD->name.
PROCEDURE Main
   LOCAL n := 0, nQty := 0, nSum := 0, nAvg := 0, i

   DbCreate("xb_stock", {{"CODE", "C", 6, 0}, {"QTY", "N", 5, 0}, {"PRICE", "N", 8, 2}, {"NOTE", "M", 10, 0}})
   USE xb_stock NEW ALIAS stock
   FOR i := 1 TO 6
      APPEND BLANK
      REPLACE CODE WITH "P" + Str(i, 1), QTY WITH 10 - i, PRICE WITH i * 1.5
   NEXT
   REPLACE NOTE WITH "the last one"
   GO TOP
   ? RecNo(), CODE, QTY, PRICE
   GO BOTTOM
   ? RecNo(), CODE, NOTE
   GOTO 3
   ? RecNo(), stock->CODE, FIELD->QTY
   SKIP
   ? RecNo()
   SKIP -2
   ? RecNo()

   COUNT TO n FOR QTY > 5
   SUM QTY, PRICE TO nQty, nSum
   ? "count and sums:", n, nQty, nSum
   AVERAGE PRICE TO nAvg FOR QTY < 8
   ? "average:", nAvg
   GO TOP
   COUNT TO n WHILE QTY > 7
   ? "counted from the current record while QTY > 7:", n, RecNo()

   LOCATE FOR QTY == 6
   ? "locate:", Found(), RecNo()
   CONTINUE
   ? "continue:", Found(), RecNo(), Eof()

   REPLACE PRICE WITH PRICE * 2 FOR QTY > 6
   GO TOP
   ? "doubled:", PRICE
   GO 2
   REPLACE QTY WITH 0 NEXT 2
   GO TOP
   ? "next 2 from record 2:", QTY, stock->(DbSkip(), QTY), stock->(DbSkip(), QTY), stock->(DbSkip(), QTY)

   DELETE FOR QTY < 5
   SET FILTER TO QTY > 6 .AND. !Deleted()
   ? "filter:", DbFilter()
   GO TOP
   DO WHILE !Eof()
      ?? RecNo(), ""
      SKIP
   ENDDO
   ?
   SET FILTER TO
   COPY TO xb_stock2 FOR !Deleted()
   SORT TO xb_stock3 ON PRICE /D
   USE xb_stock3 NEW
   ? Alias(), LastRec()
   DO WHILE !Eof()
      ?? CODE, ""
      SKIP
   ENDDO
   ?
   USE
   SELECT stock
   PACK
   ? "packed:", LastRec()
   APPEND FROM xb_stock2 FOR QTY > 7
   ? "appended:", LastRec()
   GO BOTTOM
   ? CODE, QTY, NOTE
   SELECT 0
   ? "free area:", Select()
   SELECT stock
   INDEX ON CODE TO xb_stock
   USE
   USE xb_stock INDEX xb_stock NEW ALIAS again
   ? "opened with its index:", Alias(), RecNo(), CODE
   CLOSE ALL
   ? "after CLOSE ALL:", Used(), Select()
   FErase("xb_stock.dbf")
   FErase("xb_stock.dbt")
   FErase("xb_stock2.dbf")
   FErase("xb_stock2.dbt")
   FErase("xb_stock3.dbf")
   FErase("xb_stock3.dbt")
   FErase("xb_stock.ntx")
RETURN
