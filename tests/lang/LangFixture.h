// Test fixture for the language services: the VM fixture plus LangStartup/LangShutdown.
#pragma once

#include "lang/Runtime.h"
#include "tests/vm/VmFixture.h"

namespace xb::testing {

class LangTest : public VmTest {
 protected:
  void StartLang(std::initializer_list<ModuleBuilder*> modules) {
    Start(modules);
    LangStartup();
    langStarted_ = true;
  }
  void TearDown() override {
    if (langStarted_) LangShutdown();
    langStarted_ = false;
    VmTest::TearDown();
  }

 private:
  bool langStarted_ = false;
};

}  // namespace xb::testing
