// The run time's own modules compile to the names and scopes start-up relies on: VORPINIT$
// (INIT) and the public SYSINIT in the start-up module, the public ERRORSYS with its static
// DEFERROR and ERRORMESSAGE, the public __SETCENTURY, the index driver's INITHANDLER$ (INIT)
// with its static LOCKERRHANDLER.
#include <gtest/gtest.h>

#include <string>

#include "tools/xbc/Compiler.h"
#include "tools/xbc/Disassembler.h"

namespace xb::xbc::test {
namespace {

ModuleImage CompileRtl(const std::string& file) {
  CompileResult r = CompileFile(std::string(XB_RTL_DIR) + "/" + file);
  EXPECT_TRUE(r.ok) << r.diagnostics;
  return r.image;
}

int ScopeOf(const ModuleImage& image, const std::string& name) {
  for (const auto& rec : image.records)
    if (rec.name == name) return rec.procedure >= 0 ? rec.scope : -1;
  return -2;
}

TEST(RtlModules, DefinedNamesAndScopes) {
  ModuleImage startup = CompileRtl("startup.prg");
  EXPECT_EQ(ScopeOf(startup, "VORPINIT$"), 2);
  EXPECT_EQ(ScopeOf(startup, "SYSINIT"), 0);
  ModuleImage errorsys = CompileRtl("errorsys.prg");
  EXPECT_EQ(errorsys.records.at(1).name, "ERRORSYS");
  EXPECT_EQ(ScopeOf(errorsys, "ERRORSYS"), 0);
  EXPECT_EQ(ScopeOf(errorsys, "DEFERROR"), 1);
  EXPECT_EQ(ScopeOf(errorsys, "ERRORMESSAGE"), 1);
  ModuleImage ntxerr = CompileRtl("_ntxerr.prg");
  EXPECT_EQ(ScopeOf(ntxerr, "INITHANDLER$"), 2);
  EXPECT_EQ(ScopeOf(ntxerr, "LOCKERRHANDLER"), 1);
  ModuleImage century = CompileRtl("setcentury.prg");
  EXPECT_EQ(century.records.at(1).name, "__SETCENTURY");
  EXPECT_EQ(ScopeOf(century, "__SETCENTURY"), 0);
}

TEST(RtlModules, StartupDeclaresGetListAndInstallsTheHandler) {
  ModuleImage image = CompileRtl("startup.prg");
  const ProcedureCode* init = nullptr;
  for (const auto& p : image.procedures)
    if (image.records[p.slot].name == "VORPINIT$") init = &p;
  ASSERT_NE(init, nullptr);
  EXPECT_EQ(Disassemble(init->pcode.data(), init->pcode.size(), [&](uint16_t k) { return image.records[k].name; }),
            R"(     0  LINE 0
     3  LINE 6
     6  PUSHSYM GETLIST
     9  PUBLIC 1
    12  LINE 7
    15  ARRAYGEN 0
    18  POPMEMVAR GETLIST
    21  LINE 8
    24  PUSHFUNCSYM ERRORSYS
    27  DO 0
    30  LINE 9
    33  JUMP 36
    36  ENDPROC
)");
}

}  // namespace
}  // namespace xb::xbc::test
