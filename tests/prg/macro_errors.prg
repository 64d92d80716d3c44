// TYPE of names, expressions and broken texts, and the errors of macros: a text that does not
// compile is BASE 1449 "Error de sintaxis" (substitutable), a missing variable BASE 1003 (a
// retry loop), a macro of a value that is not a string BASE 1065, a missing function BASE 1001.
PROCEDURE Main
   PRIVATE x := 1, cText := "abc", aArr := {1}, bBlock := {|| 1}, cUndefinedName := "nothing"
   PRIVATE nNumber := 5, cMacro := "x"

   ? "types:", Type("x"), Type("cText"), Type("aArr"), Type("bBlock"), Type(".T."), Type("NIL")
   ? "expressions:", Type("x + 1"), Type("cText + 'd'"), Type("aArr[1]"), Type("{|| 1}"), Type("&cMacro")
   ? "undefined name:", Type("undefinedName"), Type("&cUndefinedName"), Type("  nothing  ")
   ? "UE:", Type("undefinedName + 1"), Type("UndefinedFunction()"), Type("x + 'a'"), Type("aArr[5]")
   ? "broken:", Type("1 +"), Type("a := 1"), Type(""), Type("(1"), Type("x = 1"), Type("&nNumber")
   ? "still running"

   ErrorBlock({|e| Report(e)})
   Try("1 +")
   Try("   ")
   Try("undefinedVar * 2")
   Try("NoSuchFunction(1)")
   Try("&cUndefined")
   Try("&nNumber")
   BEGIN SEQUENCE
      ? &nNumber
   RECOVER
   END SEQUENCE
   BEGIN SEQUENCE
      &("1 +") := 5
   RECOVER
   END SEQUENCE

   ErrorBlock({|e| "substitute"})
   ? "substituted:", &("1 +"), &("2 *")
   ErrorBlock({|e| Create(e)})
   ? "retried:", &("zLate + 1")
RETURN

PROCEDURE Try(cText)
   BEGIN SEQUENCE
      ? cText, "->", &cText
   RECOVER
   END SEQUENCE
RETURN

FUNCTION Report(e)
   PRIVATE oError := e
   ? " ", e:SubSystem, e:SubCode, e:GenCode, e:Description, e:Operation, Type("oError")
   IF e:GenCode == 7
      ?? " ARGS:", e:Args[1]
   ENDIF
   BREAK(e)
RETURN NIL

// Creates the missing variable and asks for a retry.
FUNCTION Create(e)
   PUBLIC zLate := 41
   ? "  creating", e:Operation, "on try", e:Tries
RETURN .T.
