// Macros: &name, &name., &(expr), "&" references inside strings, macro assignment (which
// creates a PRIVATE of the running call), macro function and message names, blocks and EVAL
// compiled at run time, and the depth at which a text that refers to itself stops expanding.
PROCEDURE Main
   LOCAL b
   PRIVATE x := 10, y := 32, cName := "x", cExpr := "x + y * 2", cPrefix := "c"
   PRIVATE aList := {10, 20, 30}, cFunc := "Double", cTail := "ble", cMsg := "Eval"

   ? "&name:", &cName, &cExpr, &cPrefix.Name
   ? "&(expr):", &("x * 3"), &(cName + " + 1"), &("'text'"), &("  y  ")
   ? "in strings:", "&cName.-&cName", "Smith & Co", "&", "a&1", "&undefined."
   ? "precedence:", &("1 + 2 * 3"), &("2 ** 3 ** 2"), &(".NOT. .T. .AND. .F."), &("-x + 1")
   ? "built-ins:", &("SubS('abcdef', 3)"), &("Len('abc')"), &("Eval({|a, b| a + b}, 3, 4)"), &("Upper(cName)")
   ? "arrays:", &("aList[2]"), &("{1, , 3}")[3], &("aList")[1]

   &cName := 99
   ? "assigned:", x
   &("aList[1]") := 11
   ? "element:", aList[1]
   &("(M->y)") := 5
   ? "memvar alias:", y
   ? "nested assignment:", &("(x := y := 7)"), x, y
   MakePrivate()
   ? "after return:", Type("cMade")

   ? "function names:", &cFunc(21), &cFunc.(4), Dou&cTail(5), &("Double(3)")
   b := &("{|k| k * x}")
   ? "block:", Eval(b, 3), b:&cMsg(2)
   ? "IIF:", &("IIF(x > 5, 'big', 'small')"), &("IF(x > 50, 'big', 'small')")

   PRIVATE cSelf := "&" + "cSelf", cPing := "<&" + "cPong>", cPong := "&" + "cPing"
   ? "self reference:", "&cSelf", "&cPing"
RETURN

FUNCTION Double(v)
RETURN v * 2

PROCEDURE MakePrivate()
   LOCAL c := "cMade"
   &c := "here"
   ? "created:", cMade, Type("cMade")
RETURN
