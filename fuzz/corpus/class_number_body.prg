PROCEDURE Main
   LOCAL h := __CLASSDEF("T", {|| NIL})
   __CLASSMET(h, 1, 0, "GO", 4096)
   __CLASSOBJ(h):Go()
RETURN
