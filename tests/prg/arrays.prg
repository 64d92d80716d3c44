// The array functions: building, resizing, inserting and deleting, filling, copying, deep
// copies, scanning, evaluating and sorting; their argument errors; blocks that change the
// array they are called for.
PROCEDURE Main
   LOCAL a, b, c, i, n

   ? "ARRAY"
   a := Array(2, 3)
   ? Len(a), Len(a[1]), Len(a[2]), ValType(a[2][3]), a[1] == a[2]
   ? Len(Array(0)), Len(Array(2.9))
   ? Fails({|| Array(-1)}), Fails({|| Array("3")}), Fails({|| Array()})

   ? "ASIZE AINS ADEL ATAIL"
   a := {1, 2, 3}
   ? Show(ASize(a, 5)), Show(ASize(a, 2)), Show(ASize(a, 0))
   a := {1, 2, 3}
   ? Show(AIns(a, 2)), Show(AIns(a, 0)), Show(AIns(a, 4)), Show(ADel(a, 1)), Show(ADel(a, 9))
   ? ATail({}), ATail({1, "z"})
   ? Fails({|| ASize(a, -1)}), Fails({|| AIns("abc", 1)}), Fails({|| ADel(a)}), Fails({|| ATail(7)})

   ? "AFILL"
   ? Show(AFill({1, 2, 3, 4}, 0)), Show(AFill({1, 2, 3, 4}, 0, 3)), Show(AFill({1, 2, 3, 4}, 0, 2, 2))
   ? Show(AFill({1, 2, 3, 4}, 0, 0, 1)), Show(AFill({1, 2, 3, 4}, 0, 5)), Show(AFill({1, 2}, 0, 1, -1))
   ? Show(AFill({}, 9)), Fails({|| AFill({1}, 0, "x")})

   ? "ACOPY"
   a := {1, 2, 3, 4}
   ? Show(ACopy(a, Array(3))), Show(ACopy(a, {0, 0, 0}, 2, 2)), Show(ACopy(a, {0, 0, 0}, 3, , 2))
   ? Show(ACopy(a, {0, 0}, 1, 4, 3)), Show(ACopy(a, a, 1, 3, 2))
   b := {{1}}
   c := ACopy(b, {NIL})
   ? c[1] == b[1], Fails({|| ACopy(a, 5)})

   ? "ACLONE"
   a := {1, {2, {3, "x"}}, {|| 7}}
   b := AClone(a)
   ? b[2][2][2], b[2] == a[2], b[2][2] == a[2][2], b[3] == a[3], Eval(b[3])
   b[2][2][1] := 99
   ? a[2][2][1], b[2][2][1]
   a := {1}
   AAdd(a, a)
   b := AClone(a)
   ? b[2] == b, b[2] == a
   c := {5}
   a := {c, c}
   b := AClone(a)
   ? b[1] == b[2], b[1] == c
   ? Len(AClone({})), Fails({|| AClone("a")})
   c := TBox():New()
   a := {c, {c}}
   b := AClone(a)
   ? b[1] == c, b[2][1] == c, b[2] == a[2], ValType(AClone(c)), AClone(c) == c

   ? "ASCAN"
   a := {1, "abc", CToD("01/02/2024"), .T., NIL, 2}
   ? AScan(a, 2), AScan(a, "ab"), AScan(a, "abc"), AScan(a, .T.), AScan(a, NIL), AScan(a, 7), AScan({}, 1)
   ? AScan(a, 2, 3), AScan(a, 1, 2), AScan(a, 2, 1, 5), AScan(a, 2, 9), AScan(a, 1, 0, 1)
   Set(1, .T.)
   ? AScan(a, "ab"), AScan(a, "abc  ")
   Set(1, .F.)
   ? AScan(a, {|x, i| ValType(x) == "L" .AND. i == 4}), AScan({3, 4, 5}, {|x| x > 3}, 3)
   a := {1, 2, 3, 4, 5}
   n := 0
   ? AScan(a, {|x| ++n, ASize(a, 2), .F.}), n, Len(a)
   ? Fails({|| AScan(5, 1)}), Fails({|| AScan({1}, 1, "2")})

   ? "AEVAL"
   n := 0
   a := {10, 20, 30}
   ? AEval(a, {|x, i| n += x * i}) == a, n
   n := ""
   AEval(a, {|x, i| n += Str(i, 1)}, 2)
   AEval(a, {|x, i| n += Str(i, 1)}, 1, 1)
   AEval(a, {|x, i| n += Str(i, 1)}, 4)
   ? n
   a := {1, 2, 3, 4, 5}
   n := 0
   AEval(a, {|| ++n, ADel(a, 1), ASize(a, Len(a) - 1)})
   ? n, Len(a)
   a := {1, 2}
   n := 0
   AEval(a, {|x| ++n, AAdd(a, x)})
   ? n, Len(a)
   ? Fails({|| AEval({1}, 5)}), Fails({|| AEval({1}, {|| 1}, .T.)})

   ? "ASORT"
   ? Show(ASort({3, 1.5, 2, -7})), Show(ASort({"b", "A", "a", "B"}))
   ? Show(ASort({"Oso", "Ñandú", "Nube", "nada", "Árbol", "Zeta"}))
   ? Show(ASort({"b", 2, NIL, .T., CToD("01/02/2024"), "a", 1, .F., CToD("01/01/2024")}))
   ? Show(ASort({5, 4, 3, 2, 1}, 2, 3)), Show(ASort({5, 4, 3, 2, 1}, 3)), Show(ASort({5, 4, 3}, 9))
   ? Show(ASort({3, 1, 2}, , , {|x, y| x > y})), Show(ASort({}))
   a := {}
   FOR i := 1 TO 100
      AAdd(a, {i % 7, i})
   NEXT
   ASort(a, , , {|x, y| x[1] < y[1]})
   ? Sorted(a), Stable(a)
   a := {}
   FOR i := 1 TO 200
      AAdd(a, (i * 37) % 101)
   NEXT
   b := AClone(a)
   ASort(b)
   ? Ascending(b), Total(b), b[1], b[200]
   c := {}
   FOR i := 1 TO 300
      AAdd(c, iif(i % 3 == 0, "prefijo común ", "") + SubStr("aábcñnoóz", i % 9 + 1, 1) + Replicate(Chr(i % 5), i % 4) + ;
              SubStr("zyxñ", i % 4 + 1, i % 3))
   NEXT
   b := AClone(c)
   ASort(c)
   ASort(b, , , {|x, y| x < y})
   ? Ascending(c), SameElements(b, c)
   ASort(a, , , {|| .T.})
   ? Len(a), Total(a)
   ASort(a, , , {|| Seconds() % 2 < 1})
   ? Len(a), Total(a)
   a := {}
   FOR i := 1 TO 200
      AAdd(a, i)
   NEXT
   ASort(a, , , {|x, y| ASize(a, 10), x > y})
   ? Len(a), a[1], a[10]
   a := {3, 2, 1}
   ? Fails({|| ASort(a, , , {|x, y| x + "" < y})}), Show(a)
   ErrorBlock({|| .F.})
   ? Show(ASort({3, 2, 1}, , , {|x, y| x + "" < y}))
   ? Fails({|| ASort("a")}), Fails({|| ASort({1}, , , "block")})
