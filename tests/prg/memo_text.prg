// Memo text: soft and hard line breaks (HARDCR, MEMOTRAN) and the word-wrapped lines of
// MEMOLINE, MLCOUNT and MLPOS: long words, tabs, hard, soft and bare line breaks, lines
// without word wrap, lines beyond the end, and the argument errors.
#define CRLF Chr(13) + Chr(10)
#define SOFT Chr(141) + Chr(10)

PROCEDURE Main
   LOCAL t := "El perro de San Roque no tiene rabo", i

   ? "HARDCR MEMOTRAN"
   ? Visible(HardCR("a" + SOFT + "b" + CRLF + "c")), Visible(HardCR("")), Visible(HardCR(Chr(141) + "x"))
   ? MemoTran("a" + CRLF + "b" + SOFT + "c"), MemoTran("a" + CRLF + "b" + SOFT + "c", "|", "~")
   ? MemoTran("a" + CRLF + "b" + SOFT + "c", "<br>", ""), Visible(MemoTran("a" + Chr(13) + "b" + Chr(10)))
   ? Fails({|| HardCR(1)}), Fails({|| MemoTran("a", 1)}), Fails({|| MemoTran("a", , .F.)})

   ? "WORD WRAP"
   ? MLCount(t, 10)
   FOR i := 1 TO MLCount(t, 10)
      ?? "[" + MemoLine(t, 10, i) + "]"
   NEXT
   ? MLPos(t, 10, 1), MLPos(t, 10, 2), MLPos(t, 10, 3), MLPos(t, 10, 4), MLPos(t, 10, 5), MLPos(t, 10, 0)
   ? MLCount("abcdefghijkl mn", 5), "[" + MemoLine("abcdefghijkl mn", 5, 1) + "]", "[" + MemoLine("abcdefghijkl mn", 5, 2) + "]", ;
     "[" + MemoLine("abcdefghijkl mn", 5, 3) + "]"
   ? MLCount("abcde " + CRLF + "f", 5), "[" + MemoLine("abcde " + CRLF + "f", 5, 2) + "]"
   ? MLCount(Replicate("x", 200)), Len(MemoLine(Replicate("x", 200), , 3)), Len(AllTrim(MemoLine(Replicate("x", 200), , 3)))

   ? "TABS"
   ? "[" + MemoLine("a" + Chr(9) + "b", 10) + "]", "[" + MemoLine("a" + Chr(9) + "b", 10, 1, 8) + "]", ;
     "[" + MemoLine(Chr(9) + "x", 5, 1, 9) + "]", "[" + MemoLine("ab" + Chr(9) + "cd", 5, 1, 4) + "]"
   ? MLCount(Replicate(Chr(9), 6), 8, 4), MLCount("a" + Chr(9) + "b", 10, 0)

   ? "BREAKS"
   ? MLCount("uno" + CRLF + "dos" + CRLF + CRLF + "tres", 10), "[" + MemoLine("uno" + CRLF + "dos" + CRLF + CRLF + "tres", 10, 3) + "]"
   ? MLCount("uno" + SOFT + "dos", 10), MLCount("a" + Chr(10) + "b", 10), MLCount("abc" + CRLF, 10), MLCount(CRLF, 10), MLCount("", 10)
   ? "[" + MemoLine("a" + Chr(13) + "b", 5) + "]" == "[a" + Chr(13) + "b  ]", MLPos("uno" + CRLF + "dos", 10, 2)

   ? "NO WRAP"
   ? MLCount("abcdefgh" + CRLF + "ij", 5, 4, .F.), "[" + MemoLine("abcdefgh" + CRLF + "ij", 5, 2, 4, .F.) + "]"
   ? MLCount(t, 5, 4, .F.), "[" + MemoLine(t, 5, 1, 4, .F.) + "]", MLPos("abcdefgh" + CRLF + "ij", 5, 2, 4, .F.)

   ? "BEYOND"
   ? "[" + MemoLine("", 5) + "]", "[" + MemoLine("abc", 5, 2) + "]", "[" + MemoLine("abc", 5, 0) + "]", MLPos("abc", 10, 5)
   ? Fails({|| MemoLine(5)}), Fails({|| MLCount("a", 0)}), Fails({|| MLCount("a", "x")}), Fails({|| MemoLine("a", 10, 1, 4, "y")})
   ? Fails({|| MLPos("a", 10, "2")}), Fails({|| MemoLine("a", -3)})
RETURN

STATIC FUNCTION Visible(s)
RETURN StrTran(StrTran(StrTran(s, Chr(13), "<CR>"), Chr(10), "<LF>"), Chr(141), "<SR>")

STATIC FUNCTION Fails(b)
   LOCAL old := ErrorBlock({|e| Break(e)}), e, r := "no error"
   BEGIN SEQUENCE
      Eval(b)
   RECOVER USING e
      r := e:SubSystem + "/" + LTrim(Str(e:SubCode)) + " " + e:Operation + " " + LTrim(Str(e:GenCode)) + " " + ;
           iif(ValType(e:Args) == "A", LTrim(Str(Len(e:Args))), "-")
   END SEQUENCE
   ErrorBlock(old)
RETURN r
