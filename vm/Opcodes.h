// The instruction set of the pcode machine: opcode numbers, mnemonics and operand formats.
//
// Shared by the interpreter (vm/), the macro compiler (lang/) and the compiler (tools/xbc),
// so that all of them agree on every byte. Operands follow the opcode byte, little-endian and
// unaligned. Opcode numbers not listed here are invalid.
#pragma once

#include <cstdint>

namespace xb {

// Operand format of an instruction.
enum class Operand : uint8_t {
  None,     // no operand bytes
  U8,       // one unsigned byte
  U16,      // unsigned 16-bit value (counts, local numbers, constant indexes, line numbers)
  I16,      // signed 16-bit value (PUSHINT)
  Sym,      // u16 index into the running module's symbol table
  SymPtr,   // a Symbol pointer, pointer-sized (pcode compiled at run time)
  Jump,     // i16 offset: new pc = address of the offset + 2 + offset
  Forward,  // u16 forward offset, counted like Jump (SEQBEGIN)
  String,   // length byte n, n characters, a NUL
  Number,   // width u8, decimals u8, IEEE double (10 bytes)
  Block,    // u16 length n, then the n bytes of the block's own pcode
  Frame,    // u8 parameters, u8 further locals
};

// How many Items an instruction pops and pushes: a number, or one of these.
namespace stack {
inline constexpr int8_t kCount = -1;      // the instruction's u16 count operand
inline constexpr int8_t kCallFrame = -2;  // the count operand + 2 (symbol, self and the arguments)
inline constexpr int8_t kVaries = -3;     // depends on the operand or the values (WITHOBJ, FRAME, ANDJUMP, ORJUMP)
}  // namespace stack

// X(code, identifier, mnemonic, operand, pops, pushes); pops and pushes are counts of Items
// or the markers of namespace stack (written without it). Pushes describe the normal outcome;
// an instruction that raises an error leaves its operands for the error's ARGS instead.
#define XB_OPCODES(X)                                                 \
  X(0x00, NOP, "NOP", None, 0, 0)                                     \
  X(0x01, PUSHSTR, "PUSHSTR", String, 0, 1)                           \
  X(0x02, WITHOBJ, "WITHOBJ", U8, kVaries, kVaries)                   \
  X(0x03, PUSHWITH, "PUSHWITH", None, 0, 1)                           \
  X(0x05, PUSHDBL, "PUSHDBL", Number, 0, 1)                           \
  X(0x06, POPFIELD, "POPFIELD", Sym, 1, 0)                            \
  X(0x07, POPMEMVAR, "POPMEMVAR", Sym, 1, 0)                          \
  X(0x08, POPALIASFIELD, "POPALIASFIELD", Sym, 2, 0)                  \
  X(0x09, PUSHALIAS, "PUSHALIAS", Sym, 0, 1)                          \
  X(0x0A, PUSHFIELD, "PUSHFIELD", Sym, 0, 1)                          \
  X(0x0B, PUSHMEMVAR, "PUSHMEMVAR", Sym, 0, 1)                        \
  X(0x0C, PUSHMEMVARREF, "PUSHMEMVARREF", Sym, 0, 1)                  \
  X(0x0E, PUSHALIASFIELD, "PUSHALIASFIELD", Sym, 1, 1)                \
  X(0x0F, PUSHVAR, "PUSHVAR", Sym, 0, 1)                              \
  X(0x10, USESTATICS, "USESTATICS", Sym, 0, 0)                        \
  X(0x11, ALLOCSTATICS, "ALLOCSTATICS", Sym, 1, 0)                    \
  X(0x12, PUSHSYM, "PUSHSYM", Sym, 0, 1)                              \
  X(0x13, PUSHFUNCSYM, "PUSHFUNCSYM", Sym, 0, 2)                      \
  X(0x19, SEQBEGIN, "SEQBEGIN", Forward, 0, 0)                        \
  X(0x1A, DEBUGSKIP, "DEBUGSKIP", Jump, 0, 0)                         \
  X(0x1B, JUMPFALSE, "JUMPFALSE", Jump, 1, 0)                         \
  X(0x1C, ANDJUMP, "ANDJUMP", Jump, 1, kVaries)                       \
  X(0x1E, JUMP, "JUMP", Jump, 0, 0)                                   \
  X(0x1F, JUMPNEQ, "JUMPNEQ", Jump, 2, 0)                             \
  X(0x20, JUMPTRUE, "JUMPTRUE", Jump, 1, 0)                           \
  X(0x21, ORJUMP, "ORJUMP", Jump, 1, kVaries)                         \
  X(0x23, PUSHBLOCK, "PUSHBLOCK", Block, 0, 1)                        \
  X(0x24, ARRAYGETK, "ARRAYGETK", U16, 1, 1)                          \
  X(0x25, ARRAYPUTK, "ARRAYPUTK", U16, 2, 0)                          \
  X(0x27, DO, "DO", U16, kCallFrame, 0)                               \
  X(0x28, FRAME, "FRAME", Frame, kVaries, kVaries)                    \
  X(0x29, FUNCTION, "FUNCTION", U16, kCallFrame, 1)                   \
  X(0x2A, LINE, "LINE", U16, 0, 0)                                    \
  X(0x2B, ARRAYDIM, "ARRAYDIM", U16, kCount, 1)                       \
  X(0x2C, ARRAYGEN, "ARRAYGEN", U16, kCount, 1)                       \
  X(0x2D, PARAMETERS, "PARAMETERS", U16, kCount, 0)                   \
  X(0x2E, POPOUTERLOCAL, "POPOUTERLOCAL", U16, 1, 0)                  \
  X(0x2F, POPLOCAL, "POPLOCAL", U16, 1, 0)                            \
  X(0x30, POPSTATIC, "POPSTATIC", U16, 1, 0)                          \
  X(0x31, PRIVATE, "PRIVATE", U16, kCount, 0)                         \
  X(0x33, PUBLIC, "PUBLIC", U16, kCount, 0)                           \
  X(0x34, PUSHOUTERLOCAL, "PUSHOUTERLOCAL", U16, 0, 1)                \
  X(0x35, PUSHOUTERLOCALREF, "PUSHOUTERLOCALREF", U16, 0, 1)          \
  X(0x36, PUSHINT, "PUSHINT", I16, 0, 1)                              \
  X(0x37, PUSHLOCAL, "PUSHLOCAL", U16, 0, 1)                          \
  X(0x38, PUSHLOCALREF, "PUSHLOCALREF", U16, 0, 1)                    \
  X(0x39, PUSHSTATIC, "PUSHSTATIC", U16, 0, 1)                        \
  X(0x3A, PUSHSTATICREF, "PUSHSTATICREF", U16, 0, 1)                  \
  X(0x3B, PUSHWORD, "PUSHWORD", U16, 0, 1)                            \
  X(0x3C, SEND, "SEND", U16, kCallFrame, 1)                           \
  X(0x3D, EVAL, "EVAL", U16, kCallFrame, 1)                           \
  X(0x4A, POPFIELD_P, "POPFIELD*", SymPtr, 1, 0)                      \
  X(0x4B, POPMEMVAR_P, "POPMEMVAR*", SymPtr, 1, 0)                    \
  X(0x4C, POPALIASFIELD_P, "POPALIASFIELD*", SymPtr, 2, 0)            \
  X(0x4D, PUSHALIAS_P, "PUSHALIAS*", SymPtr, 0, 1)                    \
  X(0x4E, PUSHFIELD_P, "PUSHFIELD*", SymPtr, 0, 1)                    \
  X(0x4F, PUSHMEMVAR_P, "PUSHMEMVAR*", SymPtr, 0, 1)                  \
  X(0x50, PUSHMEMVARREF_P, "PUSHMEMVARREF*", SymPtr, 0, 1)            \
  X(0x52, PUSHALIASFIELD_P, "PUSHALIASFIELD*", SymPtr, 1, 1)          \
  X(0x53, PUSHVAR_P, "PUSHVAR*", SymPtr, 0, 1)                        \
  X(0x54, PUSHSYM_P, "PUSHSYM*", SymPtr, 0, 1)                        \
  X(0x55, PUSHFUNCSYM_P, "PUSHFUNCSYM*", SymPtr, 0, 2)                \
  X(0x56, ABS, "ABS", None, 1, 1)                                     \
  X(0x57, AND, "AND", None, 2, 1)                                     \
  X(0x58, ARRAYGET, "ARRAYGET", None, 2, 1)                           \
  X(0x59, ARRAYPUT, "ARRAYPUT", None, 3, 0)                           \
  X(0x5A, BREAK, "BREAK", None, 1, 0)                                 \
  X(0x5B, DEC, "DEC", None, 1, 1)                                     \
  X(0x5C, DIV, "DIV", None, 2, 1)                                     \
  X(0x5D, DUP, "DUP", None, 1, 2)                                     \
  X(0x5E, EXACTEQ, "EXACTEQ", None, 2, 1)                             \
  X(0x5F, ENDBLOCK, "ENDBLOCK", None, 0, 0)                           \
  X(0x60, ENDPROC, "ENDPROC", None, 0, 0)                             \
  X(0x61, SEQEND, "SEQEND", None, 0, 0)                               \
  X(0x62, EQ, "EQ", None, 2, 1)                                       \
  X(0x63, POLL, "POLL", None, 0, 0)                                   \
  X(0x64, FALSE, "FALSE", None, 0, 1)                                 \
  X(0x65, GE, "GE", None, 2, 1)                                       \
  X(0x66, GT, "GT", None, 2, 1)                                       \
  X(0x67, INC, "INC", None, 1, 1)                                     \
  X(0x68, LE, "LE", None, 2, 1)                                       \
  X(0x69, LT, "LT", None, 2, 1)                                       \
  X(0x6A, MINUS, "MINUS", None, 2, 1)                                 \
  X(0x6B, MULT, "MULT", None, 2, 1)                                   \
  X(0x6C, NE, "NE", None, 2, 1)                                       \
  X(0x6E, NEGATE, "NEGATE", None, 1, 1)                               \
  X(0x6F, NOP2, "NOP2", None, 0, 0)                                   \
  X(0x70, NOT, "NOT", None, 1, 1)                                     \
  X(0x71, NULLSTR, "NULLSTR", None, 0, 1)                             \
  X(0x72, ONE, "ONE", None, 0, 1)                                     \
  X(0x73, OR, "OR", None, 2, 1)                                       \
  X(0x74, PCOUNT, "PCOUNT", None, 0, 1)                               \
  X(0x75, PLUS, "PLUS", None, 2, 1)                                   \
  X(0x76, POP, "POP", None, 1, 0)                                     \
  X(0x77, PUSHRETVAL, "PUSHRETVAL", None, 0, 1)                       \
  X(0x78, QSELF, "QSELF", None, 0, 1)                                 \
  X(0x79, POPRETVAL, "POPRETVAL", None, 1, 0)                         \
  X(0x7A, TRUE, "TRUE", None, 0, 1)                                   \
  X(0x7B, NIL, "NIL", None, 0, 1)                                     \
  X(0x7C, ZERO, "ZERO", None, 0, 1)                                   \
  X(0x7D, DETACHLOCALS, "DETACHLOCALS", None, 1, 1)                   \
  X(0x7E, ALIASPUSH, "ALIASPUSH", None, 1, 1)                         \
  X(0x7F, ALIASPOP, "ALIASPOP", None, 2, 1)                           \
  X(0x80, BOF, "BOF", None, 0, 1)                                     \
  X(0x81, DELETED, "DELETED", None, 0, 1)                             \
  X(0x82, EOF_, "EOF", None, 0, 1)                                    \
  X(0x83, FCOUNT, "FCOUNT", None, 0, 1)                               \
  X(0x84, FIELDNAME, "FIELDNAME", None, 1, 1)                         \
  X(0x85, FLOCK, "FLOCK", None, 0, 1)                                 \
  X(0x86, FOUND, "FOUND", None, 0, 1)                                 \
  X(0x87, SELECT, "SELECT", None, 0, 1)                               \
  X(0x88, SELECTALIAS, "SELECTALIAS", None, 1, 1)                     \
  X(0x89, LASTREC, "LASTREC", None, 0, 1)                             \
  X(0x8A, RLOCK, "RLOCK", None, 0, 1)                                 \
  X(0x8B, RECNO, "RECNO", None, 0, 1)                                 \
  X(0x90, TYPE, "TYPE", None, 1, 1)                                   \
  X(0x91, MACROPUSH, "MACROPUSH", None, 1, 1)                         \
  X(0x92, MACROALIAS, "MACROALIAS", None, 1, 1)                       \
  X(0x94, MACROTEXT, "MACROTEXT", None, 1, 1)                         \
  X(0x96, MACROPOP, "MACROPOP", None, 2, 0)                           \
  X(0x97, MACROPOPFIELD, "MACROPOPFIELD", None, 2, 0)                 \
  X(0x98, MACROPOPALIASED, "MACROPOPALIASED", None, 3, 0)             \
  X(0x99, MACROPUSHALIASED, "MACROPUSHALIASED", None, 2, 1)           \
  X(0x9A, MACROSYMBOL, "MACROSYMBOL", None, 1, 1)                     \
  X(0x9B, AADD, "AADD", None, 2, 1)                                   \
  X(0x9C, ASC, "ASC", None, 1, 1)                                     \
  X(0x9D, AT, "AT", None, 2, 1)                                       \
  X(0x9E, CDOW, "CDOW", None, 1, 1)                                   \
  X(0x9F, CHR, "CHR", None, 1, 1)                                     \
  X(0xA0, CMONTH, "CMONTH", None, 1, 1)                               \
  X(0xA1, CTOD, "CTOD", None, 1, 1)                                   \
  X(0xA2, DATE, "DATE", None, 0, 1)                                   \
  X(0xA3, DAY, "DAY", None, 1, 1)                                     \
  X(0xA4, DOW, "DOW", None, 1, 1)                                     \
  X(0xA5, DTOC, "DTOC", None, 1, 1)                                   \
  X(0xA6, DTOS, "DTOS", None, 1, 1)                                   \
  X(0xA7, EMPTY, "EMPTY", None, 1, 1)                                 \
  X(0xA8, EXP, "EXP", None, 1, 1)                                     \
  X(0xA9, POWER, "POWER", None, 2, 1)                                 \
  X(0xAA, INSTR, "INSTR", None, 2, 1)                                 \
  X(0xAB, INT, "INT", None, 1, 1)                                     \
  X(0xAC, LEFT, "LEFT", None, 2, 1)                                   \
  X(0xAD, LEN, "LEN", None, 1, 1)                                     \
  X(0xAE, LOG, "LOG", None, 1, 1)                                     \
  X(0xAF, LOWER, "LOWER", None, 1, 1)                                 \
  X(0xB0, LTRIM, "LTRIM", None, 1, 1)                                 \
  X(0xB1, MAX, "MAX", None, 2, 1)                                     \
  X(0xB2, MIN, "MIN", None, 2, 1)                                     \
  X(0xB3, MODULUS, "MODULUS", None, 2, 1)                             \
  X(0xB4, MONTH, "MONTH", None, 1, 1)                                 \
  X(0xB5, REPLICATE, "REPLICATE", None, 2, 1)                         \
  X(0xB6, ROUND, "ROUND", None, 2, 1)                                 \
  X(0xB7, SECONDS, "SECONDS", None, 0, 1)                             \
  X(0xB8, SPACE, "SPACE", None, 1, 1)                                 \
  X(0xB9, SQRT, "SQRT", None, 1, 1)                                   \
  X(0xBA, STR1, "STR1", None, 1, 1)                                   \
  X(0xBB, STR2, "STR2", None, 2, 1)                                   \
  X(0xBC, STR3, "STR3", None, 3, 1)                                   \
  X(0xBD, SUBSTR2, "SUBSTR2", None, 2, 1)                             \
  X(0xBE, SUBSTR3, "SUBSTR3", None, 3, 1)                             \
  X(0xBF, TIME, "TIME", None, 0, 1)                                   \
  X(0xC0, TRIM, "TRIM", None, 1, 1)                                   \
  X(0xC1, UPPER, "UPPER", None, 1, 1)                                 \
  X(0xC2, VAL, "VAL", None, 1, 1)                                     \
  X(0xC3, VALTYPE, "VALTYPE", None, 1, 1)                             \
  X(0xC4, WORD, "WORD", None, 1, 1)                                   \
  X(0xC5, YEAR, "YEAR", None, 1, 1)                                   \
  X(0xC6, TRANSFORM, "TRANSFORM", None, 2, 1)                         \
  X(0xC7, COL, "COL", None, 0, 1)                                     \
  X(0xCD, ROW, "ROW", None, 0, 1)                                     \
  X(0xCE, SETPOS, "SETPOS", None, 2, 1)                               \
  X(0xCF, QSUPER, "QSUPER", None, 0, 1)

namespace op {
#define XB_OPCODE_ENUM(code, id, text, operand, pops, pushes) id = code,
enum Opcode : uint8_t { XB_OPCODES(XB_OPCODE_ENUM) };
#undef XB_OPCODE_ENUM
}  // namespace op

// Slots that the macro compiler maps screen functions to, with no handler behind them
// (DEVPOS, INKEY without and with argument, PCOL, PROW): executing one is an invalid opcode.
inline constexpr uint8_t kScreenSlotFirst = 0xC8;
inline constexpr uint8_t kScreenSlotLast = 0xCC;

struct OpcodeInfo {
  const char* mnemonic;  // nullptr for an invalid opcode
  Operand operand;
  int8_t pops;           // Items popped (or a marker of namespace stack)
  int8_t pushes;         // Items pushed (or a marker of namespace stack)
};

// Per-opcode mnemonic and operand format; invalid opcodes have a null mnemonic.
const OpcodeInfo& OpcodeInfoOf(uint8_t opcode);

// Number of operand bytes that follow the opcode at `pc` (which points at the opcode byte).
// For PUSHSTR and PUSHBLOCK this reads the length from the pcode.
uint32_t OperandLength(const uint8_t* pc);

}  // namespace xb
