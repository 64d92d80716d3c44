// Numbers and dates at the edges of what they can hold. Rounding to any number of places is
// defined (past the range of a double nothing changes, or nothing is left) and shows at most as
// many decimals as numbers can be written with; a count past the 32-bit range is never taken as
// a smaller one; date arithmetic that no day number can hold is a numeric overflow, never a
// wrapped date.
PROCEDURE Main
   LOCAL e, d := CToD("01/01/2000"), nBig := 2 ^ 31

   ? "round to -2^31 places:", Round(123.456, -nBig), Round(-5, -nBig)
   ? "round to 2^31 places:", Round(1.5, nBig) == 1.5
   ? "shown decimals:", Len(Str(Round(1.5, 65536), 80, 70)) , Len(LTrim(Str(Round(1.5, 65536))))
   ? "round to 400 and more:", Round(0.1, 400) == 0.1, Round(9 * 10 ^ 300, -400)
   ? "left with a huge count:", Left("abc", 2 ^ 40), "|" + Left("abc", -(2 ^ 40)) + "|"
   ? "substr with huge values:", SubStr("abcdef", 2, 2 ^ 40), SubStr("abcdef", -(2 ^ 40), 2)
   ? "space of a huge negative count:", Len(Space(-(2 ^ 40)))

   ErrorBlock({|x| Break(x)})
   Try({|| Replicate("xy", nBig)}, "replicate past 32 bits")
   Try({|| Space(2 ^ 33)}, "space past 32 bits")
   Try({|| d + 2 ^ 31}, "date + 2^31")
   Try({|| d - 2 ^ 32}, "date - 2^32")
   Try({|| 10 ^ 20 + d}, "10^20 + date")
   ? "date differences:", d - CToD("01/01/1999"), CToD("01/01/1999") - d
   ? "date + fraction:", DToS(d + 1.9), DToS(d - 1.9)
RETURN

PROCEDURE Try(b, cWhat)
   LOCAL e
   BEGIN SEQUENCE
      Eval(b)
      ? cWhat + ": no error"
   RECOVER USING e
      ? cWhat + ":", e:SubSystem, e:SubCode, e:GenCode, e:Description, e:Operation
   END SEQUENCE
RETURN
