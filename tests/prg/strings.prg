// The string functions: trimming, padding, replacing, inserting, searching from the right,
// character classes, zero-padded numbers, descending keys, phonetic codes and binary
// integers; MOD, STOD and ELAPTIME; their argument errors.
PROCEDURE Main
   LOCAL s

   ? "ALLTRIM RIGHT"
   ? "[" + AllTrim("  a b  ") + "]", "[" + AllTrim(Chr(9) + "x ") + "]", "[" + AllTrim("") + "]", "[" + AllTrim("   ") + "]"
   ? Right("abcdef", 2), "[" + Right("abc", 0) + "]", "[" + Right("abc", -1) + "]", Right("abc", 9), Right("abc", 2.9)
   ? Fails({|| AllTrim(5)}), Fails({|| Right("abc")}), Fails({|| Right(1, 2)})

   ? "PADR PADL PADC"
   ? "[" + PadR("ab", 5) + "]", "[" + PadL("ab", 5) + "]", "[" + PadC("ab", 5) + "]", "[" + PadC("ab", 6, "*") + "]"
   ? "[" + PadR("abcdef", 3) + "]", "[" + PadL("abcdef", 3) + "]", "[" + PadC("abcdef", 3) + "]", "[" + PadR("ab", 0) + "]"
   ? "[" + PadL(42, 6, "0") + "]", "[" + PadR(3.5, 6, ".") + "]", "[" + PadL(-7, 4) + "]", "[" + PadR(CToD("03/07/2024"), 10) + "]"
   ? "[" + PadR(.T., 3) + "]", "[" + PadR(NIL, 2) + "]", "[" + PadR({1}, 2) + "]", "[" + PadR("ab", 4, "") + "]", "[" + PadL("x", 3, "-=") + "]"
   ? Fails({|| PadR("a")}), Fails({|| PadL("a", "3")}), Fails({|| PadC("a", 3, 4)})

   ? "STRTRAN"
   s := "a-b-c-d"
   ? StrTran(s, "-"), StrTran(s, "-", "+"), StrTran(s, "-", "<>", 2), StrTran(s, "-", "+", 2, 1), StrTran(s, "-", "+", 1, 2)
   ? StrTran(s, "-", "+", 9), StrTran(s, "-", "+", 0, 0), StrTran(s, "-", "+", -1, -1), StrTran(s, "", "+"), StrTran(s, "x", "y")
   ? StrTran("aaaa", "aa", "b"), StrTran("aaa", "aa", "b"), StrTran("abab", "ab", "abab"), StrTran("ab", "abc", "x")
   ? Len(StrTran(Replicate("xy", 1000), "y", "zzz")), Len(StrTran(Replicate("xy", 1000), "xy"))
   ? Fails({|| StrTran("a", 1)}), Fails({|| StrTran("a", "a", 1)}), Fails({|| StrTran("a", "a", "b", "1")})

   ? "STUFF RAT"
   ? Stuff("abcdef", 2, 3, "XY"), Stuff("abcdef", 1, 0, ">"), Stuff("abc", 9, 2, "+"), Stuff("abc", 0, 1, "+")
   ? Stuff("abc", 2, 9, ""), Stuff("abc", 2, -1, "z"), Stuff("abc", 2, 1), Stuff("", 1, 1, "x")
   ? RAt("b", "abcabc"), RAt("bc", "abcabc"), RAt("x", "abc"), RAt("", "abc"), RAt("abcd", "abc"), RAt("a", "abc"), RAt("abc", "abc")
   ? Fails({|| Stuff("a", 1)}), Fails({|| Stuff("a", 1, 1, 2)}), Fails({|| RAt("a")})

   ? "IS"
   ? IsAlpha("a1"), IsAlpha("Zz"), IsAlpha("1a"), IsAlpha(""), IsAlpha(" "), IsAlpha("_"), IsAlpha("Ñu"), IsAlpha("é"), IsAlpha("„")
   ? IsDigit("7x"), IsDigit("x7"), IsDigit("")
   ? IsUpper("Ab"), IsUpper("aB"), IsUpper("Ñ"), IsUpper("ñ"), IsUpper("1"), IsLower("a"), IsLower("A"), IsLower("á"), IsLower("")
   ? Fails({|| IsAlpha(1)}), Fails({|| IsDigit()}), Fails({|| IsUpper(NIL)}), Fails({|| IsLower({})})

   ? "STRZERO"
   ? StrZero(5), StrZero(5, 3), StrZero(-5, 4), StrZero(3.14159, 7, 2), StrZero(-0.5, 5, 1), StrZero(123, 2)
   ? StrZero(0, 1), StrZero(42, NIL), StrZero(-12, 3)
   ? Fails({|| StrZero("5")}), Fails({|| StrZero(5, "3")})

   ? "DESCEND"
   ? Asc(Descend("A")), Asc(Descend(Chr(0))), Len(Descend("abc")), Descend(Descend("xyz")), Descend(5), Descend(-2.5)
   ? Descend(.T.), Descend(CToD("01/01/2000")), Descend("b") < Descend("a"), Descend(2) < Descend(1)
   ? Fails({|| Descend(NIL)}), Fails({|| Descend({})})

   ? "SOUNDEX"
   ? Soundex("Robert"), Soundex("Rupert"), Soundex("Tymczak"), Soundex("Pfister"), Soundex("Ashcraft"), Soundex("Lee")
   ? Soundex("núñez"), Soundex("Nunez"), Soundex(""), Soundex("123"), Soundex("a"), Soundex("  Washington")
   ? Fails({|| Soundex(1)})

   ? "BINARY"
   ? Hex(I2Bin(1)), Hex(I2Bin(-2)), Hex(I2Bin(65535)), Hex(L2Bin(258)), Hex(L2Bin(-1)), Hex(L2Bin(4294967295))
   ? Bin2I(Chr(255) + Chr(255)), Bin2W(Chr(255) + Chr(255)), Bin2I(Chr(1) + Chr(2)), Bin2L(L2Bin(-123456)), Bin2W("A"), Bin2L("")
   ? Fails({|| I2Bin("1")}), Fails({|| L2Bin(2 ^ 40)}), Fails({|| Bin2I(1)}), Fails({|| Bin2L()}), Fails({|| Bin2W(.T.)})

   ? "MOD STOD ELAPTIME"
   ? Mod(-7, 3), Mod(7, -3), Mod(7, 3), Mod(-7, -3), Mod(6, 3), Mod(-6, 3), Mod(7.5, 2), Mod(-7.5, 2), -7 % 3
   ? Mod(5, 0), Fails({|| Mod("7", 3)}), Fails({|| Mod(7, 0)})
   ? DToS(SToD("20240307")), Empty(SToD("20240230")), Empty(SToD("2024")), Empty(SToD("2024ab07")), Empty(SToD("")), Empty(SToD())
   ? Fails({|| SToD(20240307)})
   ? ElapTime("10:00:00", "12:30:15"), ElapTime("23:00:00", "01:00:00"), ElapTime("08:00:00", "08:00:00")
   ? Fails({|| ElapTime("1:00", "02:00:00")}), Fails({|| ElapTime(1, 2)})
   ? "LIMITS"
   s := Replicate("x", 70000)
   ? Fails({|| PadR("x", 2 ^ 32)}), Fails({|| StrTran(s, "x", s)}), Fails({|| MemoLine("a", 2 ^ 33)})
   ? Fails({|| Right("abc", 2 ^ 70)}), Fails({|| Mod(2 ^ 1000, 0)}), Len(StrTran(s, "x", "yy")), Len(PadC("", 65536, "-"))
   ErrorBlock({|| "substituted"})
   ? Right(1, 2), StrTran(.T.)
RETURN

STATIC FUNCTION Hex(s)
   LOCAL r := "", i, n
   FOR i := 1 TO Len(s)
      n := Asc(SubStr(s, i, 1))
      r += SubStr("0123456789ABCDEF", Int(n / 16) + 1, 1) + SubStr("0123456789ABCDEF", n % 16 + 1, 1)
   NEXT
RETURN r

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
