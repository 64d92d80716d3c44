// Relations and shared tables: SET RELATION positions the child as the parent moves (the
// child's fields are read through its alias), record and file locks of a shared table, SKIP
// with ALIAS, CLOSE of one alias, and an exclusive open refused while the table is in use,
// which the default error handler reports through NETERR().
PROCEDURE Main
   LOCAL i
   DbCreate("xb_cust", {{"ID", "N", 3, 0}, {"NAME", "C", 10, 0}})
   DbCreate("xb_orders", {{"CUST", "N", 3, 0}, {"ITEM", "C", 8, 0}})
   USE xb_cust NEW SHARED ALIAS cust
   FOR i := 1 TO 3
      APPEND BLANK
      REPLACE ID WITH i, NAME WITH "Cust" + Str(i, 1)
   NEXT
   COMMIT
   UNLOCK
   USE xb_orders NEW ALIAS ord EXCLUSIVE
   FOR i := 1 TO 5
      APPEND BLANK
      REPLACE CUST WITH (i % 3) + 1, ITEM WITH "Item" + Str(i, 1)
   NEXT
   SET RELATION TO CUST INTO cust
   ? DbRelation(1), DbRSelect(1), Alias(DbRSelect(1))
   GO TOP
   DO WHILE !Eof()
      ? ITEM, CUST, cust->NAME, cust->(RecNo())
      SKIP
   ENDDO
   ? "parent at the end:", cust->(Eof()), cust->(RecNo())
   GO 2
   SELECT cust
   ? "child follows:", RecNo(), RLock(), Len(DbRLockList()), DbRLockList()[1]
   REPLACE NAME WITH "Renamed"
   ? "file lock:", FLock(), Len(DbRLockList())
   UNLOCK
   SKIP -1 ALIAS ord
   ? "skipped the parent:", ord->(RecNo()), RecNo(), NAME
   SELECT ord
   SET RELATION TO
   ? "no relation:", "[" + DbRelation(1) + "]", DbRSelect(1)
   SELECT cust
   CLOSE ord
   ? Select("ORD"), Used(), Alias()
   USE xb_cust NEW EXCLUSIVE
   ? "in use:", NetErr(), Used()
   SELECT cust
   GO 3
   ? NAME
   CLOSE DATABASES
   ? Used()
   FErase("xb_cust.dbf")
   FErase("xb_orders.dbf")
RETURN
