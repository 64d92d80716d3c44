// Listings of the constructs whose instruction sequences are fixed: the procedure layout,
// RETURN, code blocks with detached locals, WITH OBJECT, loops with their POLL and the closing
// of slots and sequences by EXIT and LOOP, CASE with JUMPNEQ, memory variables, statics, the
// class function and the method prologue. Each case compares the whole procedure.
#include <gtest/gtest.h>

#include "TestCompile.h"

namespace xb::xbc::test {
namespace {

// Each case compiles one short source and compares the full disassembly of one procedure with a
// text written by hand, so an extra, missing or reordered instruction fails it. The table feeds a
// single parameterized test, which passes source and procedure name to ListingOf and checks the
// result as one string. Cases share no state and may run in any order. A change in the size of one
// instruction moves every later offset and jump target in a listing, so a code generation change
// usually means rewriting the whole expected text and not one line of it.
struct ListingCase {
  // Becomes the last part of the test's full name, so it must be unique in the table and hold only
  // letters, digits and underscores. GoogleTest rejects a duplicate or a name with spaces or
  // punctuation when it registers the suite.
  const char* name;
  // The compiled name, in upper case, and not the spelling in the source: Add is looked up as ADD.
  // Some procedures have names the source never writes in that form: a method is class and method
  // joined by a colon, as in TPOINT:MOVE, and the initializers of statics are gathered under
  // STATICS$. A source with several procedures can therefore serve several cases, one for each
  // name.
  const char* procedure;
  const char* source;
  // The exact text, including spacing and the newline after ENDPROC. Offsets are byte positions,
  // so they show instruction sizes: PUSHLOCAL takes three bytes, ONE takes one, and PUSHSTR takes
  // its text plus three, so "one" at 22 is followed by 28. A block's operand is the length of its
  // body, counted from the end of the three-byte PUSHBLOCK: PUSHBLOCK 12 at 16 has its body at 19
  // and ends at 31. Jump operands are shown as absolute targets, and a block's body is indented by
  // two more spaces.
  const char* listing;
};

// A class with an instance and a class variable, a hidden constructor, a super send and a block
// over Self: both its class function and its method are pinned below.
const char* const kPointClass = R"(CLASS TPoint FROM TBase
   DATA x, y INIT 0
   CLASSDATA nCount
HIDDEN:
   METHOD Move(dx, dy) CONSTRUCTOR
ENDCLASS

METHOD Move(dx, dy) CLASS TPoint
   ::x += dx
   Super:Move(dx, dy)
RETURN {|| Self:y}
)";

// Several cases pin a choice between forms. A constant FOR step fixes the comparison, LE for the
// default step and GE for -2, while STEP n tests n against zero on each pass and picks one. EXIT
// inside WITH OBJECT emits WITHOBJ 0 before its jump, and LOOP inside a sequence emits SEQEND
// first; without these the slot or sequence would stay open. Among literals, 9999 is a PUSHWORD,
// 10000 a PUSHINT and 32768 a PUSHDBL. A CASE compared with an integer ends in JUMPNEQ, one
// compared with a string in EXACTEQ and JUMPFALSE.
const ListingCase kCases[] = {
    {"ProcedureLayoutAndReturn", "ADD",
     R"(FUNCTION Add(a, b)
   LOCAL c := a + b
RETURN c
)",
     R"(     0  LINE 0
     3  FRAME 2 1
     6  LINE 2
     9  PUSHLOCAL 1
    12  PUSHLOCAL 2
    15  PLUS
    16  POPLOCAL 3
    19  LINE 3
    22  PUSHLOCAL 3
    25  POPRETVAL
    26  JUMP 29
    29  ENDPROC
)"},
    {"ProcedureWithoutReturnEndsWithJump", "SHOW",
     R"(PROCEDURE Show
   ? 1, "a"
   ?? .T.
)",
     R"(     0  LINE 0
     3  LINE 2
     6  PUSHFUNCSYM QOUT
     9  ONE
    10  PUSHSTR "a"
    14  DO 2
    17  LINE 3
    20  PUSHFUNCSYM QQOUT
    23  TRUE
    24  DO 1
    27  JUMP 30
    30  ENDPROC
)"},
    {"ReturnWithoutValueOnlyJumps", "EARLY",
     R"(PROCEDURE Early(x)
   IF x
      RETURN
   ENDIF
   QUIT
)",
     R"(     0  LINE 0
     3  FRAME 1 0
     6  LINE 2
     9  PUSHLOCAL 1
    12  JUMPFALSE 21
    15  LINE 3
    18  JUMP 33
    21  LINE 5
    24  PUSHFUNCSYM __QUIT
    27  DO 0
    30  JUMP 33
    33  ENDPROC
)"},
    {"BlockUsingOuterLocalsDetachesThem", "COUNTER",
     R"(FUNCTION Counter()
   LOCAL n := 0
RETURN {|| ++n}
)",
     R"(     0  LINE 0
     3  FRAME 0 1
     6  LINE 2
     9  ZERO
    10  POPLOCAL 1
    13  LINE 3
    16  PUSHBLOCK 12 (to 31)
    19    LINE 3
    22    PUSHOUTERLOCAL 1
    25    INC
    26    DUP
    27    POPOUTERLOCAL 1
    30    ENDBLOCK
    31  DETACHLOCALS
    32  POPRETVAL
    33  JUMP 36
    36  ENDPROC
)"},
    {"BlockWithParametersOnly", "TWICE",
     R"(FUNCTION Twice(x)
RETURN Eval({|y| y * 2}, x)
)",
     R"(     0  LINE 0
     3  FRAME 1 0
     6  LINE 2
     9  PUSHSYM EVAL
    12  PUSHBLOCK 14 (to 29)
    15    FRAME 1 0
    18    LINE 2
    21    PUSHLOCAL 1
    24    PUSHWORD 2
    27    MULT
    28    ENDBLOCK
    29  PUSHLOCAL 1
    32  EVAL 1
    35  POPRETVAL
    36  JUMP 39
    39  ENDPROC
)"},
    {"NestedBlockAndReferenceToOuterLocal", "NEST",
     R"(FUNCTION Nest()
   LOCAL a
RETURN {|p| {|| Swap(@a, a)}}
)",
     R"(     0  LINE 0
     3  FRAME 0 1
     6  LINE 3
     9  PUSHBLOCK 27 (to 39)
    12    FRAME 1 0
    15    LINE 3
    18    PUSHBLOCK 16 (to 37)
    21      LINE 3
    24      PUSHFUNCSYM SWAP
    27      PUSHOUTERLOCALREF 1
    30      PUSHOUTERLOCAL 1
    33      FUNCTION 2
    36      ENDBLOCK
    37    DETACHLOCALS
    38    ENDBLOCK
    39  DETACHLOCALS
    40  POPRETVAL
    41  JUMP 44
    44  ENDPROC
)"},
    {"WithObjectSlot", "W",
     R"(PROCEDURE W(o)
   WITH OBJECT o:Child
      :Name := "x"
      ? :Size(2)
   END
)",
     R"(     0  LINE 0
     3  FRAME 1 0
     6  LINE 2
     9  WITHOBJ 1
    11  PUSHSYM CHILD
    14  PUSHLOCAL 1
    17  SEND 0
    20  WITHOBJ 2
    22  LINE 3
    25  PUSHSYM _NAME
    28  PUSHWITH
    29  PUSHSTR "x"
    33  SEND 1
    36  POP
    37  LINE 4
    40  PUSHFUNCSYM QOUT
    43  PUSHSYM SIZE
    46  PUSHWITH
    47  PUSHWORD 2
    50  SEND 1
    53  DO 1
    56  WITHOBJ 0
    58  JUMP 61
    61  ENDPROC
)"},
    {"ShortCircuitAndOr", "LOGIC",
     R"(FUNCTION Logic(a, b, c)
RETURN a .AND. b .OR. .NOT. c
)",
     R"(     0  LINE 0
     3  FRAME 3 0
     6  LINE 2
     9  PUSHLOCAL 1
    12  ANDJUMP 18
    15  PUSHLOCAL 2
    18  ORJUMP 25
    21  PUSHLOCAL 3
    24  NOT
    25  POPRETVAL
    26  JUMP 29
    29  ENDPROC
)"},
    {"LoopsPollAndExitClosesWithAndSequence", "LOOPS",
     R"(PROCEDURE Loops(a)
   DO WHILE .T.
      WITH OBJECT a
         IF :Done
            EXIT
         ENDIF
      END
      BEGIN SEQUENCE
         LOOP
      END
   ENDDO
)",
     R"(     0  LINE 0
     3  FRAME 1 0
     6  LINE 2
     9  POLL
    10  TRUE
    11  JUMPFALSE 64
    14  LINE 3
    17  WITHOBJ 1
    19  PUSHLOCAL 1
    22  WITHOBJ 2
    24  LINE 4
    27  PUSHSYM DONE
    30  PUSHWITH
    31  SEND 0
    34  JUMPFALSE 45
    37  LINE 5
    40  WITHOBJ 0
    42  JUMP 64
    45  WITHOBJ 0
    47  LINE 8
    50  SEQBEGIN 61
    53  LINE 9
    56  SEQEND
    57  JUMP 6
    60  SEQEND
    61  JUMP 6
    64  JUMP 67
    67  ENDPROC
)"},
    {"ForLoopSteps", "F",
     R"(PROCEDURE F(n)
   LOCAL i
   FOR i := 1 TO n
   NEXT
   FOR i := 10 TO 1 STEP -2
   NEXT
   FOR i := 1 TO 9 STEP n
   NEXT
)",
     R"(     0  LINE 0
     3  FRAME 1 1
     6  LINE 3
     9  ONE
    10  POPLOCAL 2
    13  POLL
    14  PUSHLOCAL 2
    17  PUSHLOCAL 1
    20  LE
    21  JUMPFALSE 34
    24  PUSHLOCAL 2
    27  INC
    28  POPLOCAL 2
    31  JUMP 13
    34  LINE 5
    37  PUSHWORD 10
    40  POPLOCAL 2
    43  POLL
    44  PUSHLOCAL 2
    47  ONE
    48  GE
    49  JUMPFALSE 66
    52  PUSHLOCAL 2
    55  PUSHWORD 2
    58  NEGATE
    59  PLUS
    60  POPLOCAL 2
    63  JUMP 43
    66  LINE 7
    69  ONE
    70  POPLOCAL 2
    73  POLL
    74  PUSHLOCAL 1
    77  ZERO
    78  GE
    79  JUMPFALSE 92
    82  PUSHLOCAL 2
    85  PUSHWORD 9
    88  LE
    89  JUMP 99
    92  PUSHLOCAL 2
    95  PUSHWORD 9
    98  GE
    99  JUMPFALSE 115
   102  PUSHLOCAL 2
   105  PUSHLOCAL 1
   108  PLUS
   109  POPLOCAL 2
   112  JUMP 73
   115  JUMP 118
   118  ENDPROC
)"},
    {"CaseAgainstIntegersUsesJumpNeq", "C",
     R"(PROCEDURE C(i)
   DO CASE
   CASE i == 1
      ? "one"
   CASE i = -2
      ? "minus two"
   CASE i == "x"
      ? "x"
   OTHERWISE
      ? "other"
   ENDCASE
)",
     R"(     0  LINE 0
     3  FRAME 1 0
     6  LINE 3
     9  PUSHLOCAL 1
    12  ONE
    13  JUMPNEQ 34
    16  LINE 4
    19  PUSHFUNCSYM QOUT
    22  PUSHSTR "one"
    28  DO 1
    31  JUMP 118
    34  LINE 5
    37  PUSHLOCAL 1
    40  PUSHWORD 2
    43  NEGATE
    44  JUMPNEQ 71
    47  LINE 6
    50  PUSHFUNCSYM QOUT
    53  PUSHSTR "minus two"
    65  DO 1
    68  JUMP 118
    71  LINE 7
    74  PUSHLOCAL 1
    77  PUSHSTR "x"
    81  EXACTEQ
    82  JUMPFALSE 101
    85  LINE 8
    88  PUSHFUNCSYM QOUT
    91  PUSHSTR "x"
    95  DO 1
    98  JUMP 118
   101  LINE 10
   104  PUSHFUNCSYM QOUT
   107  PUSHSTR "other"
   115  DO 1
   118  JUMP 121
   121  ENDPROC
)"},
    {"SequenceRecoverUsing", "S",
     R"(PROCEDURE S()
   LOCAL e
   BEGIN SEQUENCE
      Risky()
   RECOVER USING e
      ? e
   END SEQUENCE
)",
     R"(     0  LINE 0
     3  FRAME 0 1
     6  LINE 3
     9  SEQBEGIN 25
    12  LINE 4
    15  PUSHFUNCSYM RISKY
    18  DO 0
    21  SEQEND
    22  JUMP 44
    25  LINE 5
    28  PUSHRETVAL
    29  POPLOCAL 1
    32  LINE 6
    35  PUSHFUNCSYM QOUT
    38  PUSHLOCAL 1
    41  DO 1
    44  JUMP 47
    47  ENDPROC
)"},
    {"MemoryVariablesFieldsAndAliases", "M",
     R"(PROCEDURE M()
   FIELD Price
   PRIVATE p := 1, q[2, 3]
   PUBLIC g
   PARAMETERS a, b
   u := Price + Undeclared + M->mv
   Customer->Name := Orders->(RecNo())
)",
     R"(     0  LINE 0
     3  LINE 3
     6  PUSHSYM P
     9  PUSHSYM Q
    12  PRIVATE 2
    15  ONE
    16  POPMEMVAR P
    19  PUSHWORD 2
    22  PUSHWORD 3
    25  ARRAYDIM 2
    28  POPMEMVAR Q
    31  LINE 4
    34  PUSHSYM G
    37  PUBLIC 1
    40  LINE 5
    43  PUSHSYM A
    46  PUSHSYM B
    49  PARAMETERS 2
    52  LINE 6
    55  PUSHFIELD PRICE
    58  PUSHVAR UNDECLARED
    61  PLUS
    62  PUSHMEMVAR MV
    65  PLUS
    66  POPMEMVAR U
    69  LINE 7
    72  PUSHALIAS ORDERS
    75  ALIASPUSH
    76  RECNO
    77  ALIASPOP
    78  PUSHALIAS CUSTOMER
    81  POPALIASFIELD NAME
    84  JUMP 87
    87  ENDPROC
)"},
    {"LiteralsAndBuiltins", "L",
     R"(FUNCTION L(s)
RETURN {0, 1, 9999, 10000, 32767, 32768, 3.50, "", Len(s), SubS(s, 2), Str(1, 2, 3), Upper(s) $ "AB", s[1], s[s]}
)",
     R"(     0  LINE 0
     3  FRAME 1 0
     6  LINE 2
     9  ZERO
    10  ONE
    11  PUSHWORD 9999
    14  PUSHINT 10000
    17  PUSHINT 32767
    20  PUSHDBL 32768 (10,0)
    31  PUSHDBL 3.50 (13,2)
    42  NULLSTR
    43  PUSHLOCAL 1
    46  LEN
    47  PUSHLOCAL 1
    50  PUSHWORD 2
    53  SUBSTR2
    54  ONE
    55  PUSHWORD 2
    58  PUSHWORD 3
    61  STR3
    62  PUSHLOCAL 1
    65  UPPER
    66  PUSHSTR "AB"
    71  INSTR
    72  PUSHLOCAL 1
    75  ARRAYGETK 1
    78  PUSHLOCAL 1
    81  PUSHLOCAL 1
    84  ARRAYGET
    85  ARRAYGEN 14
    88  POPRETVAL
    89  JUMP 92
    92  ENDPROC
)"},
    {"AssignmentsAndSends", "A",
     R"(PROCEDURE A(o, x)
   x += 2
   o:Count++
   o:Size := x := 3
   o[2] := o:Items[x]
)",
     R"(     0  LINE 0
     3  FRAME 2 0
     6  LINE 2
     9  PUSHLOCAL 2
    12  PUSHWORD 2
    15  PLUS
    16  POPLOCAL 2
    19  LINE 3
    22  PUSHSYM _COUNT
    25  PUSHLOCAL 1
    28  PUSHSYM COUNT
    31  PUSHLOCAL 1
    34  SEND 0
    37  INC
    38  SEND 1
    41  POP
    42  LINE 4
    45  PUSHSYM _SIZE
    48  PUSHLOCAL 1
    51  PUSHWORD 3
    54  DUP
    55  POPLOCAL 2
    58  SEND 1
    61  POP
    62  LINE 5
    65  PUSHSYM ITEMS
    68  PUSHLOCAL 1
    71  SEND 0
    74  PUSHLOCAL 2
    77  ARRAYGET
    78  PUSHLOCAL 1
    81  ARRAYPUTK 2
    84  JUMP 87
    87  ENDPROC
)"},
    {"MacroForms", "MAC",
     R"(PROCEDURE Mac(cLocal)
   ? &cLocal, &cMemvar, &(cLocal + "x"), &cMemvar.Suffix
   &cLocal := 1
   &cMemvar()
)",
     R"(     0  LINE 0
     3  FRAME 1 0
     6  LINE 2
     9  PUSHFUNCSYM QOUT
    12  PUSHLOCAL 1
    15  MACROPUSH
    16  PUSHSTR "&CMEMVAR"
    27  MACROPUSH
    28  PUSHLOCAL 1
    31  PUSHSTR "x"
    35  PLUS
    36  MACROPUSH
    37  PUSHSTR "&CMEMVAR.SUFFIX"
    55  MACROPUSH
    56  DO 4
    59  LINE 3
    62  ONE
    63  PUSHLOCAL 1
    66  MACROPOP
    67  LINE 4
    70  PUSHSTR "&CMEMVAR"
    81  MACROSYMBOL
    82  NIL
    83  DO 0
    86  JUMP 89
    89  ENDPROC
)"},
    {"StaticsProcedure", "STATICS$",
     R"(STATIC s1 := 10, s2 := {1, "a"}
FUNCTION UseStatic()
   STATIC s3
RETURN s1 + Len(s2) + s3
)",
     R"(     0  PUSHWORD 3
     3  ALLOCSTATICS STATICS$
     6  USESTATICS STATICS$
     9  PUSHWORD 10
    12  POPSTATIC 1
    15  ONE
    16  PUSHSTR "a"
    20  ARRAYGEN 2
    23  POPSTATIC 2
    26  ENDPROC
)"},
    {"ProcedureUsingStaticsSelectsThem", "USESTATIC",
     R"(STATIC s1 := 10
FUNCTION UseStatic()
RETURN s1
)",
     R"(     0  USESTATICS STATICS$
     3  LINE 0
     6  LINE 3
     9  PUSHSTATIC 1
    12  POPRETVAL
    13  JUMP 16
    16  ENDPROC
)"},
    {"ClassFunctionAndMethodPrologue", "TPOINT",
     kPointClass,
     R"(     0  USESTATICS STATICS$
     3  LINE 0
     6  PUSHSTATIC 1
     9  NIL
    10  EXACTEQ
    11  JUMPFALSE 149
    14  PUSHFUNCSYM __CLASSDEF
    17  PUSHSTR "TPOINT"
    26  PUSHBLOCK 7 (to 36)
    29    PUSHFUNCSYM TPOINT
    32    FUNCTION 0
    35    ENDBLOCK
    36  PUSHFUNCSYM TBASE
    39  FUNCTION 0
    42  FUNCTION 3
    45  POPSTATIC 1
    48  LINE 2
    51  PUSHFUNCSYM __CLASSDAT
    54  PUSHSTATIC 1
    57  ZERO
    58  ZERO
    59  PUSHSTR "x"
    63  PUSHSTR "y"
    67  ARRAYGEN 2
    70  ZERO
    71  DO 5
    74  LINE 3
    77  PUSHFUNCSYM __CLASSDAT
    80  PUSHSTATIC 1
    83  ONE
    84  ZERO
    85  PUSHSTR "nCount"
    94  ARRAYGEN 1
    97  NIL
    98  DO 5
   101  LINE 5
   104  PUSHFUNCSYM __CLASSMET
   107  PUSHSTATIC 1
   110  ZERO
   111  ONE
   112  PUSHSTR "Move"
   119  PUSHBLOCK 10 (to 132)
   122    LINE 5
   125    PUSHFUNCSYM TPOINT:MOVE
   128    FUNCTION 0
   131    ENDBLOCK
   132  PUSHSTR "TPOINT:MOVE"
   146  DO 6
   149  PUSHFUNCSYM __CLASSOBJ
   152  PUSHSTATIC 1
   155  FUNCTION 1
   158  POPRETVAL
   159  JUMP 162
   162  ENDPROC
)"},
    {"MethodPrologueSelfAndSuper", "TPOINT:MOVE",
     kPointClass,
     R"(     0  FRAME 2 2
     3  LINE 8
     6  QSELF
     7  QSUPER
     8  POPLOCAL 4
    11  POPLOCAL 3
    14  LINE 9
    17  PUSHSYM _X
    20  PUSHLOCAL 3
    23  PUSHSYM X
    26  PUSHLOCAL 3
    29  SEND 0
    32  PUSHLOCAL 1
    35  PLUS
    36  SEND 1
    39  POP
    40  LINE 10
    43  PUSHSYM MOVE
    46  PUSHLOCAL 4
    49  PUSHLOCAL 1
    52  PUSHLOCAL 2
    55  SEND 2
    58  POP
    59  LINE 11
    62  PUSHBLOCK 13 (to 78)
    65    LINE 11
    68    PUSHSYM Y
    71    PUSHOUTERLOCAL 3
    74    SEND 0
    77    ENDBLOCK
    78  DETACHLOCALS
    79  POPRETVAL
    80  JUMP 83
    83  ENDPROC
)"},
};

// Needs no members or set-up, because each case carries all its input. The parameter holds only
// pointers to string literals, which live as long as the program, so copying a case into the test
// generator leaves nothing dangling.
class Listing : public ::testing::TestWithParam<ListingCase> {};

// One body serves the whole table, so a new construct needs only a new entry in kCases. FRAME's
// operands are a quick check when writing one: parameters, then locals, with Self and Super
// counted as two locals in a method. Move(dx, dy) thus starts with FRAME 2 2, and a procedure with
// neither has no FRAME at all.
TEST_P(Listing, MatchesTheFixedSequence) {
  const ListingCase& c = GetParam();
  // ListingOf takes the source first, while the struct stores the procedure first. Both are plain
  // character pointers, so swapped arguments would still compile. The comparison is by content,
  // since the left side is a string object, and on failure GoogleTest prints both listings.
  EXPECT_EQ(ListingOf(c.source, c.procedure), c.listing);
}

// The generator puts the case name into the test name, giving for example
// Compiler/Listing.MatchesTheFixedSequence/WithObjectSlot. Without it the tests would be numbered
// by position, and inserting a case would renumber those after it and upset saved filters.
INSTANTIATE_TEST_SUITE_P(Compiler, Listing, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace xb::xbc::test
