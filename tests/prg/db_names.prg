// Names of files and aliases in the database commands, in every form a program writes them:
// a bare name is the name as written, a macro is replaced by the text of its variable (a
// memory variable or a local, "&v." ending the name and "&v..dbf" adding an extension),
// (expression) is the value, a quoted string is the string. An expression written as one
// macro in INDEX ON, SET FILTER and SET RELATION is the text of its variable: the index,
// filter and relation keep that text, not the variable's name.
MEMVAR cTable, cAlias, cKeyFile, cDir

PROCEDURE Main
   LOCAL cLocal := "xb_names", cCopy := "xb_copy", nArea, cKey, cFilter, cRel
   PRIVATE cTable := "xb_names", cAlias := "N2", cKeyFile := "xb_nkey", cDir := "xb_sub"

   DbCreate("xb_names", {{"CODE", "C", 4, 0}, {"QTY", "N", 4, 0}, {"NOTE", "M", 10, 0}})
   DbCreate("xb_parts", {{"CODE", "C", 4, 0}, {"PART", "C", 8, 0}})
   DirMake("xb_sub")

   // USE: bare, memory-variable macro, local macro, (expression), quoted string.
   USE xb_names NEW
   ? "bare:", Alias(), Used()
   APPEND BLANK
   REPLACE CODE WITH "C", QTY WITH 3, NOTE WITH "third"
   APPEND BLANK
   REPLACE CODE WITH "A", QTY WITH 1, NOTE WITH "first"
   APPEND BLANK
   REPLACE CODE WITH "B", QTY WITH 2, NOTE WITH "second"
   USE
   USE &cTable NEW
   ? "memvar macro:", Alias(), LastRec()
   USE
   USE &cLocal NEW ALIAS &cAlias
   ? "local macro with a macro alias:", Alias(), LastRec()
   USE
   USE &cTable..dbf NEW ALIAS (cAlias + "X")
   ? "macro with an extension, alias by expression:", Alias(), LastRec()
   USE
   USE ("xb_" + "names") NEW ALIAS "QUOTED"
   ? "expression, quoted alias:", Alias(), LastRec()
   USE
   USE "xb_names" NEW
   ? "quoted:", Alias(), LastRec()

   // INDEX ON ... TO and SET INDEX TO in the forms.
   INDEX ON CODE TO &cKeyFile
   ? "index to a macro:", File("xb_nkey.ntx"), IndexKey(0)
   INDEX ON QTY TO ("xb_" + "nqty")
   ? "index to an expression:", File("xb_nqty.ntx"), IndexKey(0)
   INDEX ON Str(QTY, 4) + CODE TO "xb_nnote"
   ? "index to a string:", File("xb_nnote.ntx"), IndexKey(0)
   SET INDEX TO &cKeyFile, xb_nqty
   ? "set index:", IndexKey(1), IndexKey(2)
   GO TOP
   ? "first by code:", CODE
   SET INDEX TO ("xb_nnote")
   GO TOP
   ? "first by note:", CODE, NOTE
   SET INDEX TO
   USE &cTable INDEX &cKeyFile, ("xb_nqty")
   ? "use with indexes:", IndexKey(1), IndexKey(2)
   SET ORDER TO 2
   GO TOP
   ? "first by qty:", CODE, QTY

   // COPY TO, APPEND FROM, SORT TO with a macro name and a folder.
   COPY TO &cDir/&cCopy
   ? "copy into a folder:", File("xb_sub/xb_copy.dbf"), File("xb_sub/xb_copy.dbt")
   COPY TO ("xb_copy2") FOR QTY > 1
   SORT TO &cDir/xb_sorted ON CODE /D
   USE &cDir/xb_sorted NEW
   ? "sorted:", LastRec(), CODE, NOTE
   APPEND FROM &cDir/&cCopy FOR QTY < 3
   ? "appended from a macro name:", LastRec()
   APPEND FROM ("xb_copy2")
   ? "appended from an expression:", LastRec()
   GO BOTTOM
   ? "last:", CODE, NOTE
   USE

   // SELECT and CLOSE with an alias in each form.
   SELECT 0
   USE xb_parts ALIAS parts
   nArea := Select()
   APPEND BLANK
   REPLACE CODE WITH "B", PART WITH "bolt"
   INDEX ON CODE TO xb_pcode
   SELECT xb_names
   ? "select bare:", Alias()
   SELECT ("PARTS")
   ? "select an expression:", Alias(), Select() == nArea
   SELECT "xb_names"
   ? "select quoted:", Alias()
   cAlias := "PARTS"
   SELECT &cAlias
   ? "select a macro alias:", Alias()
   xb_names->(DbGoTop())
   SKIP ALIAS &cTable
   ? "skip in a macro alias:", xb_names->(RecNo()), Alias()

   // Macro keys, filters and relations keep the text of their variables.
   SELECT xb_names
   cKey := "UPPER(CODE) + STR(QTY, 4)"
   INDEX ON &cKey TO xb_nupper
   ? "macro key:", IndexKey(0)
   GO TOP
   ? "first by the macro key:", CODE
   USE xb_names INDEX xb_nupper
   ? "reopened:", IndexKey(0)
   GO BOTTOM
   ? "last by the reopened key:", CODE
   SET INDEX TO
   cFilter := "QTY >= 2"
   SET FILTER TO &cFilter
   ? "macro filter:", DbFilter()
   cFilter := "QTY < 0"
   GO TOP
   ? "the filter keeps its text:", CODE, DbFilter()
   cFilter := ""
   SET FILTER TO &cFilter
   ? "an empty macro filter clears the filter:", "[" + DbFilter() + "]"
   cRel := "CODE"
   SET RELATION TO &cRel INTO &cAlias
   ? "macro relation:", DbRelation(1), DbRSelect(1) == nArea
   LOCATE FOR CODE = "B"
   ? "related:", parts->PART
   CLOSE &cAlias
   ? "closed by a macro alias:", Select("PARTS")
   CLOSE xb_names
   ? "closed by name:", Select("XB_NAMES"), Used()

   CLOSE ALL
   AEval(Directory("xb_sub/*"), {|a| FErase("xb_sub/" + a[1])})
   DirRemove("xb_sub")
   AEval(Directory("xb_*.*"), {|a| FErase(a[1])})
RETURN
