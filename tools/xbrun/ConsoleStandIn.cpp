// TEMPORARY stand-ins (see ConsoleStandIn.h). Values are written as the run time's
// value-to-text conversion shows them (numbers in their display width, logicals as .T./.F.,
// NIL as NIL), in UTF-8.
#include "tools/xbrun/ConsoleStandIn.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/xbc/Cp1252.h"
#include "vm/Module.h"
#include "vm/Native.h"

namespace xb::standin {
namespace {

uint16_t errorLevel = 0;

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

void Errorlevel() {
  uint16_t previous = errorLevel;
  if (ParamCount >= 1) errorLevel = static_cast<uint16_t>(ParamInt(1));
  RetLong(previous);
}

void Quit() {
  std::fflush(stdout);
  std::exit(errorLevel);
}

ModuleSymbol table[] = {
    {},
    {"QOUT", ScopePublic, {}, {.function = &Qout}},
    {"QQOUT", ScopePublic, {}, {.function = &Qqout}},
    {"ERRORLEVEL", ScopePublic, {}, {.function = &Errorlevel}},
    {"__QUIT", ScopePublic, {}, {.function = &Quit}},
};
const ModuleDescriptor descriptor = {"xbrun stand-ins", table, sizeof table / sizeof table[0], nullptr};

}  // namespace

uint16_t ErrorLevel() { return errorLevel; }

}  // namespace xb::standin

XB_REGISTER_MODULE(xb::standin::descriptor);
