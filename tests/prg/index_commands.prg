// Orders through the commands: INDEX ON with its clauses, SEEK, FIND, SET INDEX, SET ORDER,
// REINDEX, SET SOFTSEEK.
PROCEDURE Main
   LOCAL i, aNames := {"PEREZ", "ABAD", "GARCIA", "ABRIL", "ZAPATA", "ABAD"}, nCount := 0
   DbCreate("ixcmd", {{"NAME", "C", 10, 0}, {"AMOUNT", "N", 8, 2}})
   DbUseArea(.T., , "ixcmd")
   FOR i := 1 TO Len(aNames)
      DbAppend()
      FieldPut(1, aNames[i])
      FieldPut(2, i * 10 - 35)
   NEXT
   INDEX ON Upper(NAME) TO ixcmd_n
   ? "key:", IndexKey(), OrdBagName()
   SEEK "ABRIL"
   ? "seek:", RecNo(), Found()
   FIND GARCIA
   ? "find:", RecNo(), Found()
   SEEK "AB" LAST
   ? "last:", RecNo()
   SEEK "ABC"
   ? "not found:", Eof()
   SEEK "ABC" SOFTSEEK
   ? "softseek:", RecNo(), Found()
   SET SOFTSEEK ON
   SEEK "B"
   ? "set softseek:", RecNo()
   SET SOFTSEEK OFF
   INDEX ON AMOUNT TO ixcmd_a FOR AMOUNT > 0 DESCENDING EVAL {|| nCount++, .T.} EVERY 2
   ? "conditional:", OrdFor(), OrdDescend(), OrdKeyCount(), nCount
   DbGoTop()
   ?? ":"
   DO WHILE !Eof()
      ?? "", RecNo()
      DbSkip()
   ENDDO
   INDEX ON NAME TO ixcmd_u UNIQUE
   ? "unique:", OrdIsUnique(), OrdKeyCount()
   SET INDEX TO ixcmd_n, ixcmd_a
   ? "set index:", OrdName(1), OrdName(2), IndexOrd()
   SET ORDER TO 2
   ? "set order:", IndexOrd(), IndexKey()
   SET ORDER TO
   ? "natural:", IndexOrd()
   SET INDEX TO ixcmd_u ADDITIVE
   ? "additive:", OrdName(3)
   REINDEX
   SET ORDER TO 1
   DbGoBottom()
   ? "reindexed:", RecNo(), OrdKeyCount()
   SET INDEX TO
   ? "closed:", OrdName(1) == ""
   DbCloseArea()
RETURN
