// The module table of this library's language functions: registration makes them callable
// by name. Nothing references this file, so programs link the library whole.
#include "lang/Set.h"
#include "vm/Module.h"

namespace xb {
namespace {

ModuleSymbol langSymbols[] = {
    {},
    {"SET", ScopePublic, {}, {.function = &Set}},
};

const ModuleDescriptor langModule = {"LANG", langSymbols, sizeof langSymbols / sizeof langSymbols[0], nullptr};

XB_REGISTER_MODULE(langModule);

}  // namespace
}  // namespace xb
