// Code blocks: blocks that outlive their creator keep its locals as they were at its return,
// two blocks of one call share them, a block sees and changes the creator's live locals while
// the creator runs, nested blocks reach the procedure's locals, and block parameters.
PROCEDURE Main
   LOCAL aPair, bCount, n := 10, bAdd

   bCount := MakeCounter(5)
   ? Eval(bCount), Eval(bCount), Eval(bCount)

   aPair := MakePair()
   Eval(aPair[1], 7)
   ? "shared:", Eval(aPair[2])
   Eval(aPair[1], 8)
   ? "shared again:", Eval(aPair[2])

   bAdd := {|k| n += k}
   Eval(bAdd, 5)
   ? "live local changed by block:", n
   n := 100
   ? "block sees later assignment:", Eval(bAdd, 1)

   ? "nested:", Eval(Eval({|| {|| n * 2}}))
   ? "parameters:", Eval({|a, b, c| a + b}, 1, 2), Eval({|a, b| b}, 1), Eval({|| 9}, 1, 2, 3)
   ? "several expressions:", Eval({|x| x := x * 2, x + 1}, 4)
   ? "method send to a block:", bCount:Eval()
RETURN

FUNCTION MakeCounter(nStart)
   LOCAL n := nStart
   n += 0
RETURN {|| ++n}

FUNCTION MakePair()
   LOCAL v := 0
RETURN {{|x| v := x}, {|| v * 10}}
