// The built-in function table. It follows the run-time macro compiler's list (names in
// alphabetical order, abbreviations down to four letters), except for the entries whose
// instruction has no handler in the interpreter (DEVPOS, INKEY, PCOL, PROW) and QSUPER, whose
// instruction leaves two values: compiled code calls those as ordinary functions.
#include "tools/xbc/Builtins.h"

#include "vm/Opcodes.h"

namespace xb::xbc {
namespace {

using namespace xb::op;

// Opcodes per argument count: {0 args, 1 arg, 2 args, 3 args}.
constexpr Builtin kBuiltins[] = {
    {"AADD", {0, 0, AADD, 0}, false},
    {"ABS", {0, ABS, 0, 0}, false},
    {"ASC", {0, ASC, 0, 0}, false},
    {"AT", {0, 0, AT, 0}, false},
    {"BOF", {BOF, 0, 0, 0}, false},
    {"BREAK", {0, BREAK, 0, 0}, false},
    {"CDOW", {0, CDOW, 0, 0}, false},
    {"CHR", {0, CHR, 0, 0}, false},
    {"CMON", {0, CMONTH, 0, 0}, false},
    {"CMONT", {0, CMONTH, 0, 0}, false},
    {"CMONTH", {0, CMONTH, 0, 0}, false},
    {"COL", {COL, 0, 0, 0}, false},
    {"CTOD", {0, CTOD, 0, 0}, false},
    {"DATE", {DATE, 0, 0, 0}, false},
    {"DAY", {0, DAY, 0, 0}, false},
    {"DELE", {DELETED, 0, 0, 0}, false},
    {"DELET", {DELETED, 0, 0, 0}, false},
    {"DELETE", {DELETED, 0, 0, 0}, false},
    {"DELETED", {DELETED, 0, 0, 0}, false},
    {"DOW", {0, DOW, 0, 0}, false},
    {"DTOC", {0, DTOC, 0, 0}, false},
    {"DTOS", {0, DTOS, 0, 0}, false},
    {"EMPT", {0, EMPTY, 0, 0}, false},
    {"EMPTY", {0, EMPTY, 0, 0}, false},
    {"EOF", {EOF_, 0, 0, 0}, false},
    {"EVAL", {0, 0, 0, 0}, true},
    {"EXP", {0, EXP, 0, 0}, false},
    {"FCOU", {FCOUNT, 0, 0, 0}, false},
    {"FCOUN", {FCOUNT, 0, 0, 0}, false},
    {"FCOUNT", {FCOUNT, 0, 0, 0}, false},
    {"FIEL", {0, FIELDNAME, 0, 0}, false},
    {"FIELD", {0, FIELDNAME, 0, 0}, false},
    {"FIELDN", {0, FIELDNAME, 0, 0}, false},
    {"FIELDNA", {0, FIELDNAME, 0, 0}, false},
    {"FIELDNAM", {0, FIELDNAME, 0, 0}, false},
    {"FIELDNAME", {0, FIELDNAME, 0, 0}, false},
    {"FLOC", {FLOCK, 0, 0, 0}, false},
    {"FLOCK", {FLOCK, 0, 0, 0}, false},
    {"FOUN", {FOUND, 0, 0, 0}, false},
    {"FOUND", {FOUND, 0, 0, 0}, false},
    {"INT", {0, INT, 0, 0}, false},
    {"LAST", {LASTREC, 0, 0, 0}, false},
    {"LASTR", {LASTREC, 0, 0, 0}, false},
    {"LASTRE", {LASTREC, 0, 0, 0}, false},
    {"LASTREC", {LASTREC, 0, 0, 0}, false},
    {"LEFT", {0, 0, LEFT, 0}, false},
    {"LEN", {0, LEN, 0, 0}, false},
    {"LOG", {0, LOG, 0, 0}, false},
    {"LOWE", {0, LOWER, 0, 0}, false},
    {"LOWER", {0, LOWER, 0, 0}, false},
    {"LTRI", {0, LTRIM, 0, 0}, false},
    {"LTRIM", {0, LTRIM, 0, 0}, false},
    {"MAX", {0, 0, MAX, 0}, false},
    {"MIN", {0, 0, MIN, 0}, false},
    {"MONT", {0, MONTH, 0, 0}, false},
    {"MONTH", {0, MONTH, 0, 0}, false},
    {"PCOU", {PCOUNT, 0, 0, 0}, false},
    {"PCOUN", {PCOUNT, 0, 0, 0}, false},
    {"PCOUNT", {PCOUNT, 0, 0, 0}, false},
    {"QSEL", {QSELF, 0, 0, 0}, false},
    {"QSELF", {QSELF, 0, 0, 0}, false},
    {"RECC", {LASTREC, 0, 0, 0}, false},
    {"RECCO", {LASTREC, 0, 0, 0}, false},
    {"RECCOU", {LASTREC, 0, 0, 0}, false},
    {"RECCOUN", {LASTREC, 0, 0, 0}, false},
    {"RECCOUNT", {LASTREC, 0, 0, 0}, false},
    {"RECN", {RECNO, 0, 0, 0}, false},
    {"RECNO", {RECNO, 0, 0, 0}, false},
    {"REPL", {0, 0, REPLICATE, 0}, false},
    {"REPLI", {0, 0, REPLICATE, 0}, false},
    {"REPLIC", {0, 0, REPLICATE, 0}, false},
    {"REPLICA", {0, 0, REPLICATE, 0}, false},
    {"REPLICAT", {0, 0, REPLICATE, 0}, false},
    {"REPLICATE", {0, 0, REPLICATE, 0}, false},
    {"RLOC", {RLOCK, 0, 0, 0}, false},
    {"RLOCK", {RLOCK, 0, 0, 0}, false},
    {"ROUN", {0, 0, ROUND, 0}, false},
    {"ROUND", {0, 0, ROUND, 0}, false},
    {"ROW", {ROW, 0, 0, 0}, false},
    {"RTRI", {0, TRIM, 0, 0}, false},
    {"RTRIM", {0, TRIM, 0, 0}, false},
    {"SECO", {SECONDS, 0, 0, 0}, false},
    {"SECON", {SECONDS, 0, 0, 0}, false},
    {"SECOND", {SECONDS, 0, 0, 0}, false},
    {"SECONDS", {SECONDS, 0, 0, 0}, false},
    {"SELE", {SELECT, SELECTALIAS, 0, 0}, false},
    {"SELEC", {SELECT, SELECTALIAS, 0, 0}, false},
    {"SELECT", {SELECT, SELECTALIAS, 0, 0}, false},
    {"SETP", {0, 0, SETPOS, 0}, false},
    {"SETPO", {0, 0, SETPOS, 0}, false},
    {"SETPOS", {0, 0, SETPOS, 0}, false},
    {"SPAC", {0, SPACE, 0, 0}, false},
    {"SPACE", {0, SPACE, 0, 0}, false},
    {"SQRT", {0, SQRT, 0, 0}, false},
    {"STR", {0, STR1, STR2, STR3}, false},
    {"SUBS", {0, 0, SUBSTR2, SUBSTR3}, false},
    {"SUBST", {0, 0, SUBSTR2, SUBSTR3}, false},
    {"SUBSTR", {0, 0, SUBSTR2, SUBSTR3}, false},
    {"TIME", {TIME, 0, 0, 0}, false},
    {"TRAN", {0, 0, TRANSFORM, 0}, false},
    {"TRANS", {0, 0, TRANSFORM, 0}, false},
    {"TRANSF", {0, 0, TRANSFORM, 0}, false},
    {"TRANSFO", {0, 0, TRANSFORM, 0}, false},
    {"TRANSFOR", {0, 0, TRANSFORM, 0}, false},
    {"TRANSFORM", {0, 0, TRANSFORM, 0}, false},
    {"TRIM", {0, TRIM, 0, 0}, false},
    {"TYPE", {0, TYPE, 0, 0}, false},
    {"UPPE", {0, UPPER, 0, 0}, false},
    {"UPPER", {0, UPPER, 0, 0}, false},
    {"VAL", {0, VAL, 0, 0}, false},
    {"VALT", {0, VALTYPE, 0, 0}, false},
    {"VALTY", {0, VALTYPE, 0, 0}, false},
    {"VALTYP", {0, VALTYPE, 0, 0}, false},
    {"VALTYPE", {0, VALTYPE, 0, 0}, false},
    {"WORD", {0, WORD, 0, 0}, false},
    {"YEAR", {0, YEAR, 0, 0}, false},
};

}  // namespace

// Looks a name up by an exact, case-sensitive match, so the caller upper-cases it first.
// Abbreviations are rows of their own rather than prefixes worked out here: "SUBS", "SUBST" and
// "SUBSTR" are all found, while "SUB" and "SUBSTRI" answer null and stay ordinary function calls.
// The pointer refers to the constant table, so it stays valid for the whole run and nobody frees
// it.
const Builtin* FindBuiltin(std::string_view name) {
  // The scan is linear and stops at the first match, so it does not depend on the alphabetical
  // order of the rows. A further abbreviation only works once it has its own row, with the same
  // opcodes as the full name.
  for (const auto& b : kBuiltins)
    if (name == b.name) return &b;
  // Null is a normal answer, not an error: it tells the caller that no row applies to this name.
  return nullptr;
}

// Finding a name is only half the decision, because a built-in may still reject the argument
// count. Callers have to test for 0 as well as for a null entry. Since 0 means "no instruction",
// an instruction whose opcode is 0 could not be entered in the table.
uint8_t BuiltinOpcode(const Builtin& builtin, size_t argc) {
  // The EVAL row holds four zeros, so without this branch each count would be refused. The one
  // opcode serves any count from 1 up, the first argument being the block: one argument or six
  // both give op::EVAL, none gives 0.
  if (builtin.variadicEval) return argc >= 1 ? op::EVAL : 0;
  // The bound check comes before the array access because opcode has just four elements; four or
  // more arguments answer 0 without reading past it. For STR, 2 arguments give STR2 and 0
  // arguments give 0; SELECT gives SELECT without an argument and SELECTALIAS with one.
  return argc < 4 ? builtin.opcode[argc] : 0;
}

}  // namespace xb::xbc
