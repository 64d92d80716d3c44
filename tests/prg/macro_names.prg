// A macro in the name of a command's file or alias is the variable's text, substituted as in
// a string: USE &cFile, a folder and a name joined (&cDir/&cFile.), ALIAS &cAlias, SELECT
// &cAlias, INDEX ON ... TO &cIndex, SET INDEX TO &cIndex, COPY TO &cCopy.
PROCEDURE Main
   PRIVATE cFile := "mn_base", cDir := "sub", cAlias := "BASE", cIndex := "mn_idx", cCopy := "mn_copia"
   DirMake("sub")
   DbCreate("sub/mn_base", {{"NAME", "C", 8, 0}})
   USE &cDir/&cFile. ALIAS &cAlias NEW
   ? "opened:", Alias(), Used()
   APPEND BLANK
   REPLACE NAME WITH "uno"
   APPEND BLANK
   REPLACE NAME WITH "dos"
   INDEX ON NAME TO &cDir/&cIndex
   ? "index:", File("sub/mn_idx.ntx"), OrdKeyCount()
   COPY TO &cCopy
   SELECT 0
   USE &cCopy
   ? "copy:", Alias(), LastRec()
   SELECT &cAlias
   ? "selected:", Alias()
   SET INDEX TO &cDir/&cIndex
   GO TOP
   ? "first in order:", NAME
   CLOSE ALL
RETURN
