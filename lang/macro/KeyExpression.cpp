// The key-expression hook over the macro compiler.
#include "lang/macro/KeyExpression.h"

#include "lang/macro/MacroCompiler.h"
#include "lang/macro/MacroRun.h"
#include "vm/Calls.h"
#include "vm/Execute.h"
#include "vm/Memory.h"
#include "vm/Native.h"

namespace xb {
namespace {

// Overwrites out.pcode without freeing it, so out must be empty or already released, or its old
// pcode leaks.
bool Compile(const char* text, size_t length, KeyExpression& out) {
  out.pcode = MacroCompile(text, length, false, &out.length);
  return out.pcode != nullptr;
}

// Runs the pcode with its value landing just above the top, then moves it to the ReturnItem.
uint16_t Run(const uint8_t* pcode) {
  // Taken before the run, because the run moves StackTop; slot - 1 is then the caller's top
  // whatever happens in between.
  Item* slot = StackTop + 1;
  const uint16_t status = RunMacroPcode(pcode, slot, false);
  if (status != 0) {
    // An abandoned evaluation can leave the stack at another height, so the caller's top is put
    // back.
    StackTop = slot - 1;
    return status;
  }
  ReturnItem() = *StackTop--;
  return 0;
}

uint16_t Evaluate(const KeyExpression& expression) { return Run(expression.pcode); }

void Release(KeyExpression& expression) {
  MemFree(expression.pcode);
  expression = KeyExpression{};
}

uint16_t EvaluateItem(const Item& expression) {
  if (expression.type == kBlock) return EvalBlock0(expression);
  if (!IsString(expression)) {
    ReturnItem() = expression;
    return 0;
  }
  KeyExpression compiled;
  if (!Compile(StringChars(expression), StringLength(expression), compiled)) {
    // Keeps the value of an earlier call from passing as this expression's result.
    SetNil(ReturnItem());
    return kKeyExpressionInvalid;
  }
  const uint16_t status = Evaluate(compiled);
  // Runs after a failed evaluation too, since this pcode serves a single call; the status is saved
  // first.
  Release(compiled);
  return status;
}

constexpr KeyExpressionHook kHook = {&Compile, &Evaluate, &Release, &EvaluateItem};

}  // namespace

const KeyExpressionHook* KeyExpressions = nullptr;

void KeyExpressionsStart() { KeyExpressions = &kHook; }

}  // namespace xb
