// TEMPORARY stand-ins (see ConsoleStandIn.h). Values are written through the run time's
// value-to-text conversion (numbers in their display width, dates in the date format,
// logicals as .T./.F., NIL as NIL), in UTF-8.
#include "tools/xbrun/ConsoleStandIn.h"

#include <cstdio>
#include <string>

#include "lang/ValueText.h"
#include "tools/xbc/Cp1252.h"
#include "vm/Module.h"
#include "vm/Native.h"

namespace xb::standin {
namespace {

std::string ValueText(const Item& raw) {
  char buffer[kValueTextBuffer];
  size_t length = 0;
  const char* text = ValueToText(Deref(raw), LogicalStyle::Dotted, buffer, length);
  return xbc::Cp1252ToUtf8(std::string_view(text, length));
}

void Write(bool newline) {
  std::string out = newline ? "\n" : "";
  for (uint16_t i = 1; i <= ParamCount; ++i) {
    if (i > 1) out += ' ';
    out += ValueText(*ParamItem(i, kMaskAny));
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
}

void Qout() { Write(true); }
void Qqout() { Write(false); }

ModuleSymbol table[] = {
    {},
    {"QOUT", ScopePublic, {}, {.function = &Qout}},
    {"QQOUT", ScopePublic, {}, {.function = &Qqout}},
};
const ModuleDescriptor descriptor = {"xbrun stand-ins", table, sizeof table / sizeof table[0], nullptr};

}  // namespace

}  // namespace xb::standin

XB_REGISTER_RUNTIME_MODULE(xb::standin::descriptor);
