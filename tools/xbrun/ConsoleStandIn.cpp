// TEMPORARY stand-ins (see ConsoleStandIn.h). Values are written as the run time's
// value-to-text conversion shows them (numbers in their display width, logicals as .T./.F.,
// NIL as NIL), in UTF-8.
#include "tools/xbrun/ConsoleStandIn.h"

#include <cstdio>
#include <string>

#include "tools/xbc/Cp1252.h"
#include "vm/Module.h"
#include "vm/Native.h"

namespace xb::standin {
namespace {

std::string ValueText(const Item& raw) {
  const Item& v = Deref(raw);
  char buf[128];
  if (v.type == kNil) return "NIL";
  if (v.type == kLogical) return v.value.logical ? ".T." : ".F.";
  if (IsString(v)) {
    const auto* box = v.value.box;
    return xbc::Cp1252ToUtf8(std::string_view(static_cast<const char*>(box->data), StringLength(v)));
  }
  if (IsNumeric(v)) {
    Item n = v;
    NumberNormalize(n);
    if (n.type == kDouble) std::snprintf(buf, sizeof buf, "%*.*f", Width(n), Decimals(n), n.value.number);
    else std::snprintf(buf, sizeof buf, "%*d", Width(n), n.value.integer);
    return buf;
  }
  return "";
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
