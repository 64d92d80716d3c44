// The syntax tree of one source file: procedures, class declarations, statements, expressions.
//
// The parser builds it completely before code generation starts, so that a procedure's FRAME
// can count its locals and the code generator can enter names into the module table in the
// order the source uses them. All nodes live in the module's arenas and are referenced by
// plain pointers.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "tools/xbc/Diagnostics.h"
#include "tools/xbc/Token.h"

namespace xb::xbc {

enum class Ex : uint8_t {
  Nil, Number, String, True, False,
  Array,       // args: elements (null = empty element, NIL)
  Block,       // params, args: body expressions
  Ident,       // name
  Macro,       // name: identifier text holding '&' references
  MacroExpr,   // &( ... ): a = the parenthesised list
  MacroText,   // name: text as written with '&' references: the string they expand it to
  Ref,         // @name: a = Ident
  Index,       // a = base, b = index
  Call,        // name (or a = macro name expression); args (null = empty argument)
  Send,        // a = receiver (null: the WITH OBJECT slot), name = message (or b = macro name); args
  List,        // ( e1, e2, ... ): args
  AliasField,  // a = area (Ident, Number, List or Macro), b = field (Ident or Macro)
  AliasExpr,   // a = area, b = the parenthesised list evaluated in that work area
  Assign,      // op = Assign or a compound operator; a = target, b = value
  Binary,      // op; a, b
  And, Or, Not, Negate, UnaryPlus,
  PreInc, PreDec, PostInc, PostDec,  // a
  IIf,         // args: condition, then, else
};

struct Expr {
  Ex kind = Ex::Nil;
  Tok op = Tok::End;
  bool integer = false;    // Number: written without a decimal point
  bool hasArgs = false;    // Send: written with parentheses
  uint8_t width = 0;       // Number: display width and decimals of the literal
  uint8_t decimals = 0;
  SourcePos pos;
  double number = 0;
  std::string name;        // identifier, message, function name or string bytes
  Expr* a = nullptr;
  Expr* b = nullptr;
  std::vector<Expr*> args;
  std::vector<std::string> params;  // Block parameters (upper case)
};

struct Stmt;

// A name declared by LOCAL, PRIVATE, PUBLIC, STATIC, DECLARE: optional initial value or
// array dimensions.
struct Declared {
  std::string name;
  SourcePos pos;
  Expr* init = nullptr;
  std::vector<Expr*> dims;
  int staticIndex = 0;  // STATIC: 1-based index among the module's statics
};

struct Branch {
  SourcePos pos;
  Expr* cond = nullptr;  // null: ELSE / OTHERWISE
  std::vector<Stmt*> body;
};

enum class St : uint8_t {
  Expr,        // expr
  If,          // branches
  Case,        // branches
  While,       // expr = condition; body
  For,         // var, from, to, step; body
  Sequence,    // body; recover (hasRecover), recoverVar
  With,        // expr = object; body
  Return,      // expr (may be null)
  Exit, Loop,
  Break,       // expr (may be null)
  Do,          // name (or expr = macro name); args
  QOut,        // args; newline = '?' rather than '??'
  Quit,
  Private, Public, Parameters,  // decls
  LocalInit,   // decls: LOCAL initial values and dimensions
};

struct Stmt {
  St kind = St::Expr;
  bool newline = false;
  bool hasRecover = false;
  SourcePos pos;
  SourcePos recoverPos;
  Expr* expr = nullptr;
  Expr* var = nullptr;
  Expr* from = nullptr;
  Expr* to = nullptr;
  Expr* step = nullptr;
  Expr* recoverVar = nullptr;
  std::string name;
  std::vector<Expr*> args;
  std::vector<Branch> branches;
  std::vector<Stmt*> body;
  std::vector<Stmt*> recover;
  std::vector<Declared> decls;
};

enum class ProcKind : uint8_t { Function, Procedure, Init, Exit, Method, ClassFunction, Implicit };

struct ClassDecl;

// Compile-time knowledge about names: declared memory variables and fields.
struct NameHints {
  std::set<std::string> memvars;
  std::map<std::string, std::string> fields;  // name -> alias ("" = current work area)
};

struct Procedure {
  ProcKind kind = ProcKind::Function;
  bool isStatic = false;
  SourcePos pos;
  std::string name;                   // symbol name: upper case, CLASS:METHOD, NAME$ ...
  std::vector<std::string> params;
  std::vector<Declared> locals;
  std::unordered_set<std::string> frameNames;  // params and locals, for the duplicate checks
  std::map<std::string, int> statics;  // procedure-level STATIC names -> module static index
  NameHints hints;
  std::vector<std::pair<std::string, SourcePos>> declaredNames;  // MEMVAR/FIELD, in order
  std::vector<Stmt*> body;
  ClassDecl* cls = nullptr;           // methods and class functions
};

struct ClassMember {
  enum Kind : uint8_t { Data, Method, Statement } kind = Data;
  bool classData = false;
  bool constructor = false;
  uint8_t scope = 0;                 // 0 exported, 1 hidden, 2 protected
  SourcePos pos;
  std::vector<std::string> names;    // Data: the names as written
  std::string message;               // Method: the name as written
  Expr* init = nullptr;              // Data: INIT value
  Stmt* stmt = nullptr;              // Statement
};

struct ClassDecl {
  SourcePos pos;
  std::string name;     // upper case: the class function
  std::string super;    // upper case superclass function, or empty
  int staticIndex = 0;  // the class-handle static
  std::vector<ClassMember> members;
  std::map<std::string, SourcePos> methods;  // declared method names (upper case)
  Procedure* function = nullptr;              // the class function
};

// One piece of the file in source order.
struct Unit {
  Procedure* proc = nullptr;
  ClassDecl* cls = nullptr;
  std::vector<std::pair<std::string, SourcePos>> names;  // file-level MEMVAR/FIELD/REQUEST names
};

struct ModuleAst {
  std::string name;  // module name: the file name without folder and extension, upper case
  std::vector<Unit> units;
  NameHints hints;                       // file-level MEMVAR and FIELD
  std::map<std::string, int> fileStatics;
  std::vector<Declared> statics;         // every static of the module, by index - 1

  std::deque<Expr> exprArena;
  std::deque<Stmt> stmtArena;
  std::deque<Procedure> procArena;
  std::deque<ClassDecl> classArena;

  Expr* NewExpr(Ex kind, SourcePos pos) {
    Expr& e = exprArena.emplace_back();
    e.kind = kind;
    e.pos = pos;
    return &e;
  }
  Stmt* NewStmt(St kind, SourcePos pos) {
    Stmt& s = stmtArena.emplace_back();
    s.kind = kind;
    s.pos = pos;
    return &s;
  }
};

}  // namespace xb::xbc
