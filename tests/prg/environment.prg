#!/usr/bin/env xbrun
// The program's environment (GETENV, OS, VERSION), commands run through the shell (RUN, !,
// __RUN), the DEFAULT and STORE commands, and a first line naming the program that runs the
// file as a script. RUN, STORE and DEFAULT stay usable as names of variables and functions.
MEMVAR mv

PROCEDURE Main(cArg)
   LOCAL a, b := 2, c, aa := {NIL, 5}, cmd := "echo from a variable", run := 1, store := 2, default := 3
   PRIVATE mv

   ? "GETENV OS VERSION"
   ? Empty(GetEnv("PATH")), GetEnv("XB_SURELY_UNSET_VARIABLE") == "", GetEnv("") == "", GetEnv("PA" + Chr(0) + "TH") == ""
   ? Left(OS(), 6) == "Linux ", Left(Version(), 15) == "xBase run time ", Len(Version()) > 15
   ? Fails({|| GetEnv(1)}), Fails({|| GetEnv()})

   ? "DEFAULT STORE"
   DEFAULT a TO 1, b TO 3, cArg TO "no argument", mv TO "memvar", aa[1] TO "first", aa[2] TO "second"
   ? a, b, cArg, mv, aa[1], aa[2]
   DEFAULT a TO Count()
   ? a, Count()
   STORE "x" TO a, b, aa[1]
   ? a, b, aa[1]
   STORE Count() TO a, c
   ? a, c, Count()
   run := run + store + default
   ? run, Run(4), Store(1)

   ? "RUN"
   RUN echo hello "world" && echo second
   ! echo bang
   RUN (cmd + "!")
   RUN &cmd
   RUN echo ñandú
   RUN exit 3
   __Run("echo through the function")
   ? "after"
   ? Fails({|| __Run(5)})
RETURN

STATIC FUNCTION Count()
   STATIC n := 0
   n++
RETURN n

STATIC FUNCTION Run(x)
RETURN x * 2

STATIC FUNCTION Store(x)
RETURN -x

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
