// Internals of code generation shared by its statement and expression halves.
//
// ModuleGen owns the module table (names in first-use order); ProcGen generates one procedure:
// it resolves names to locals, outer locals of code blocks, statics, memory variables and
// fields, and keeps the stack of open loops, WITH OBJECT slots and sequences that EXIT, LOOP
// and RETURN must close.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "tools/xbc/Ast.h"
#include "tools/xbc/Diagnostics.h"
#include "tools/xbc/Emitter.h"
#include "tools/xbc/ModuleImage.h"

namespace xb::xbc {

struct CodegenError {
  SourcePos pos;
  std::string text;
};

class ModuleGen {
 public:
  ModuleGen(ModuleAst& module, Diagnostics& diag, ModuleImage& image) : m(module), diag(diag), img(image) {}
  void Run();

  // Index of a name in the module table, entering it on first use.
  uint16_t Sym(const std::string& name, SourcePos pos);
  // Enters or finds the name and marks it as defined here by a new procedure; returns its
  // procedure index in the image.
  int Define(const std::string& name, uint8_t scope, SourcePos pos);

  ModuleAst& m;
  Diagnostics& diag;
  ModuleImage& img;

 private:
  void GenerateStatics();
  std::unordered_map<std::string, uint16_t> index_;
};

enum class VarKind : uint8_t { Local, OuterLocal, Static, Memvar, Field, Undeclared, FrameSelf };

struct Var {
  VarKind kind;
  int index = 0;        // local or static number
  std::string name;     // symbol name
  std::string alias;    // Field declared IN alias
};

class ProcGen {
 public:
  ProcGen(ModuleGen& mg, Procedure& proc) : mg_(mg), p_(proc) {}

  // Generates the whole procedure into its image slot.
  void Generate();
  // The class function of a class declaration.
  void GenerateClassFunction(ClassDecl& cls);
  // Generates an expression into `e` as STATICS$ needs it (value on the stack).
  void GenerateValue(Expr* value, Emitter& e);

  // Statements.
  void Statements(const std::vector<Stmt*>& body);
  void Statement(Stmt* s);

  // Expressions: `value` false when the result is discarded.
  void Gen(Expr* e, bool value);

 private:
  struct Control {
    enum Kind : uint8_t { Loop, With, Sequence } kind;
    Emitter::Label exitLabel = 0;
    Emitter::Label loopLabel = 0;
  };
  struct BlockScope {
    std::vector<std::string> params;
    bool usesOuter = false;
    BlockScope* parent = nullptr;
  };

  void Prologue();
  void Line(SourcePos pos);
  void Finish();
  [[noreturn]] void Fail(SourcePos pos, const std::string& text) { throw CodegenError{pos, text}; }

  // Statements (CodeGen.cpp).
  void GenIf(Stmt* s);
  void GenCase(Stmt* s);
  void GenBranches(Stmt* s, void (ProcGen::*test)(Expr*, Emitter::Label));
  void GenWhile(Stmt* s);
  void GenFor(Stmt* s);
  void GenSequence(Stmt* s);
  void GenWith(Stmt* s);
  void GenReturn(Stmt* s);
  void GenExitLoop(Stmt* s);
  void GenMemvarDeclaration(Stmt* s);
  void CloseControlsAbove(size_t depth);
  void Condition(Expr* cond, Emitter::Label whenFalse);
  void CaseCondition(Expr* cond, Emitter::Label whenFalse);
  void CallNamed(const std::string& name, const std::vector<Expr*>& args, SourcePos pos, bool value);

  // Expressions (CodeGenExpr.cpp).
  Var Resolve(const std::string& name, SourcePos pos);
  void Read(const Var& v, SourcePos pos);
  void Store(const Var& v, SourcePos pos);
  void Reference(const Var& v, SourcePos pos);
  void PushNumber(Expr* e);
  void PushInt(int64_t v);
  void PushString(const std::string& bytes, bool macroText);
  void PushMacroText(const std::string& text, SourcePos pos);
  void GenOperatorChain(Expr* e);
  void GenCall(Expr* e, bool value);
  void GenSend(Expr* e, bool value);
  void GenReceiver(Expr* receiver, SourcePos pos);
  void GenMessage(Expr* e, const std::string& name);
  void GenBlock(Expr* e);
  void GenAssign(Expr* e, bool value);
  void GenStore(Expr* target);
  void GenIncDec(Expr* e, bool value);
  void GenAliasArea(Expr* area, SourcePos pos);
  void GenAliasField(Expr* e);
  void GenAliasStore(Expr* e);
  static uint8_t BinaryOpcode(Tok op);
  bool SmallIntLiteral(const Expr* e, int64_t& v) const;
  uint16_t Sym(const std::string& name, SourcePos pos) { return mg_.Sym(name, pos); }

  ModuleGen& mg_;
  Procedure& p_;
  Emitter e_;
  std::unordered_map<std::string, int> locals_;
  int selfLocal_ = 0;
  int superLocal_ = 0;
  int withDepth_ = 0;
  BlockScope* block_ = nullptr;
  std::vector<Control> controls_;
  Emitter::Label end_ = 0;
};

// True when `p` (or a code block in it) reads or writes one of the module's statics.
bool UsesStatics(const Procedure& p, const ModuleAst& m);

}  // namespace xb::xbc
