// Helpers of the compiler tests.
#include "TestCompile.h"

#include <gtest/gtest.h>

#include "tools/xbc/Disassembler.h"

namespace xb::xbc::test {

ModuleImage CompileOk(const std::string& source) {
  CompileResult r = CompileText("test.prg", source);
  // EXPECT does not stop the test, so after a failed compile the caller still receives the image
  // and carries on with it.
  EXPECT_TRUE(r.ok) << r.diagnostics;
  return r.image;
}

std::string ListingOf(const std::string& source, const std::string& name) {
  ModuleImage image = CompileOk(source);
  // A procedure holds only a slot number; its name is in the image record at that slot. The first
  // match wins.
  for (const auto& proc : image.procedures)
    if (image.records[proc.slot].name == name)
      return Disassemble(proc.pcode.data(), proc.pcode.size(),
                         [&](uint16_t k) { return image.records.at(k).name; });
  // Reached when no name matched: the test fails but continues with an empty listing.
  ADD_FAILURE() << "no procedure " << name;
  return {};
}

std::string ErrorsOf(const std::string& source) {
  CompileResult r = CompileText("test.prg", source);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.image.procedures.empty());
  return r.diagnostics;
}

}  // namespace xb::xbc::test
