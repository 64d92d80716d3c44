// Code generation, module and statement level.
//
// Procedure layout: [USESTATICS STATICS$] LINE 0, [FRAME p l], then every statement introduced
// by LINE with its source line; RETURN is the value, POPRETVAL and a JUMP to the final ENDPROC;
// a body that does not end with RETURN ends with a JUMP to it. Methods begin with FRAME p l,
// LINE of the declaration, QSELF, QSUPER and the two POPLOCALs that fill Self and Super.
#include "tools/xbc/CodeGen.h"

#include <algorithm>
#include <functional>

#include "tools/xbc/CodeGenInternal.h"
#include "vm/Module.h"
#include "vm/Opcodes.h"

namespace xb::xbc {

// ---------------------------------------------------------------------------------------------
// Module

uint16_t ModuleGen::Sym(const std::string& name, SourcePos pos) {
  // A name gets its record at its first use and keeps that index, so a call generated before the
  // procedure it names and the later definition share one record.
  auto it = index_.find(name);
  if (it != index_.end()) return it->second;
  // Record numbers are 16-bit operands. With 65535 records the new one still gets index 65535;
  // with 65536 the next index would wrap to 0, so generation stops here.
  if (img.records.size() > 0xFFFF) throw CodegenError{pos, "too many names in one module"};
  auto k = static_cast<uint16_t>(img.records.size());
  // A new record counts as a mere reference, public and with procedure -1, until Define gives it a
  // scope and a procedure.
  img.records.push_back(ModuleRecord{name, ScopePublic, -1});
  index_[name] = k;
  return k;
}

// Turns the record of a name into a definition and reserves an empty procedure for it. The
// returned index is taken before the push, so it is that of the new entry; the caller fills in the
// pcode once the code is finished.
int ModuleGen::Define(const std::string& name, uint8_t scope, SourcePos pos) {
  uint16_t k = Sym(name, pos);
  img.records[k].scope = scope;
  img.records[k].procedure = static_cast<int>(img.procedures.size());
  img.procedures.push_back(ProcedureCode{k, {}});
  return img.records[k].procedure;
}

// Fixes the order of the records: the empty one, the main procedure, then names as the units use
// them, and the statics last. An error ends only the unit it occurs in, so one run can report
// errors from several units.
void ModuleGen::Run() {
  img.name = m.name;
  img.records.clear();
  // Record 0 is not entered in index_, so Sym never answers 0 for a name.
  img.records.emplace_back();  // the empty record
  img.procedures.clear();
  try {
    // The main procedure is the first record, so that the first linked module's first slot
    // names the program's main procedure: the first procedure or class function that is not
    // an INIT or EXIT procedure (the first INIT or EXIT procedure when there is nothing else).
    const Procedure* main = nullptr;
    for (const Unit& u : m.units) {
      const Procedure* p = u.proc ? u.proc : u.cls ? u.cls->function : nullptr;
      if (!p) continue;
      bool special = p->kind == ProcKind::Init || p->kind == ProcKind::Exit;
      // An INIT or EXIT procedure is only a stopgap. With INIT A, INIT B, FUNCTION C, A is taken
      // first, B does not replace it, and C does and ends the search.
      if (!main || (!special && (main->kind == ProcKind::Init || main->kind == ProcKind::Exit))) main = p;
      if (!special) break;
    }
    if (main) Sym(main->name, main->pos);
  } catch (const CodegenError& e) {
    diag.Error(e.pos, e.text);
    return;
  }
  for (Unit& u : m.units) {
    try {
      for (const auto& [name, pos] : u.names) Sym(name, pos);
      if (u.proc) ProcGen(*this, *u.proc).Generate();
      if (u.cls) ProcGen(*this, *u.cls->function).GenerateClassFunction(*u.cls);
    } catch (const CodegenError& e) {
      diag.Error(e.pos, e.text);
    }
  }
  try {
    // Runs after the units, whose prologues may already have entered STATICS$ as a reference;
    // Define then completes that same record.
    GenerateStatics();
  } catch (const CodegenError& e) {
    diag.Error(e.pos, e.text);
  }
}

// STATICS$: allocates the module's statics and gives them their initial values.
void ModuleGen::GenerateStatics() {
  if (m.statics.empty()) return;
  SourcePos pos = m.statics.front().pos;
  // The holder never joins the syntax tree. It only gives ProcGen a procedure to work for; no
  // prologue is run, so the initial values see no parameters or locals.
  Procedure holder;
  holder.kind = ProcKind::Procedure;
  holder.name = "STATICS$";
  holder.pos = pos;
  ProcGen gen(*this, holder);
  Emitter e;
  uint16_t self = Sym("STATICS$", pos);
  // The statics count is pushed like any integer literal.
  Expr count;
  count.kind = Ex::Number;
  count.integer = true;
  count.number = static_cast<double>(m.statics.size());
  count.width = 10;
  gen.GenerateValue(&count, e);
  // ALLOCSTATICS takes the count pushed just before it, and USESTATICS has to follow before the
  // first POPSTATIC stores into the new slots.
  e.OpU16(op::ALLOCSTATICS, self);
  e.OpU16(op::USESTATICS, self);
  for (const Declared& d : m.statics) {
    if (!d.init) continue;
    gen.GenerateValue(d.init, e);
    e.OpU16(op::POPSTATIC, static_cast<uint16_t>(d.staticIndex));
  }
  e.Op(op::ENDPROC);
  std::string problem;
  if (!e.Finish(problem)) throw CodegenError{pos, problem};
  // Defined only after Finish has succeeded, so a failing initial value leaves no empty STATICS$
  // procedure in the image.
  int proc = Define("STATICS$", ScopeInit, pos);
  img.procedures[proc].pcode = e.Code();
}

void GenerateModule(ModuleAst& module, Diagnostics& diagnostics, ModuleImage& image) {
  ModuleGen(module, diagnostics, image).Run();
}

// ---------------------------------------------------------------------------------------------
// Procedures

namespace {

// Calls `fn` for every expression node of a tree, in pre-order, with an explicit stack (a long
// operator chain is as deep as it is long).
void VisitExpr(Expr* root, const std::function<void(Expr*)>& fn) {
  std::vector<Expr*> pending{root};
  while (!pending.empty()) {
    Expr* e = pending.back();
    pending.pop_back();
    if (!e) continue;
    fn(e);
    // The stack is last in, first out, so children are pushed in reverse: the visit order is the
    // node, a, b, then args from first to last. Missing children are pushed as null and skipped
    // when popped.
    for (auto x = e->args.rbegin(); x != e->args.rend(); ++x) pending.push_back(*x);
    pending.push_back(e->b);
    pending.push_back(e->a);
  }
}

// Recurses only for nested statement bodies; expressions go through VisitExpr. A new expression
// field in Stmt must be added here, or UsesStatics will overlook statics named in it.
void VisitStmts(const std::vector<Stmt*>& body, const std::function<void(Expr*)>& fn) {
  for (Stmt* s : body) {
    for (Expr* x : {s->expr, s->var, s->from, s->to, s->step, s->recoverVar}) VisitExpr(x, fn);
    for (Expr* x : s->args) VisitExpr(x, fn);
    for (const auto& d : s->decls) {
      VisitExpr(d.init, fn);
      for (Expr* x : d.dims) VisitExpr(x, fn);
    }
    for (const auto& b : s->branches) {
      VisitExpr(b.cond, fn);
      VisitStmts(b.body, fn);
    }
    VisitStmts(s->body, fn);
    VisitStmts(s->recover, fn);
  }
}

uint8_t ProcedureScope(const Procedure& p) {
  switch (p.kind) {
    case ProcKind::Init: return ScopeInit;
    case ProcKind::Exit: return ScopeExit;
    // Methods need no public name: the class function reaches them through blocks generated in the
    // same module.
    case ProcKind::Method: return ScopeStatic;
    default: return p.isStatic ? ScopeStatic : ScopePublic;
  }
}

}  // namespace

bool UsesStatics(const Procedure& p, const ModuleAst& m) {
  // A class function keeps its class handle in a static, even when its body names none.
  if (p.kind == ProcKind::ClassFunction) return true;
  bool uses = false;
  auto declaredHere = [&](const std::string& n) { return p.frameNames.count(n) != 0; };
  VisitStmts(p.body, [&](Expr* e) {
    if (e->kind != Ex::Ident) return;
    // A file-level static is hidden by a parameter or local of the same name, so that use does not
    // count. A procedure-level static counts without this check.
    if (p.statics.count(e->name) || (m.fileStatics.count(e->name) && !declaredHere(e->name))) uses = true;
  });
  return uses;
}

// The operand has 16 bits; lines beyond 65535 are all reported as 65535 instead of wrapping to
// small numbers.
void ProcGen::Line(SourcePos pos) { e_.OpU16(op::LINE, static_cast<uint16_t>(std::min<uint32_t>(pos.line, 0xFFFF))); }

void ProcGen::Prologue() {
  // Locals: parameters first, then Self and Super of a method, then the declared locals.
  int n = 0;
  // Local numbers start at 1. A method with parameters a and b and a local x gets a=1, b=2,
  // Self=3, Super=4, x=5, and its frame is FRAME 2 3.
  for (const auto& name : p_.params) locals_[name] = ++n;
  if (p_.kind == ProcKind::Method) {
    selfLocal_ = ++n;
    superLocal_ = ++n;
  }
  for (const auto& d : p_.locals) locals_[d.name] = ++n;
  size_t params = p_.params.size();
  size_t total = static_cast<size_t>(n);
  // Both FRAME operands are single bytes, so this check must precede the casts below. Self and
  // Super count as locals, which leaves a method 253 of its own.
  if (params > 255 || total - params > 255) Fail(p_.pos, "too many parameters or locals");

  mg_.Define(p_.name, ProcedureScope(p_), p_.pos);
  for (const auto& [name, pos] : p_.declaredNames) Sym(name, pos);
  if (UsesStatics(p_, mg_.m)) e_.OpU16(op::USESTATICS, Sym("STATICS$", p_.pos));
  if (p_.kind == ProcKind::Method) {
    e_.OpFrame(static_cast<uint8_t>(params), static_cast<uint8_t>(total - params));
    Line(p_.pos);
    e_.Op(op::QSELF);
    e_.Op(op::QSUPER);
    // The values come off the stack in reverse, so Super is stored first and Self after it.
    e_.OpU16(op::POPLOCAL, static_cast<uint16_t>(superLocal_));
    e_.OpU16(op::POPLOCAL, static_cast<uint16_t>(selfLocal_));
  } else {
    e_.OpU16(op::LINE, 0);
    if (total > 0) e_.OpFrame(static_cast<uint8_t>(params), static_cast<uint8_t>(total - params));
  }
  end_ = e_.NewLabel();
}

void ProcGen::Finish() {
  // Each RETURN jumps to end_, so it is bound directly before the single ENDPROC. Binding has to
  // come before Finish, which completes the code that Code() then hands over.
  e_.Bind(end_);
  e_.Op(op::ENDPROC);
  std::string problem;
  if (!e_.Finish(problem)) Fail(p_.pos, problem);
  int proc = mg_.img.records[mg_.Sym(p_.name, p_.pos)].procedure;
  mg_.img.procedures[proc].pcode = e_.Code();
}

void ProcGen::Generate() {
  Prologue();
  Statements(p_.body);
  // Only the last top-level statement matters. A RETURN has already emitted this jump; one nested
  // in a closing IF does not count, and the jump is added.
  if (p_.body.empty() || p_.body.back()->kind != St::Return) e_.Jump(op::JUMP, end_);
  Finish();
}

void ProcGen::GenerateValue(Expr* value, Emitter& e) {
  // Gen writes to e_ only, so the caller's emitter is swapped in for the one expression and
  // swapped back with the value's code in it.
  std::swap(e_, e);
  Gen(value, true);
  std::swap(e_, e);
}

// The class function: builds the class on its first call, returns a new instance.
void ProcGen::GenerateClassFunction(ClassDecl& cls) {
  Prologue();
  auto handle = static_cast<uint16_t>(cls.staticIndex);
  Emitter::Label create = e_.NewLabel();
  e_.OpU16(op::PUSHSTATIC, handle);
  e_.Op(op::NIL);
  e_.Op(op::EXACTEQ);
  // Despite its name, the label create marks the making of an instance. A handle that is still NIL
  // falls through and builds the class; any other value skips straight there.
  e_.Jump(op::JUMPFALSE, create);

  // static := __CLASSDEF(name, {|| ClassFunction()}, [Super()])
  e_.OpU16(op::PUSHFUNCSYM, Sym("__CLASSDEF", cls.pos));
  PushString(cls.name, false);
  size_t block = e_.OpenBlock();
  e_.OpU16(op::PUSHFUNCSYM, Sym(cls.name, cls.pos));
  e_.OpU16(op::FUNCTION, 0);
  e_.Op(op::ENDBLOCK);
  e_.CloseBlock(block);
  uint16_t argc = 2;
  if (!cls.super.empty()) {
    e_.OpU16(op::PUSHFUNCSYM, Sym(cls.super, cls.pos));
    e_.OpU16(op::FUNCTION, 0);
    argc = 3;
  }
  e_.OpU16(op::FUNCTION, argc);
  // The handle is stored before the members are processed, because each data and method call below
  // pushes it from the static.
  e_.OpU16(op::POPSTATIC, handle);

  for (const ClassMember& member : cls.members) {
    if (member.kind == ClassMember::Statement) {
      Statements({member.stmt});
      continue;
    }
    Line(member.pos);
    if (member.kind == ClassMember::Data) {
      e_.OpU16(op::PUSHFUNCSYM, Sym("__CLASSDAT", member.pos));
      e_.OpU16(op::PUSHSTATIC, handle);
      PushInt(member.classData ? 1 : 0);
      PushInt(member.scope);
      for (const auto& name : member.names) PushString(name, false);
      e_.OpU16(op::ARRAYGEN, static_cast<uint16_t>(member.names.size()));
      if (member.init) Gen(member.init, true);
      else e_.Op(op::NIL);
      // The five arguments are the handle, the class-data flag, the scope, the array of names and
      // the initial value or NIL.
      e_.OpU16(op::DO, 5);
    } else {
      std::string upper = member.message;
      for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      std::string proc = cls.name + ":" + upper;
      // The method's own Procedure must be named by the same rule, upper case and cut at the same
      // length. Otherwise the block would call a record that has no procedure.
      if (proc.size() > kMaxNameLength) proc.resize(kMaxNameLength);
      e_.OpU16(op::PUSHFUNCSYM, Sym("__CLASSMET", member.pos));
      e_.OpU16(op::PUSHSTATIC, handle);
      PushInt(member.constructor ? 0 : 1);
      PushInt(member.scope);
      PushString(member.message, false);
      size_t at = e_.OpenBlock();
      Line(member.pos);
      e_.OpU16(op::PUSHFUNCSYM, Sym(proc, member.pos));
      e_.OpU16(op::FUNCTION, 0);
      e_.Op(op::ENDBLOCK);
      e_.CloseBlock(at);
      PushString(proc, false);
      // The six arguments are the handle, 0 for a constructor or 1 otherwise, the scope, the
      // message as written, the block that calls the method, and the procedure name.
      e_.OpU16(op::DO, 6);
    }
  }
  e_.Bind(create);
  e_.OpU16(op::PUSHFUNCSYM, Sym("__CLASSOBJ", cls.pos));
  e_.OpU16(op::PUSHSTATIC, handle);
  e_.OpU16(op::FUNCTION, 1);
  e_.Op(op::POPRETVAL);
  e_.Jump(op::JUMP, end_);
  Finish();
}

// ---------------------------------------------------------------------------------------------
// Statements

void ProcGen::Statements(const std::vector<Stmt*>& body) {
  for (Stmt* s : body) {
    // Errors are caught per statement, so the rest of the body is still checked. Nested bodies
    // come through here too, which lets an enclosing loop bind its labels and pop its controls_
    // entry after an error inside it.
    try {
      Statement(s);
    } catch (const CodegenError& e) {
      mg_.diag.Error(e.pos, e.text);
    }
  }
}

void ProcGen::Statement(Stmt* s) {
  switch (s->kind) {
    case St::Expr:
      Line(s->pos);
      Gen(s->expr, false);
      return;
    case St::If: return GenIf(s);
    case St::Case: return GenCase(s);
    case St::While: return GenWhile(s);
    case St::For: return GenFor(s);
    case St::Sequence: return GenSequence(s);
    case St::With: return GenWith(s);
    case St::Return: return GenReturn(s);
    case St::Exit:
    case St::Loop: return GenExitLoop(s);
    case St::Break:
      Line(s->pos);
      if (s->expr) Gen(s->expr, true);
      else e_.Op(op::NIL);
      e_.Op(op::BREAK);
      return;
    case St::Do: {
      Line(s->pos);
      if (s->expr) {
        PushMacroText(s->expr->name, s->pos);
        e_.Op(op::MACROSYMBOL);
        e_.Op(op::NIL);
        // An empty argument is passed as NIL so that those after it keep their positions. The NIL
        // pushed after MACROSYMBOL is not an argument and is not part of the count.
        for (Expr* a : s->args) a ? Gen(a, true) : e_.Op(op::NIL);
        e_.OpU16(op::DO, static_cast<uint16_t>(s->args.size()));
      } else {
        CallNamed(s->name, s->args, s->pos, false);
      }
      return;
    }
    case St::QOut:
      Line(s->pos);
      CallNamed(s->newline ? "QOUT" : "QQOUT", s->args, s->pos, false);
      return;
    case St::Quit:
      Line(s->pos);
      CallNamed("__QUIT", {}, s->pos, false);
      return;
    case St::Private:
    case St::Public:
    case St::Parameters: return GenMemvarDeclaration(s);
    case St::LocalInit:
      Line(s->pos);
      for (const Declared& d : s->decls) {
        if (!d.dims.empty()) {
          for (Expr* x : d.dims) Gen(x, true);
          e_.OpU16(op::ARRAYDIM, static_cast<uint16_t>(d.dims.size()));
        } else {
          Gen(d.init, true);
        }
        // Each local is stored before the next one is evaluated, so a later initial value can use
        // an earlier local. LOCAL a[3,4] pushes 3 and 4, then ARRAYDIM 2, then stores into a.
        Store(Resolve(d.name, d.pos), d.pos);
      }
      return;
  }
}

void ProcGen::CallNamed(const std::string& name, const std::vector<Expr*>& args, SourcePos pos, bool value) {
  e_.OpU16(op::PUSHFUNCSYM, Sym(name, pos));
  for (Expr* a : args) a ? Gen(a, true) : e_.Op(op::NIL);
  e_.OpU16(value ? op::FUNCTION : op::DO, static_cast<uint16_t>(args.size()));
}

void ProcGen::GenMemvarDeclaration(Stmt* s) {
  Line(s->pos);
  // All names are declared by one instruction before any value is computed. PRIVATE a := 1, b
  // gives two PUSHSYM and PRIVATE 2, then 1 and POPMEMVAR for a; b gets no store. An initial value
  // that reads its own name therefore sees the new variable.
  for (const Declared& d : s->decls) e_.OpU16(op::PUSHSYM, Sym(d.name, d.pos));
  uint8_t opcode = s->kind == St::Public ? op::PUBLIC : s->kind == St::Private ? op::PRIVATE : op::PARAMETERS;
  e_.OpU16(opcode, static_cast<uint16_t>(s->decls.size()));
  for (const Declared& d : s->decls) {
    if (!d.dims.empty()) {
      for (Expr* x : d.dims) Gen(x, true);
      e_.OpU16(op::ARRAYDIM, static_cast<uint16_t>(d.dims.size()));
    } else if (d.init) {
      Gen(d.init, true);
    } else {
      continue;
    }
    e_.OpU16(op::POPMEMVAR, Sym(d.name, d.pos));
  }
}

void ProcGen::Condition(Expr* cond, Emitter::Label whenFalse) {
  Gen(cond, true);
  e_.Jump(op::JUMPFALSE, whenFalse);
}

bool ProcGen::SmallIntLiteral(const Expr* e, int64_t& v) const {
  bool negate = e->kind == Ex::Negate;
  if (negate) e = e->a;
  // The limit is tested before the sign is applied, so -32767 passes and -32768 does not. v is set
  // only when the answer is true.
  if (e->kind != Ex::Number || !e->integer || e->number > 32767) return false;
  v = static_cast<int64_t>(e->number);
  if (negate) v = -v;
  return true;
}

// CASE x = <integer> and CASE x == <integer> compare as integers with JUMPNEQ.
void ProcGen::CaseCondition(Expr* cond, Emitter::Label whenFalse) {
  int64_t v;
  // Only a literal on the right qualifies; CASE 5 = x takes the ordinary path. JUMPNEQ compares
  // and jumps in one step, replacing the comparison and JUMPFALSE.
  if (cond->kind == Ex::Binary && (cond->op == Tok::Eq || cond->op == Tok::ExactEq) && SmallIntLiteral(cond->b, v)) {
    Gen(cond->a, true);
    Gen(cond->b, true);
    e_.Jump(op::JUMPNEQ, whenFalse);
    return;
  }
  Condition(cond, whenFalse);
}

void ProcGen::GenIf(Stmt* s) { GenBranches(s, &ProcGen::Condition); }

void ProcGen::GenCase(Stmt* s) { GenBranches(s, &ProcGen::CaseCondition); }

// IF/ELSEIF/ELSE and DO CASE/CASE/OTHERWISE: each branch tests its condition (jumping to the
// next branch when false), runs its body and jumps to the end.
void ProcGen::GenBranches(Stmt* s, void (ProcGen::*test)(Expr*, Emitter::Label)) {
  Emitter::Label end = e_.NewLabel();
  for (size_t i = 0; i < s->branches.size(); ++i) {
    const Branch& b = s->branches[i];
    bool last = i + 1 == s->branches.size();
    Emitter::Label next = e_.NewLabel();
    if (b.cond) {
      Line(b.pos);
      (this->*test)(b.cond, next);
    }
    Statements(b.body);
    // The last branch simply falls through to the end. For the others the jump must precede the
    // binding of next, or a finished branch would run into the following test.
    if (!last) e_.Jump(op::JUMP, end);
    e_.Bind(next);
  }
  e_.Bind(end);
}

void ProcGen::GenWhile(Stmt* s) {
  Emitter::Label top = e_.NewLabel();
  Emitter::Label end = e_.NewLabel();
  // Bound before LINE and POLL, so both run on every pass, also after LOOP, which jumps here to
  // test the condition again.
  e_.Bind(top);
  Line(s->pos);
  e_.Op(op::POLL);
  Condition(s->expr, end);
  controls_.push_back({Control::Loop, end, top});
  Statements(s->body);
  controls_.pop_back();
  e_.Jump(op::JUMP, top);
  e_.Bind(end);
}

void ProcGen::GenFor(Stmt* s) {
  Emitter::Label top = e_.NewLabel();
  Emitter::Label next = e_.NewLabel();
  Emitter::Label end = e_.NewLabel();
  Line(s->pos);
  Gen(s->from, true);
  GenStore(s->var);
  e_.Bind(top);
  e_.Op(op::POLL);
  // A literal step fixes the direction of the test; any other step decides it on every pass.
  bool constant = true, down = false, unit = true;
  if (s->step) {
    // STEP -2 gives down; STEP 1 gives unit and so INC; STEP 1.0 and STEP -1 are constant but add
    // the step with PLUS. STEP n is not constant, and STEP -0 counts as upward.
    const Expr* st = s->step->kind == Ex::Negate ? s->step->a : s->step;
    constant = st->kind == Ex::Number;
    down = constant && s->step->kind == Ex::Negate && st->number != 0;
    unit = constant && s->step == st && st->integer && st->number == 1;
  }
  if (constant) {
    Gen(s->var, true);
    Gen(s->to, true);
    e_.Op(down ? op::GE : op::LE);
  } else {
    Emitter::Label downward = e_.NewLabel();
    Emitter::Label test = e_.NewLabel();
    // A step of zero or more tests var <= to, a negative one var >= to. Limit and step are
    // generated inside the loop, so they are evaluated again on each pass, a variable step twice.
    Gen(s->step, true);
    e_.Op(op::ZERO);
    e_.Op(op::GE);
    e_.Jump(op::JUMPFALSE, downward);
    Gen(s->var, true);
    Gen(s->to, true);
    e_.Op(op::LE);
    e_.Jump(op::JUMP, test);
    e_.Bind(downward);
    Gen(s->var, true);
    Gen(s->to, true);
    e_.Op(op::GE);
    e_.Bind(test);
  }
  e_.Jump(op::JUMPFALSE, end);
  // LOOP goes to next, not to top; otherwise it would skip the increment and the counter would
  // stand still.
  controls_.push_back({Control::Loop, end, next});
  Statements(s->body);
  controls_.pop_back();
  e_.Bind(next);
  Gen(s->var, true);
  if (unit) {
    e_.Op(op::INC);
  } else {
    Gen(s->step, true);
    e_.Op(op::PLUS);
  }
  GenStore(s->var);
  e_.Jump(op::JUMP, top);
  e_.Bind(end);
}

void ProcGen::GenSequence(Stmt* s) {
  Emitter::Label recover = e_.NewLabel();
  Emitter::Label end = e_.NewLabel();
  Line(s->pos);
  e_.Jump(op::SEQBEGIN, recover);
  controls_.push_back({Control::Sequence});
  Statements(s->body);
  // Popped before the RECOVER part is generated: the sequence is over by then, so a RETURN or EXIT
  // there must not emit another SEQEND.
  controls_.pop_back();
  e_.Op(op::SEQEND);
  if (s->hasRecover) e_.Jump(op::JUMP, end);
  e_.Bind(recover);
  if (s->recoverVar) {
    Line(s->recoverPos);
    // The value given to BREAK is picked up from the return value and stored in the RECOVER
    // variable.
    e_.Op(op::PUSHRETVAL);
    GenStore(s->recoverVar);
  }
  Statements(s->recover);
  e_.Bind(end);
}

void ProcGen::GenWith(Stmt* s) {
  Line(s->pos);
  e_.OpU8(op::WITHOBJ, 1);
  // The object expression is generated before withDepth_ rises and the control is pushed, so it
  // still belongs to the surrounding WITH OBJECT, if there is one.
  Gen(s->expr, true);
  e_.OpU8(op::WITHOBJ, 2);
  controls_.push_back({Control::With});
  ++withDepth_;
  Statements(s->body);
  --withDepth_;
  controls_.pop_back();
  e_.OpU8(op::WITHOBJ, 0);
}

// Leaving WITH OBJECT slots and sequences by a jump closes them on the way out.
void ProcGen::CloseControlsAbove(size_t depth) {
  // Works from the innermost control outwards and only emits code. controls_ stays as it is,
  // because the statements after the jump are still inside those constructs.
  for (size_t i = controls_.size(); i > depth; --i) {
    if (controls_[i - 1].kind == Control::With) e_.OpU8(op::WITHOBJ, 0);
    if (controls_[i - 1].kind == Control::Sequence) e_.Op(op::SEQEND);
  }
}

void ProcGen::GenReturn(Stmt* s) {
  Line(s->pos);
  if (s->expr) {
    // The value is computed before the controls are closed, since it may use the WITH OBJECT slot
    // that closing gives up.
    Gen(s->expr, true);
    e_.Op(op::POPRETVAL);
  }
  CloseControlsAbove(0);
  e_.Jump(op::JUMP, end_);
}

void ProcGen::GenExitLoop(Stmt* s) {
  const char* word = s->kind == St::Exit ? "EXIT" : "LOOP";
  size_t i = controls_.size();
  while (i > 0 && controls_[i - 1].kind != Control::Loop) --i;
  if (i == 0) Fail(s->pos, std::string(word) + " outside a loop");
  Line(s->pos);
  // i is one past the innermost loop, which itself needs no closing. For EXIT in a sequence inside
  // a WITH inside a WHILE, i is 1 and the code is SEQEND, WITHOBJ 0, then the jump.
  CloseControlsAbove(i);
  const Control& loop = controls_[i - 1];
  e_.Jump(op::JUMP, s->kind == St::Exit ? loop.exitLabel : loop.loopLabel);
}

}  // namespace xb::xbc
