// "&" expansion. The text still to scan is a stack of segments: the rest of the original
// text at the bottom, above it the unscanned rest of each inserted value. Depths strictly
// increase towards the top (an insertion is one deeper than the "&" it replaces, which lies
// in the top segment), so the stack never holds more than kMacroExpandDepth + 1 segments.
// Nothing is allocated until the first reference is replaced.
#include "lang/macro/MacroExpand.h"

#include <algorithm>
#include <cstring>

#include "vm/HeapBox.h"
#include "vm/Memory.h"
#include "vm/Memvar.h"
#include "vm/Module.h"
#include "vm/Native.h"
#include "vm/SymbolTable.h"

namespace xb {
namespace {

bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }

// The string a memory variable of this name holds, or null.
const Item* StringVariable(const char* name) {
  const Symbol* s = SymbolLookup(name);
  const Item* v = s ? MemvarOf(s) : nullptr;
  if (!v) return nullptr;
  const Item& value = Deref(*v);
  return IsString(value) ? &value : nullptr;
}

class Expander {
 public:
  Expander(const char* text, size_t length) : text_(text) { Push(text, length, 0); }
  Expander(const Expander&) = delete;
  Expander& operator=(const Expander&) = delete;
  ~Expander() { MemFree(out_); }

  // Returns whether anything was replaced; the result is then Result()/ResultLength().
  bool Run() {
    while (!AtEnd()) {
      Segment& s = stack_[top_];
      if (*s.p != '&' || !IsNameStart(Peek(1))) {
        CopyPlain(s);
        continue;
      }
      const uint8_t depth = s.depth;
      char name[kMaxNameLength + 1];
      size_t n = 0;
      while (n < kMaxNameLength && IsNameChar(Peek(1 + n))) {
        name[n] = Peek(1 + n);
        ++n;
      }
      name[n] = 0;
      const size_t reference = 1 + n + (Peek(1 + n) == '.');
      const Item* value = depth < kMacroExpandDepth ? StringVariable(name) : nullptr;
      if (value && Length() + pending_ - reference + StringLength(*value) <= kMacroExpandLimit) {
        if (!out_) Start(s);
        Advance(reference);
        Push(StringChars(*value), StringLength(*value), static_cast<uint8_t>(depth + 1));
        continue;
      }
      for (size_t i = 0; i < 1 + n; ++i) Emit(Take());
    }
    return out_ != nullptr;
  }

  const char* Result() const { return out_; }
  size_t ResultLength() const { return length_; }

 private:
  struct Segment {
    const char* p;
    const char* end;
    uint8_t depth;
  };

  void Push(const char* p, size_t n, uint8_t depth) {
    if (n == 0) return;
    stack_[++top_] = Segment{p, p + n, depth};
    pending_ += n;
  }

  bool AtEnd() {
    while (top_ >= 0 && stack_[top_].p == stack_[top_].end) --top_;
    return top_ < 0;
  }

  // The character k places ahead of the current one, 0 past the end.
  char Peek(size_t k) const {
    for (int i = top_; i >= 0; --i) {
      const size_t n = static_cast<size_t>(stack_[i].end - stack_[i].p);
      if (k < n) return stack_[i].p[k];
      k -= n;
    }
    return 0;
  }

  void Advance(size_t k) {
    pending_ -= k;
    while (k) {
      AtEnd();
      Segment& s = stack_[top_];
      const size_t n = std::min(k, static_cast<size_t>(s.end - s.p));
      s.p += n;
      k -= n;
    }
  }

  char Take() {
    AtEnd();
    const char c = *stack_[top_].p++;
    --pending_;
    return c;
  }

  // Characters up to the next "&" of the top segment (at least one), copied as they are.
  void CopyPlain(Segment& s) {
    const void* amp = std::memchr(s.p + 1, '&', static_cast<size_t>(s.end - s.p - 1));
    const char* stop = amp ? static_cast<const char*>(amp) : s.end;
    const size_t n = static_cast<size_t>(stop - s.p);
    if (out_) Append(s.p, n);
    s.p = stop;
    pending_ -= n;
  }

  void Emit(char c) {
    if (out_) Append(&c, 1);
  }

  size_t Length() const { return out_ ? length_ : static_cast<size_t>(stack_[0].p - text_); }

  // The first replacement: everything scanned so far is a prefix of the original text.
  void Start(const Segment& s) {
    const size_t prefix = static_cast<size_t>(s.p - text_);
    capacity_ = prefix + pending_ + 64;
    out_ = static_cast<char*>(MemAlloc(capacity_));
    std::memcpy(out_, text_, prefix);
    length_ = prefix;
  }

  void Append(const char* p, size_t n) {
    if (length_ + n > capacity_) {
      while (length_ + n > capacity_) capacity_ *= 2;
      out_ = static_cast<char*>(MemRealloc(out_, capacity_));
    }
    std::memcpy(out_ + length_, p, n);
    length_ += n;
  }

  const char* text_;
  Segment stack_[kMacroExpandDepth + 2];
  int top_ = -1;
  size_t pending_ = 0;  // characters left in all segments
  char* out_ = nullptr;
  size_t length_ = 0;
  size_t capacity_ = 0;
};

}  // namespace

bool HasMacroReference(const char* text, size_t length) {
  for (const char* p = text; (p = static_cast<const char*>(std::memchr(p, '&', static_cast<size_t>(text + length - p))));) {
    if (++p < text + length && IsNameStart(*p)) return true;
  }
  return false;
}

void MacroExpand(Item& text) {
  const char* chars = StringChars(text);
  const size_t length = StringLength(text);
  if (!HasMacroReference(chars, length)) return;
  Expander expander(chars, length);
  if (!expander.Run()) return;
  Item result;
  char* out = NewString(result, static_cast<uint32_t>(expander.ResultLength()));
  std::memcpy(out, expander.Result(), expander.ResultLength());
  text = result;
}

}  // namespace xb
