// Locals, memory variables and statics: a PRIVATE hides the caller's variable until its
// function returns, an undeclared assignment creates a PRIVATE of the running call, PUBLICs
// live on, statics keep their values across calls, file-level statics are shared by every
// procedure of the file, and a local of the same name shadows them all.
STATIC nShared := 100

PROCEDURE Main
   LOCAL x := "local x"
   PUBLIC gCount := 0
   PRIVATE cName := "main"

   ShowName()
   Hide()
   ShowName()
   ? "created in callee visible here:", Type_Created()
   Counter()
   Counter()
   ? "counter:", Counter()
   Bump()
   Bump()
   ? "shared static:", nShared, "public:", gCount
   ? "shadowed:", Shadow(), x
RETURN

PROCEDURE ShowName()
   ? "name is", cName
RETURN

PROCEDURE Hide()
   PRIVATE cName := "hidden"
   ShowName()
   Inner()
RETURN

PROCEDURE Inner()
   ? "inner sees", cName
   cName := "changed by inner"
   ShowName()
RETURN

FUNCTION Type_Created()
   Creator()
   // The PRIVATE that Creator() made disappeared when it returned.
   nMade := "made here"
RETURN nMade

PROCEDURE Creator()
   nMade := "in creator"
   ? "creator has", nMade
RETURN

FUNCTION Counter()
   STATIC nCalls := 0
   nCalls++
RETURN nCalls

PROCEDURE Bump()
   nShared += 1
   gCount++
RETURN

FUNCTION Shadow()
   LOCAL nShared := "local"
RETURN nShared