RETURN

CLASS TBox
   DATA xValue INIT 1
   METHOD New() CONSTRUCTOR
ENDCLASS

METHOD New() CLASS TBox
RETURN Self

STATIC FUNCTION Show(a)
   LOCAL s := "{", i
   FOR i := 1 TO Len(a)
      s += iif(i > 1, ",", "") + iif(ValType(a[i]) == "C", a[i], iif(a[i] == NIL, "NIL", LTrim(Transform(a[i], ""))))
   NEXT
RETURN s + "}"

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

STATIC FUNCTION Sorted(a)
   LOCAL i
   FOR i := 2 TO Len(a)
      IF a[i - 1][1] > a[i][1]
         RETURN .F.
      ENDIF
   NEXT
RETURN .T.

STATIC FUNCTION Stable(a)
   LOCAL i
   FOR i := 2 TO Len(a)
      IF a[i - 1][1] == a[i][1] .AND. a[i - 1][2] > a[i][2]
         RETURN .F.
      ENDIF
   NEXT
RETURN .T.

STATIC FUNCTION Ascending(a)
   LOCAL i
   FOR i := 2 TO Len(a)
      IF a[i - 1] > a[i]
         RETURN .F.
      ENDIF
   NEXT
RETURN .T.

STATIC FUNCTION SameElements(a, b)
   LOCAL i
   IF Len(a) <> Len(b)
      RETURN .F.
   ENDIF
   FOR i := 1 TO Len(a)
      IF !(a[i] == b[i])
         RETURN .F.
      ENDIF
   NEXT
RETURN .T.

STATIC FUNCTION Total(a)
   LOCAL n := 0
   AEval(a, {|x| n += x})
RETURN n
