// In-memory modules.
#include "tools/xbrun/MemoryModule.h"

#include <cstring>

#include "vm/Execute.h"

namespace xb {

// Copies the name, symbols and pcode out of the image, which may therefore be destroyed
// afterwards, and ties them together in parallel arrays indexed by record number; record 0 stays
// zeroed.
MemoryModule::MemoryModule(const xbc::ModuleImage& image) : name_(image.source) {
  table_.resize(image.records.size());
  std::memset(table_.data(), 0, table_.size() * sizeof(ModuleSymbol));
  pcode_.assign(image.records.size(), nullptr);
  pcodeLength_.assign(image.records.size(), 0);
  code_.reserve(image.procedures.size());
  for (size_t k = 1; k < image.records.size(); ++k) {
    const xbc::ModuleRecord& rec = image.records[k];
    std::strncpy(table_[k].name, rec.name.c_str(), kMaxNameLength);
    table_[k].scope = rec.scope;
    if (rec.procedure >= 0) {
      code_.push_back(image.procedures[rec.procedure].pcode);
      // Points into the inner vector's buffer, which stays in place even if code_ itself
      // reallocates.
      pcode_[k] = code_.back().data();
      pcodeLength_[k] = static_cast<uint32_t>(code_.back().size());
      table_[k].target.function = &PcodeEntry;
    }
  }
  descriptor_ = ModuleDescriptor{name_.c_str(), table_.data(), static_cast<uint32_t>(table_.size()), pcode_.data(),
                                 pcodeLength_.data()};
}

}  // namespace xb
