// The built-in function table: 124 names in byte order, with the instruction per argument
// count. The instructions of the screen functions (DEVPOS, INKEY, PCOL, PROW) occupy the
// slots 0xC8-0xCC, which have no handler here, and QSUPER leaves the receiver and its super
// reference (two values): both compilers call those as ordinary functions.
#include "vm/BuiltinNames.h"

#include <algorithm>
#include <iterator>

#include "vm/Opcodes.h"

namespace xb {
namespace {

using namespace xb::op;

// Maps the name of a built-in function and its number of arguments to the instruction that does
// its work. A compiler finds the row with FindBuiltinName, checks the argument count with
// BuiltinAccepts and asks BuiltinOpcode for the instruction, where 0 means that there is none to
// emit. The search is binary and matches exactly, so the rows must stay in byte order, which is
// checked at compile time, and shortened spellings such as SUBS and SUBST need rows of their own.
constexpr uint8_t kDevPos = kScreenSlotFirst;  // DEVPOS(row, col)
constexpr uint8_t kInkey = 0xC9;               // INKEY()
// INKEY has one code for each form. Both must be nonzero for BuiltinAccepts to allow the call,
// although kBuiltinAsCall keeps BuiltinOpcode from returning them.
constexpr uint8_t kInkeyKey = 0xCA;            // INKEY(seconds)
constexpr uint8_t kPCol = 0xCB;
constexpr uint8_t kPRow = kScreenSlotLast;

// Opcodes per argument count: {0 args, 1 arg, 2 args, 3 args}.
constexpr BuiltinName kBuiltins[] = {
    {"AADD", {0, 0, AADD, 0}, 0},
    {"ABS", {0, ABS, 0, 0}, 0},
    {"ASC", {0, ASC, 0, 0}, 0},
    {"AT", {0, 0, AT, 0}, 0},
    {"BOF", {BOF, 0, 0, 0}, 0},
    {"BREAK", {0, BREAK, 0, 0}, 0},
    {"CDOW", {0, CDOW, 0, 0}, 0},
    {"CHR", {0, CHR, 0, 0}, 0},
    {"CMON", {0, CMONTH, 0, 0}, 0},
    {"CMONT", {0, CMONTH, 0, 0}, 0},
    {"CMONTH", {0, CMONTH, 0, 0}, 0},
    {"COL", {COL, 0, 0, 0}, 0},
    {"CTOD", {0, CTOD, 0, 0}, 0},
    {"DATE", {DATE, 0, 0, 0}, 0},
    {"DAY", {0, DAY, 0, 0}, 0},
    {"DELE", {DELETED, 0, 0, 0}, 0},
    {"DELET", {DELETED, 0, 0, 0}, 0},
    {"DELETE", {DELETED, 0, 0, 0}, 0},
    {"DELETED", {DELETED, 0, 0, 0}, 0},
    {"DEVP", {0, 0, kDevPos, 0}, kBuiltinAsCall},
    {"DEVPO", {0, 0, kDevPos, 0}, kBuiltinAsCall},
    {"DEVPOS", {0, 0, kDevPos, 0}, kBuiltinAsCall},
    {"DOW", {0, DOW, 0, 0}, 0},
    {"DTOC", {0, DTOC, 0, 0}, 0},
    {"DTOS", {0, DTOS, 0, 0}, 0},
    {"EMPT", {0, EMPTY, 0, 0}, 0},
    {"EMPTY", {0, EMPTY, 0, 0}, 0},
    {"EOF", {EOF_, 0, 0, 0}, 0},
    {"EVAL", {0, 0, 0, 0}, kBuiltinEval},
    {"EXP", {0, EXP, 0, 0}, 0},
    {"FCOU", {FCOUNT, 0, 0, 0}, 0},
    {"FCOUN", {FCOUNT, 0, 0, 0}, 0},
    {"FCOUNT", {FCOUNT, 0, 0, 0}, 0},
    {"FIEL", {0, FIELDNAME, 0, 0}, 0},
    {"FIELD", {0, FIELDNAME, 0, 0}, 0},
    {"FIELDN", {0, FIELDNAME, 0, 0}, 0},
    {"FIELDNA", {0, FIELDNAME, 0, 0}, 0},
    {"FIELDNAM", {0, FIELDNAME, 0, 0}, 0},
    {"FIELDNAME", {0, FIELDNAME, 0, 0}, 0},
    {"FLOC", {FLOCK, 0, 0, 0}, 0},
    {"FLOCK", {FLOCK, 0, 0, 0}, 0},
    {"FOUN", {FOUND, 0, 0, 0}, 0},
    {"FOUND", {FOUND, 0, 0, 0}, 0},
    {"INKE", {kInkey, kInkeyKey, 0, 0}, kBuiltinAsCall},
    {"INKEY", {kInkey, kInkeyKey, 0, 0}, kBuiltinAsCall},
    {"INT", {0, INT, 0, 0}, 0},
    {"LAST", {LASTREC, 0, 0, 0}, 0},
    {"LASTR", {LASTREC, 0, 0, 0}, 0},
    {"LASTRE", {LASTREC, 0, 0, 0}, 0},
    {"LASTREC", {LASTREC, 0, 0, 0}, 0},
    {"LEFT", {0, 0, LEFT, 0}, 0},
    {"LEN", {0, LEN, 0, 0}, 0},
    {"LOG", {0, LOG, 0, 0}, 0},
    {"LOWE", {0, LOWER, 0, 0}, 0},
    {"LOWER", {0, LOWER, 0, 0}, 0},
    {"LTRI", {0, LTRIM, 0, 0}, 0},
    {"LTRIM", {0, LTRIM, 0, 0}, 0},
    {"MAX", {0, 0, MAX, 0}, 0},
    {"MIN", {0, 0, MIN, 0}, 0},
    {"MONT", {0, MONTH, 0, 0}, 0},
    {"MONTH", {0, MONTH, 0, 0}, 0},
    {"PCOL", {kPCol, 0, 0, 0}, kBuiltinAsCall},
    {"PCOU", {PCOUNT, 0, 0, 0}, 0},
    {"PCOUN", {PCOUNT, 0, 0, 0}, 0},
    {"PCOUNT", {PCOUNT, 0, 0, 0}, 0},
    {"PROW", {kPRow, 0, 0, 0}, kBuiltinAsCall},
    {"QSEL", {QSELF, 0, 0, 0}, 0},
    {"QSELF", {QSELF, 0, 0, 0}, 0},
    {"QSUPER", {QSUPER, 0, 0, 0}, kBuiltinAsCall},
    {"RECC", {LASTREC, 0, 0, 0}, 0},
    {"RECCO", {LASTREC, 0, 0, 0}, 0},
    {"RECCOU", {LASTREC, 0, 0, 0}, 0},
    {"RECCOUN", {LASTREC, 0, 0, 0}, 0},
    {"RECCOUNT", {LASTREC, 0, 0, 0}, 0},
    {"RECN", {RECNO, 0, 0, 0}, 0},
    {"RECNO", {RECNO, 0, 0, 0}, 0},
    {"REPL", {0, 0, REPLICATE, 0}, 0},
    {"REPLI", {0, 0, REPLICATE, 0}, 0},
    {"REPLIC", {0, 0, REPLICATE, 0}, 0},
    {"REPLICA", {0, 0, REPLICATE, 0}, 0},
    {"REPLICAT", {0, 0, REPLICATE, 0}, 0},
    {"REPLICATE", {0, 0, REPLICATE, 0}, 0},
    {"RLOC", {RLOCK, 0, 0, 0}, 0},
    {"RLOCK", {RLOCK, 0, 0, 0}, 0},
    {"ROUN", {0, 0, ROUND, 0}, 0},
    {"ROUND", {0, 0, ROUND, 0}, 0},
    {"ROW", {ROW, 0, 0, 0}, 0},
    {"RTRI", {0, TRIM, 0, 0}, 0},
    {"RTRIM", {0, TRIM, 0, 0}, 0},
    {"SECO", {SECONDS, 0, 0, 0}, 0},
    {"SECON", {SECONDS, 0, 0, 0}, 0},
    {"SECOND", {SECONDS, 0, 0, 0}, 0},
    {"SECONDS", {SECONDS, 0, 0, 0}, 0},
    {"SELE", {SELECT, SELECTALIAS, 0, 0}, 0},
    {"SELEC", {SELECT, SELECTALIAS, 0, 0}, 0},
    {"SELECT", {SELECT, SELECTALIAS, 0, 0}, 0},
    {"SETP", {0, 0, SETPOS, 0}, 0},
    {"SETPO", {0, 0, SETPOS, 0}, 0},
    {"SETPOS", {0, 0, SETPOS, 0}, 0},
    {"SPAC", {0, SPACE, 0, 0}, 0},
    {"SPACE", {0, SPACE, 0, 0}, 0},
    {"SQRT", {0, SQRT, 0, 0}, 0},
    {"STR", {0, STR1, STR2, STR3}, 0},
    {"SUBS", {0, 0, SUBSTR2, SUBSTR3}, 0},
    {"SUBST", {0, 0, SUBSTR2, SUBSTR3}, 0},
    {"SUBSTR", {0, 0, SUBSTR2, SUBSTR3}, 0},
    {"TIME", {TIME, 0, 0, 0}, 0},
    {"TRAN", {0, 0, TRANSFORM, 0}, 0},
    {"TRANS", {0, 0, TRANSFORM, 0}, 0},
    {"TRANSF", {0, 0, TRANSFORM, 0}, 0},
    {"TRANSFO", {0, 0, TRANSFORM, 0}, 0},
    {"TRANSFOR", {0, 0, TRANSFORM, 0}, 0},
    {"TRANSFORM", {0, 0, TRANSFORM, 0}, 0},
    {"TRIM", {0, TRIM, 0, 0}, 0},
    {"TYPE", {0, TYPE, 0, 0}, 0},
    {"UPPE", {0, UPPER, 0, 0}, 0},
    {"UPPER", {0, UPPER, 0, 0}, 0},
    {"VAL", {0, VAL, 0, 0}, 0},
    {"VALT", {0, VALTYPE, 0, 0}, 0},
    {"VALTY", {0, VALTYPE, 0, 0}, 0},
    {"VALTYP", {0, VALTYPE, 0, 0}, 0},
    {"VALTYPE", {0, VALTYPE, 0, 0}, 0},
    {"WORD", {0, WORD, 0, 0}, 0},
    {"YEAR", {0, YEAR, 0, 0}, 0},
};

// Compares each name with the one before it. Because >= fails, a duplicate is rejected as well as
// a misplaced row; a prefix sorts before the longer name, so FIEL precedes FIELD.
constexpr bool Sorted() {
  for (size_t i = 1; i < std::size(kBuiltins); ++i)
    if (std::string_view(kBuiltins[i - 1].name) >= std::string_view(kBuiltins[i].name)) return false;
  return true;
}
// A row out of order would make the binary search miss names that are present, so it stops the
// build instead.
static_assert(Sorted(), "the built-in names must stay in byte order");
// Adding or removing a row means changing this number too.
static_assert(std::size(kBuiltins) == 124);

}  // namespace

// Returns the row in the static table, or null when the name is not built in. The match is
// case-sensitive and the rows are upper case, so "len" is not found.
const BuiltinName* FindBuiltinName(std::string_view name) {
  const BuiltinName* end = std::end(kBuiltins);
  // Gives the first row not less than the name, which need not be equal: SUBSTRING lands on TIME.
  const BuiltinName* at = std::lower_bound(std::begin(kBuiltins), end, name,
                                           [](const BuiltinName& b, std::string_view n) { return b.name < n; });
  // A name after the last row, such as ZAP, yields end, which must be ruled out before the row is
  // read.
  return at != end && at->name == name ? at : nullptr;
}

// Tells whether the function has a form with this many arguments. STR takes one to three and
// SELECT none or one; a 0 in the row marks a count without a form.
bool BuiltinAccepts(const BuiltinName& builtin, size_t argc) {
  // EVAL is decided by its flag because its row holds only zeros: it needs at least the block, and
  // the number of further arguments has no limit here.
  if (builtin.flags & kBuiltinEval) return argc >= 1;
  // The bound is tested first, as the row has entries for 0 to 3 arguments only.
  return argc < 4 && builtin.opcode[argc] != 0;
}

// Returns 0 both for a wrong argument count and for a function that must be called the ordinary
// way. A caller that has to tell them apart asks BuiltinAccepts: INKEY with one argument is
// accepted there but gives 0 here.
uint8_t BuiltinOpcode(const BuiltinName& builtin, size_t argc) {
  if (!BuiltinAccepts(builtin, argc) || (builtin.flags & kBuiltinAsCall)) return 0;
  // EVAL has the same instruction for every accepted count, so it comes from the flag and not from
  // the row.
  return (builtin.flags & kBuiltinEval) ? uint8_t{op::EVAL} : builtin.opcode[argc];
}

// A view of the static table itself, in the same byte order; nothing is copied and it stays valid
// for the whole run.
std::span<const BuiltinName> BuiltinNames() { return kBuiltins; }

}  // namespace xb
