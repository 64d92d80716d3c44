// SET DATE with a named format (two-digit years, four while SET CENTURY is on), and SET DATE
// FORMAT with or without TO.
PROCEDURE Main
   LOCAL d := SToD("20240307"), aNames := {"AMERICAN", "ANSI", "BRITISH", "FRENCH", "GERMAN", "ITALIAN", "JAPAN", "USA"}
   SET DATE AMERICAN
   ? Set(4), DToC(d)
   SET DATE ANSI
   ? Set(4), DToC(d)
   SET DATE BRITISH
   ? Set(4), DToC(d), DToC(CToD("31/12/99"))
   SET DATE TO FRENCH
   ? Set(4), DToC(d)
   SET CENTURY ON
   SET DATE GERMAN
   ? Set(4), DToC(d), CToD("07.03.2024") == d
   SET DATE ITALIAN
   ? Set(4), DToC(d)
   set date japan
   ? Set(4), DToC(d)
   SET DATE USA
   ? Set(4), DToC(d)
   SET CENTURY OFF
   SET DATE FORMAT "dd/mm/yyyy"
   ? Set(4), DToC(d)
   SET DATE FORMAT TO "yyyy-mm-dd"
   ? Set(4), DToC(d)
   SET DATE TO "dd mm yy"
   ? Set(4), DToC(d), Len(aNames)
RETURN
