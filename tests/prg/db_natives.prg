// The database natives of a table's life: creating with a structure, opening in new areas
// under aliases, appending and reading every field type, aliased field access, moving,
// deleting, and closing. The table is created in the working folder and removed at the end.
PROCEDURE Main
   LOCAL cFile := "xb_db_natives", i, aStruct, bName, bPrice
   DbCreate(cFile, {{"NAME", "C", 10, 0}, {"PRICE", "N", 7, 2}, {"DAY", "D", 8, 0}, {"PAID", "L", 1, 0}, {"NOTE", "M", 10, 0}})
   DbUseArea(.T., , cFile, "ITEMS")
   ? Alias(), Select(), Used(), RddName(), Header(), RecSize(), LastRec()
   FOR i := 1 TO 4
      DbAppend()
      FieldPut(1, "Item " + LTrim(Str(i)))
      FieldPut(2, i * 2.25)
      FieldPut(3, CToD("03/0" + LTrim(Str(i)) + "/2024"))
      FieldPut(4, i > 2)
      FieldPut(5, Replicate("ab", i))
   NEXT
   ? LastRec(), RecNo(), FCount(), FieldName(2), FieldPos("paid")
   aStruct := DbStruct()
   ? Len(aStruct), aStruct[2][1], aStruct[2][2], aStruct[2][3], aStruct[2][4]
   DbGoTop()
   DO WHILE !Eof()
      ? RecNo(), NAME, PRICE, DAY, PAID, NOTE, ITEMS->PRICE * 2
      DbSkip()
   ENDDO
   ? Eof(), Bof(), RecNo()
   DbGoTo(2)
   DbDelete()
   ? RecNo(), Deleted()
   DbGoBottom()
   ? RecNo(), FieldGet(1)
   DbSkip(-10)
   ? Bof(), RecNo()
   DbCloseArea()
   ? Used(), Alias()
   DbUseArea(.T., "DBF", cFile)
   DbGoTo(2)
   ? Alias(), RddName(), Deleted(), FieldGet(1)
   // Blocks over a field: of the current area, and of a given area from another one.
   bName := FieldBlock("name")
   ? ValType(bName), ValType(FieldBlock("nothing")), Eval(bName)
   Eval(bName, "Renamed")
   SELECT 0
   bPrice := FieldWBlock("PRICE", 1)
   Eval(bPrice, 99.5)
   ? Eval(bPrice), Select(), XB_DB_NATIVES->NAME, XB_DB_NATIVES->PRICE
   ? RddSetDefault(), RddSetDefault("DBF"), RddSetDefault("DBFNTX"), Len(RddList()), DbTableExt(), ValType(NetName())
   DbCloseAll()
   FErase(cFile + ".dbf")
   FErase(cFile + ".dbt")
RETURN
