// A compiled module registered from memory: the module table and pcode of a ModuleImage laid
// out as the symbol table expects them, every procedure entered through PcodeEntry.
//
// The object must outlive the symbol table: registration keeps pointers into it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/xbc/ModuleImage.h"
#include "vm/Module.h"

namespace xb {

class MemoryModule {
 public:
  explicit MemoryModule(const xbc::ModuleImage& image);
  MemoryModule(const MemoryModule&) = delete;
  MemoryModule& operator=(const MemoryModule&) = delete;

  const ModuleDescriptor* Descriptor() const { return &descriptor_; }

 private:
  std::string name_;
  std::vector<ModuleSymbol> table_;
  std::vector<std::vector<uint8_t>> code_;
  std::vector<const uint8_t*> pcode_;
  std::vector<uint32_t> pcodeLength_;
  ModuleDescriptor descriptor_{};
};

}  // namespace xb
