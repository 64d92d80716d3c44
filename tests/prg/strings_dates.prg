// The run-time library through compiled code: the built-in string, number and date
// functions, pictures, SET and the century switch, under more than one date format.
PROCEDURE Main
   LOCAL d := CToD("03/07/2024")
   LOCAL a := {1}

   ? "[" + SubStr("abcdef", -2) + "]", "[" + SubStr("abcdef", 0, 2) + "]", "[" + Left("abc", -1) + "]"
   ? "[" + Trim("ab  ") + "]", "[" + LTrim(" " + Chr(9) + "x") + "]", Upper("ñandú"), Lower("ÁRBOL")
   ? At("bc", "abcbc"), Len("héllo"), Asc("A"), Chr(66), Replicate("ab", 3), "[" + Space(2) + "]"
   ? Str(3.14159, 5, 2), Str(3.14159, 2, 2), Str(123456, 4), Str(7)
   ? Val("12"), Val("12.50"), Int(2.9999999999999996), Int(-2.5), Round(2.675, 2), Round(1.005, 2)
   ? Max(3, 7), Min(3, 7), Sqrt(16), ValType(Word(3)), ValType(d), ValType(a), ValType(NIL)
   ? Empty("  " + Chr(9)), Empty({||1}), Empty(0), Empty(CToD("")), AAdd(a, "x"), Len(a)
   ? Transform(1234.5, "@E 9,999.99"), Transform(-5, "@( 999"), Transform(-5, "@) 999")
   ? Transform(12, "**99"), Transform("abc", "@!"), Transform(.T., "Y"), Transform("12345", "@R 99-999")
   ? Transform(-1234.5, "99,999.99"), Transform(0, "@Z 999") + "|", Transform(5, "@C 999")
   ? d, DToS(d), Day(d), Month(d), Year(d), DoW(d), CMonth(d), CDoW(d)
   ? d + 1, d - CToD("01/01/2024"), CToD("02/30/24"), CToD("12/31/99")
   ? __SetCentury(.T.)
   ? d, __SetCentury()
   ? __SetCentury("OFF")
   ? d
   ? Set(4, "dd/mm/yyyy")
   ? d, CToD("31/12/2024"), Transform(d, "@E"), CToD("31/12/24")
   ? Set(5, 1950)
   ? DToS(CToD("31/12/24"))
   ? Set(4, "dd/mm/yy")
   ? DToS(CToD("01/01/49")), DToS(CToD("01/01/51")), DToS(CToD("1-2-3"))
   ? Set(1, "ON")
   ? "abc" = "ab", "ab" = "abc", "abc" == "ab"
   ? Set(1, .F.)
   ? "abc" = "ab", "ab" = "abc", "Ñandú" > "Nube", "Ñandú" < "Oso", "Ábaco" = "Abaco"
   ? Set(3, 4)
   ? 10 / 4, Str(10 / 4)
   ? Set(2, .T.)
   ? 2.5, 7, Str(42)
RETURN
