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

// X(code, identifier, mnemonic, operand)
#define XB_OPCODES(X)                                         \
  X(0x00, NOP, "NOP", None)                                   \
  X(0x01, PUSHSTR, "PUSHSTR", String)                         \
  X(0x02, WITHOBJ, "WITHOBJ", U8)                             \
  X(0x03, PUSHWITH, "PUSHWITH", None)                         \
  X(0x05, PUSHDBL, "PUSHDBL", Number)                         \
  X(0x06, POPFIELD, "POPFIELD", Sym)                          \
  X(0x07, POPMEMVAR, "POPMEMVAR", Sym)                        \
  X(0x08, POPALIASFIELD, "POPALIASFIELD", Sym)                \
  X(0x09, PUSHALIAS, "PUSHALIAS", Sym)                        \
  X(0x0A, PUSHFIELD, "PUSHFIELD", Sym)                        \
  X(0x0B, PUSHMEMVAR, "PUSHMEMVAR", Sym)                      \
  X(0x0C, PUSHMEMVARREF, "PUSHMEMVARREF", Sym)                \
  X(0x0E, PUSHALIASFIELD, "PUSHALIASFIELD", Sym)              \
  X(0x0F, PUSHVAR, "PUSHVAR", Sym)                            \
  X(0x10, USESTATICS, "USESTATICS", Sym)                      \
  X(0x11, ALLOCSTATICS, "ALLOCSTATICS", Sym)                  \
  X(0x12, PUSHSYM, "PUSHSYM", Sym)                            \
  X(0x13, PUSHFUNCSYM, "PUSHFUNCSYM", Sym)                    \
  X(0x19, SEQBEGIN, "SEQBEGIN", Forward)                      \
  X(0x1A, DEBUGSKIP, "DEBUGSKIP", Jump)                       \
  X(0x1B, JUMPFALSE, "JUMPFALSE", Jump)                       \
  X(0x1C, ANDJUMP, "ANDJUMP", Jump)                           \
  X(0x1E, JUMP, "JUMP", Jump)                                 \
  X(0x1F, JUMPNEQ, "JUMPNEQ", Jump)                           \
  X(0x20, JUMPTRUE, "JUMPTRUE", Jump)                         \
  X(0x21, ORJUMP, "ORJUMP", Jump)                             \
  X(0x23, PUSHBLOCK, "PUSHBLOCK", Block)                      \
  X(0x24, ARRAYGETK, "ARRAYGETK", U16)                        \
  X(0x25, ARRAYPUTK, "ARRAYPUTK", U16)                        \
  X(0x27, DO, "DO", U16)                                      \
  X(0x28, FRAME, "FRAME", Frame)                              \
  X(0x29, FUNCTION, "FUNCTION", U16)                          \
  X(0x2A, LINE, "LINE", U16)                                  \
  X(0x2B, ARRAYDIM, "ARRAYDIM", U16)                          \
  X(0x2C, ARRAYGEN, "ARRAYGEN", U16)                          \
  X(0x2D, PARAMETERS, "PARAMETERS", U16)                      \
  X(0x2E, POPOUTERLOCAL, "POPOUTERLOCAL", U16)                \
  X(0x2F, POPLOCAL, "POPLOCAL", U16)                          \
  X(0x30, POPSTATIC, "POPSTATIC", U16)                        \
  X(0x31, PRIVATE, "PRIVATE", U16)                            \
  X(0x33, PUBLIC, "PUBLIC", U16)                              \
  X(0x34, PUSHOUTERLOCAL, "PUSHOUTERLOCAL", U16)              \
  X(0x35, PUSHOUTERLOCALREF, "PUSHOUTERLOCALREF", U16)        \
  X(0x36, PUSHINT, "PUSHINT", I16)                            \
  X(0x37, PUSHLOCAL, "PUSHLOCAL", U16)                        \
  X(0x38, PUSHLOCALREF, "PUSHLOCALREF", U16)                  \
  X(0x39, PUSHSTATIC, "PUSHSTATIC", U16)                      \
  X(0x3A, PUSHSTATICREF, "PUSHSTATICREF", U16)                \
  X(0x3B, PUSHWORD, "PUSHWORD", U16)                          \
  X(0x3C, SEND, "SEND", U16)                                  \
  X(0x3D, EVAL, "EVAL", U16)                                  \
  X(0x4A, POPFIELD_P, "POPFIELD*", SymPtr)                    \
  X(0x4B, POPMEMVAR_P, "POPMEMVAR*", SymPtr)                  \
  X(0x4C, POPALIASFIELD_P, "POPALIASFIELD*", SymPtr)          \
  X(0x4D, PUSHALIAS_P, "PUSHALIAS*", SymPtr)                  \
  X(0x4E, PUSHFIELD_P, "PUSHFIELD*", SymPtr)                  \
  X(0x4F, PUSHMEMVAR_P, "PUSHMEMVAR*", SymPtr)                \
  X(0x50, PUSHMEMVARREF_P, "PUSHMEMVARREF*", SymPtr)          \
  X(0x52, PUSHALIASFIELD_P, "PUSHALIASFIELD*", SymPtr)        \
  X(0x53, PUSHVAR_P, "PUSHVAR*", SymPtr)                      \
  X(0x54, PUSHSYM_P, "PUSHSYM*", SymPtr)                      \
  X(0x55, PUSHFUNCSYM_P, "PUSHFUNCSYM*", SymPtr)              \
  X(0x56, ABS, "ABS", None)                                   \
  X(0x57, AND, "AND", None)                                   \
  X(0x58, ARRAYGET, "ARRAYGET", None)                         \
  X(0x59, ARRAYPUT, "ARRAYPUT", None)                         \
  X(0x5A, BREAK, "BREAK", None)                               \
  X(0x5B, DEC, "DEC", None)                                   \
  X(0x5C, DIV, "DIV", None)                                   \
  X(0x5D, DUP, "DUP", None)                                   \
  X(0x5E, EXACTEQ, "EXACTEQ", None)                           \
  X(0x5F, ENDBLOCK, "ENDBLOCK", None)                         \
  X(0x60, ENDPROC, "ENDPROC", None)                           \
  X(0x61, SEQEND, "SEQEND", None)                             \
  X(0x62, EQ, "EQ", None)                                     \
  X(0x63, POLL, "POLL", None)                                 \
  X(0x64, FALSE, "FALSE", None)                               \
  X(0x65, GE, "GE", None)                                     \
  X(0x66, GT, "GT", None)                                     \
  X(0x67, INC, "INC", None)                                   \
  X(0x68, LE, "LE", None)                                     \
  X(0x69, LT, "LT", None)                                     \
  X(0x6A, MINUS, "MINUS", None)                               \
  X(0x6B, MULT, "MULT", None)                                 \
  X(0x6C, NE, "NE", None)                                     \
  X(0x6E, NEGATE, "NEGATE", None)                             \
  X(0x6F, NOP2, "NOP2", None)                                 \
  X(0x70, NOT, "NOT", None)                                   \
  X(0x71, NULLSTR, "NULLSTR", None)                           \
  X(0x72, ONE, "ONE", None)                                   \
  X(0x73, OR, "OR", None)                                     \
  X(0x74, PCOUNT, "PCOUNT", None)                             \
  X(0x75, PLUS, "PLUS", None)                                 \
  X(0x76, POP, "POP", None)                                   \
  X(0x77, PUSHRETVAL, "PUSHRETVAL", None)                     \
  X(0x78, QSELF, "QSELF", None)                               \
  X(0x79, POPRETVAL, "POPRETVAL", None)                       \
  X(0x7A, TRUE, "TRUE", None)                                 \
  X(0x7B, NIL, "NIL", None)                                   \
  X(0x7C, ZERO, "ZERO", None)                                 \
  X(0x7D, DETACHLOCALS, "DETACHLOCALS", None)                 \
  X(0x7E, ALIASPUSH, "ALIASPUSH", None)                       \
  X(0x7F, ALIASPOP, "ALIASPOP", None)                         \
  X(0x80, BOF, "BOF", None)                                   \
  X(0x81, DELETED, "DELETED", None)                           \
  X(0x82, EOF_, "EOF", None)                                  \
  X(0x83, FCOUNT, "FCOUNT", None)                             \
  X(0x84, FIELDNAME, "FIELDNAME", None)                       \
  X(0x85, FLOCK, "FLOCK", None)                               \
  X(0x86, FOUND, "FOUND", None)                               \
  X(0x87, SELECT, "SELECT", None)                             \
  X(0x88, SELECTALIAS, "SELECTALIAS", None)                   \
  X(0x89, LASTREC, "LASTREC", None)                           \
  X(0x8A, RLOCK, "RLOCK", None)                               \
  X(0x8B, RECNO, "RECNO", None)                               \
  X(0x90, TYPE, "TYPE", None)                                 \
  X(0x91, MACROPUSH, "MACROPUSH", None)                       \
  X(0x92, MACROALIAS, "MACROALIAS", None)                     \
  X(0x94, MACROTEXT, "MACROTEXT", None)                       \
  X(0x96, MACROPOP, "MACROPOP", None)                         \
  X(0x97, MACROPOPFIELD, "MACROPOPFIELD", None)               \
  X(0x98, MACROPOPALIASED, "MACROPOPALIASED", None)           \
  X(0x99, MACROPUSHALIASED, "MACROPUSHALIASED", None)         \
  X(0x9A, MACROSYMBOL, "MACROSYMBOL", None)                   \
  X(0x9B, AADD, "AADD", None)                                 \
  X(0x9C, ASC, "ASC", None)                                   \
  X(0x9D, AT, "AT", None)                                     \
  X(0x9E, CDOW, "CDOW", None)                                 \
  X(0x9F, CHR, "CHR", None)                                   \
  X(0xA0, CMONTH, "CMONTH", None)                             \
  X(0xA1, CTOD, "CTOD", None)                                 \
  X(0xA2, DATE, "DATE", None)                                 \
  X(0xA3, DAY, "DAY", None)                                   \
  X(0xA4, DOW, "DOW", None)                                   \
  X(0xA5, DTOC, "DTOC", None)                                 \
  X(0xA6, DTOS, "DTOS", None)                                 \
  X(0xA7, EMPTY, "EMPTY", None)                               \
  X(0xA8, EXP, "EXP", None)                                   \
  X(0xA9, POWER, "POWER", None)                               \
  X(0xAA, INSTR, "INSTR", None)                               \
  X(0xAB, INT, "INT", None)                                   \
  X(0xAC, LEFT, "LEFT", None)                                 \
  X(0xAD, LEN, "LEN", None)                                   \
  X(0xAE, LOG, "LOG", None)                                   \
  X(0xAF, LOWER, "LOWER", None)                               \
  X(0xB0, LTRIM, "LTRIM", None)                               \
  X(0xB1, MAX, "MAX", None)                                   \
  X(0xB2, MIN, "MIN", None)                                   \
  X(0xB3, MODULUS, "MODULUS", None)                           \
  X(0xB4, MONTH, "MONTH", None)                               \
  X(0xB5, REPLICATE, "REPLICATE", None)                       \
  X(0xB6, ROUND, "ROUND", None)                               \
  X(0xB7, SECONDS, "SECONDS", None)                           \
  X(0xB8, SPACE, "SPACE", None)                               \
  X(0xB9, SQRT, "SQRT", None)                                 \
  X(0xBA, STR1, "STR1", None)                                 \
  X(0xBB, STR2, "STR2", None)                                 \
  X(0xBC, STR3, "STR3", None)                                 \
  X(0xBD, SUBSTR2, "SUBSTR2", None)                           \
  X(0xBE, SUBSTR3, "SUBSTR3", None)                           \
  X(0xBF, TIME, "TIME", None)                                 \
  X(0xC0, TRIM, "TRIM", None)                                 \
  X(0xC1, UPPER, "UPPER", None)                               \
  X(0xC2, VAL, "VAL", None)                                   \
  X(0xC3, VALTYPE, "VALTYPE", None)                           \
  X(0xC4, WORD, "WORD", None)                                 \
  X(0xC5, YEAR, "YEAR", None)                                 \
  X(0xC6, TRANSFORM, "TRANSFORM", None)                       \
  X(0xC7, COL, "COL", None)                                   \
  X(0xCD, ROW, "ROW", None)                                   \
  X(0xCE, SETPOS, "SETPOS", None)                             \
  X(0xCF, QSUPER, "QSUPER", None)

namespace op {
#define XB_OPCODE_ENUM(code, id, text, operand) id = code,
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
};

// Per-opcode mnemonic and operand format; invalid opcodes have a null mnemonic.
const OpcodeInfo& OpcodeInfoOf(uint8_t opcode);

// Number of operand bytes that follow the opcode at `pc` (which points at the opcode byte).
// For PUSHSTR and PUSHBLOCK this reads the length from the pcode.
uint32_t OperandLength(const uint8_t* pc);

}  // namespace xb
