// Database errors reach the error block with their subsystem, subcode, generic code, OS code
// and file name; a structure no table can have is refused before any file is written; a
// number too wide for its field leaves the "*" fill behind.
PROCEDURE Main
   LOCAL aGood := {{"NAME", "C", 10, 0}, {"N", "N", 4, 1}}

   ? "missing table:", Try({|| DbUseArea(.T., , "xb_no_such_table")})
   ? "no area:", Try({|| DbGoTo(1)})
   ? "bad row:", Try({|| DbCreate("xb_err_bad", {{"NAME", "C"}})}), File("xb_err_bad.dbf")
   ? "no fields:", Try({|| DbCreate("xb_err_bad", {})}), File("xb_err_bad.dbf")
   ? "long name:", Try({|| DbCreate("xb_err_bad", {{"ELEVENCHARS", "C", 5, 0}})}), File("xb_err_bad.dbf")
   ? "bad type:", Try({|| DbCreate("xb_err_bad", {{"X", "X", 5, 0}})}), File("xb_err_bad.dbf")
   ? "twice:", Try({|| DbCreate("xb_err_bad", {{"A", "C", 5, 0}, {"a", "N", 5, 0}})}), File("xb_err_bad.dbf")
   ? "wide text:", Try({|| DbCreate("xb_err_wide", {{"TEXT", "C", 300, 0}})}), File("xb_err_wide.dbf")

   DbCreate("xb_err_good", aGood)
   USE xb_err_good NEW
   APPEND BLANK
   ? "too wide:", Try({|| FIELD->N := 12345})
   ? "wrong type:", Try({|| FIELD->NAME := 5}), "[" + FIELD->NAME + "]"
   ? "field name:", Try({|| FieldName("x")})
   ? "unknown alias:", Try({|| DbSelectArea("NOWHERE")})
   ? "relation into itself:", Try({|| DbSetRelation("XB_ERR_GOOD", {|| 1}, "1")})
   USE xb_err_good SHARED
   ? "without a lock:", Try({|| FIELD->NAME := "x"})
   ? "pack shared:", Try({|| __DbPack()})
   CLOSE ALL
   ? "fill in the file:", "N" + Chr(0) $ MemoRead("xb_err_good.dbf"), "****" $ MemoRead("xb_err_good.dbf")
   FErase("xb_err_good.dbf")
   FErase("xb_err_wide.dbf")
RETURN

// "ok", or the error as SUBSYSTEM/SUBCODE (gencode, oscode) and its file name
STATIC FUNCTION Try(bBlock)
   LOCAL bOld := ErrorBlock({|e| Break(e)}), cResult := "ok", oErr
   BEGIN SEQUENCE
      Eval(bBlock)
   RECOVER USING oErr
      cResult := oErr:SubSystem + "/" + LTrim(Str(oErr:SubCode)) + " (" + LTrim(Str(oErr:GenCode)) + ", " + ;
                 LTrim(Str(oErr:OsCode)) + ")"
      IF !Empty(oErr:FileName)
         cResult += " " + oErr:FileName
      ENDIF
   END SEQUENCE
   ErrorBlock(bOld)
RETURN cResult
