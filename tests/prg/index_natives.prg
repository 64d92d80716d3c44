// Orders through the database natives: creating, seeking, choosing, scoping, and what an
// order tells about itself.
PROCEDURE Main
   LOCAL i, aNames := {"PEREZ", "ABAD", "GARCIA", "ABRIL", "ZAPATA", "ABAD"}
   DbCreate("ixnat", {{"NAME", "C", 10, 0}, {"AMOUNT", "N", 8, 2}})
   DbUseArea(.T., , "ixnat")
   FOR i := 1 TO Len(aNames)
      DbAppend()
      FieldPut(1, aNames[i])
      FieldPut(2, i * 10 - 35)
   NEXT
   DbCreateIndex("ixnat_n", "NAME")
   ? "order", IndexOrd(), IndexKey(), OrdName(1), OrdKeyCount()
   DbGoTop()
   ?? ":"
   DO WHILE !Eof()
      ?? "", RecNo()
      DbSkip()
   ENDDO
   ? "seek ABAD", DbSeek("ABAD"), RecNo(), Found()
   ? "seek last ABAD", DbSeek("ABAD", .F., .T.), RecNo()
   ? "seek ABC", DbSeek("ABC"), Eof()
   ? "soft ABC", DbSeek("ABC", .T.), RecNo()
   OrdCondSet("AMOUNT > 0", {|| AMOUNT > 0})
   OrdCreate("ixnat_a", "positive", "AMOUNT")
   ? "conditional", OrdName(), OrdFor(), OrdKeyCount(), OrdBagExt()
   DbClearIndex()
   ? "cleared", IndexOrd(), OrdSetFocus()
   DbSetIndex("ixnat_n")
   DbSetIndex("ixnat_a")
   ? "two orders", OrdSetFocus(2), OrdSetFocus(), OrdNumber("IXNAT_N")
   DbSetOrder(1)
   OrdScope(0, "AB")
   OrdScope(1, "ABRIL")
   ? "scoped", OrdKeyCount(), OrdScope(0), OrdScope(1)
   DbGoBottom()
   ? "bottom", RecNo(), OrdKeyNo()
   OrdScope(0, NIL)
   OrdScope(1, NIL)
   ? "unscoped", OrdKeyCount(), OrdKeyGoto(5), RecNo(), OrdIsUnique(), OrdDescend()
   DbCloseArea()
RETURN
