// Symbol table: sorted name index over name records, pools, module registration.
//
// Invariants: every public name has exactly one index entry, sorted by its bytes compared
// as unsigned with the terminating NUL included (a name sorts before its extensions); name
// records and Symbols come from pools and never move; static, INIT and EXIT procedures have
// private Symbols that are not in the index.
#include "vm/SymbolTable.h"

#include <array>
#include <cstring>

#include "base/Assert.h"
#include "vm/Hooks.h"
#include "vm/Memory.h"

extern "C" {
// Bounds of the sections in which linked modules place their descriptor pointers.
extern const xb::ModuleDescriptor* const __start_xb_modules[] __attribute__((weak));
extern const xb::ModuleDescriptor* const __stop_xb_modules[] __attribute__((weak));
extern const xb::ModuleDescriptor* const __start_xb_runtime_modules[] __attribute__((weak));
extern const xb::ModuleDescriptor* const __stop_xb_runtime_modules[] __attribute__((weak));
}

namespace xb {
namespace {

constexpr std::array<uint32_t, 256> BuildCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = BuildCrcTable();

// A growable array of pointers kept in memory-manager blocks.
template <typename T>
struct PointerList {
  T** items = nullptr;
  size_t count = 0;
  size_t capacity = 0;

  void Reserve(size_t n) {
    if (n <= capacity) return;
    items = static_cast<T**>(items ? MemRealloc(items, n * sizeof(T*)) : MemAlloc(n * sizeof(T*)));
    capacity = n;
  }
  void Free() {
    MemFree(items);
    items = nullptr;
    count = capacity = 0;
  }
};

// Pool blocks are remembered so that shutdown can return them. The list starts with room
// for 4 and grows by 4 up to 8, by 16 up to 64, then by a quarter.
PointerList<void> poolBlocks;

void RememberBlock(void* block) {
  if (poolBlocks.count == poolBlocks.capacity) {
    size_t cap = poolBlocks.capacity;
    size_t grow = cap == 0 ? 4 : cap <= 8 ? 4 : cap <= 64 ? 16 : cap / 4;
    poolBlocks.Reserve(cap + grow);
  }
  poolBlocks.items[poolBlocks.count++] = block;
}

constexpr size_t kPoolBatch = 128;

template <typename T>
struct Pool {
  T* block = nullptr;
  size_t used = kPoolBatch;

  T* Take() {
    if (used == kPoolBatch) {
      block = static_cast<T*>(MemAllocZero(kPoolBatch * sizeof(T)));
      RememberBlock(block);
      used = 0;
    }
    return &block[used++];
  }
  void Reset() {
    block = nullptr;
    used = kPoolBatch;
  }
};

Pool<ModuleSymbol> namePool;
Pool<Symbol> symbolPool;

PointerList<ModuleSymbol> nameIndex;  // sorted name records
PointerList<Symbol> initList;
PointerList<Symbol> exitList;

constexpr size_t kMaxPrepended = 64;
std::array<const ModuleDescriptor*, kMaxPrepended> prepended{};
size_t prependedCount = 0;
PointerList<const ModuleDescriptor> modules;  // registered, in symbol-area order

// Registration replaces each record's target by its Symbol. The records of linked modules
// live for the whole process, so their original targets are kept here and put back when the
// table is freed: a later start-up in the same process (tests, tools) registers them again.
PointerList<void> linkedTargets;

ModuleSymbol emptyTable[1] = {};

// Compares a NUL-terminated key against a name record over the key's length + 1 bytes.
int CompareName(const char* key, size_t keyLength, const ModuleSymbol* entry) {
  return MemCompare(key, entry->name, keyLength + 1);
}

// Binary search; returns the entry or null and, in *position, where the key keeps the order.
ModuleSymbol* Search(const char* key, size_t keyLength, size_t* position) {
  size_t lo = 0, hi = nameIndex.count;
  while (lo < hi) {
    size_t mid = lo + (hi - lo) / 2;
    int c = CompareName(key, keyLength, nameIndex.items[mid]);
    if (c == 0) {
      if (position) *position = mid;
      return nameIndex.items[mid];
    }
    if (c < 0) hi = mid; else lo = mid + 1;
  }
  if (position) *position = lo;
  return nullptr;
}

void InsertAt(size_t position, ModuleSymbol* record) {
  if (nameIndex.count == nameIndex.capacity) nameIndex.Reserve(nameIndex.capacity + 128);
  MemMove(&nameIndex.items[position + 1], &nameIndex.items[position],
          (nameIndex.count - position) * sizeof(ModuleSymbol*));
  nameIndex.items[position] = record;
  ++nameIndex.count;
  XB_ASSERT(position == 0 || std::strcmp(nameIndex.items[position - 1]->name, record->name) < 0);
  XB_ASSERT(position + 1 == nameIndex.count || std::strcmp(record->name, nameIndex.items[position + 1]->name) < 0);
}

Symbol* NewSymbol(ModuleSymbol* record, NativeFunction function) {
  Symbol* s = symbolPool.Take();
  s->name = record;
  s->function = function;
  s->hash = NameHash(record->name, std::strlen(record->name));
  return s;
}

void Append(PointerList<Symbol>& list, Symbol* s) {
  if (list.count == list.capacity) list.Reserve(list.capacity + 4);
  list.items[list.count++] = s;
}

// Upper-cases up to 58 characters of `text` into `out` (NUL-terminated); returns the length.
size_t CopyName(const char* text, size_t limit, char* out, bool stopAtBlank) {
  size_t n = 0;
  while (n < limit && text[n] && !(stopAtBlank && text[n] == ' ')) {
    char c = text[n];
    out[n] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    ++n;
  }
  out[n] = 0;
  return n;
}

template <typename Visit>
void ForEachLinkedModule(Visit visit) {
  if (__start_xb_modules)
    for (auto* p = __start_xb_modules; p != __stop_xb_modules; ++p) visit(*p);
  if (__start_xb_runtime_modules)
    for (auto* p = __start_xb_runtime_modules; p != __stop_xb_runtime_modules; ++p) visit(*p);
}

template <typename Visit>
void ForEachModule(Visit visit) {
  for (size_t i = 0; i < prependedCount; ++i) visit(prepended[i]);
  ForEachLinkedModule(visit);
}

// Visits the named records of the linked modules in a fixed order.
template <typename Visit>
void ForEachLinkedRecord(Visit visit) {
  ForEachLinkedModule([&](const ModuleDescriptor* m) {
    for (uint32_t slot = 0; slot < m->slots; ++slot)
      if (m->table[slot].name[0]) visit(m->table[slot]);
  });
}

void SaveLinkedTargets() {
  size_t count = 0;
  ForEachLinkedRecord([&](ModuleSymbol&) { ++count; });
  linkedTargets.Reserve(count ? count : 1);
  ForEachLinkedRecord([&](ModuleSymbol& r) { linkedTargets.items[linkedTargets.count++] = r.target.data; });
}

void RestoreLinkedTargets() {
  size_t i = 0;
  ForEachLinkedRecord([&](ModuleSymbol& r) {
    if (i < linkedTargets.count) r.target.data = linkedTargets.items[i++];
  });
  if (linkedTargets.items) linkedTargets.Free();
}

void SetDefinition(Symbol* s, const ModuleDescriptor* module, uint32_t slot, NativeFunction function) {
  s->function = function;
  const uint8_t* pcode = module->pcode ? module->pcode[slot] : nullptr;
  s->pcode = pcode;
  s->pcodeLength = pcode && module->pcodeLength ? module->pcodeLength[slot] : 0;
  s->module = pcode ? module->table : nullptr;
  s->quick = nullptr;
}

}  // namespace

uint32_t NameHash(const char* text, size_t length) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < length; ++i) crc = kCrcTable[(crc ^ static_cast<uint8_t>(text[i])) & 0xFF] ^ (crc >> 8);
  return crc;
}

Symbol* SymbolFind(const char* text) {
  while (*text == ' ' || *text == '\t' || *text == '\n') ++text;
  char key[kMaxNameLength + 1];
  size_t length = CopyName(text, kMaxNameLength, key, true);
  size_t position = 0;
  if (ModuleSymbol* found = Search(key, length, &position)) return found->target.symbol;
  ModuleSymbol* record = namePool.Take();
  std::memcpy(record->name, key, length + 1);
  Symbol* s = NewSymbol(record, nullptr);
  record->target.symbol = s;
  InsertAt(position, record);
  return s;
}

Symbol* SymbolLookup(const char* text) {
  char key[kMaxNameLength + 1];
  size_t length = CopyName(text, kMaxNameLength, key, false);
  ModuleSymbol* found = Search(key, length, nullptr);
  return found ? found->target.symbol : nullptr;
}

Symbol* SymbolLookupTrimmed(const char* text) {
  while (*text == ' ') ++text;
  size_t length = std::strlen(text);
  while (length && text[length - 1] == ' ') --length;
  char trimmed[kMaxNameLength + 1];
  if (length > kMaxNameLength) length = kMaxNameLength;
  std::memcpy(trimmed, text, length);
  trimmed[length] = 0;
  return SymbolLookup(trimmed);
}

void ModulesPrepend(const ModuleDescriptor* module) {
  if (prependedCount == kMaxPrepended) InternalError(5304);
  prepended[prependedCount++] = module;
}

void RegisterModules() {
  size_t nonEmpty = 0;
  ForEachModule([&](const ModuleDescriptor* m) {
    for (uint32_t slot = 0; slot < m->slots; ++slot) nonEmpty += m->table[slot].name[0] != 0;
  });
  nameIndex.Reserve(nonEmpty ? nonEmpty : 1);
  SaveLinkedTargets();

  ForEachModule([&](const ModuleDescriptor* m) {
    if (modules.count == modules.capacity) modules.Reserve(modules.capacity + 16);
    modules.items[modules.count++] = m;
    for (uint32_t slot = 0; slot < m->slots; ++slot) {
      ModuleSymbol& r = m->table[slot];
      if (!r.name[0]) continue;
      NativeFunction target = r.target.function;
      Symbol* s;
      if (r.scope == ScopePublic) {
        size_t length = std::strlen(r.name);
        size_t position = 0;
        ModuleSymbol* existing = Search(r.name, length, &position);
        if (existing) {
          s = existing->target.symbol;
          if (target) SetDefinition(s, m, slot, target);
        } else {
          s = NewSymbol(&r, nullptr);
          SetDefinition(s, m, slot, target);
          InsertAt(position, &r);
        }
      } else {
        s = NewSymbol(&r, nullptr);
        SetDefinition(s, m, slot, target);
        if (r.scope == ScopeInit) Append(initList, s);
        else if (r.scope == ScopeExit) Append(exitList, s);
      }
      r.target.symbol = s;
    }
  });

  static const char* const kAreaLetters = "ABCDEFGHIJK";
  for (int i = 0; i < 11; ++i) {
    const char name[2] = {kAreaLetters[i], 0};
    SymbolFind(name)->area = static_cast<uint16_t>(i + 1);
  }
  SymbolFind("M")->area = kMemvarArea;
}

ModuleSymbol* FirstProcedure() {
  for (size_t i = 0; i < modules.count; ++i) {
    const ModuleDescriptor* m = modules.items[i];
    for (uint32_t slot = 0; slot < m->slots; ++slot)
      if (m->table[slot].name[0]) return &m->table[slot];
  }
  return nullptr;
}

const ModuleDescriptor* ModuleOfTable(const ModuleSymbol* table) {
  for (size_t i = 0; i < modules.count; ++i)
    if (modules.items[i]->table == table) return modules.items[i];
  return nullptr;
}

std::span<const ModuleDescriptor* const> RegisteredModules() { return {modules.items, modules.count}; }

std::span<Symbol* const> InitProcedures() { return {initList.items, initList.count}; }
std::span<Symbol* const> ExitProcedures() { return {exitList.items, exitList.count}; }
void InitProceduresClear() { initList.Free(); }
void ExitProceduresClear() { exitList.Free(); }

void SymbolTableFree() {
  RestoreLinkedTargets();
  for (size_t i = 0; i < poolBlocks.count; ++i) MemFree(poolBlocks.items[i]);
  poolBlocks.Free();
  namePool.Reset();
  symbolPool.Reset();
  nameIndex.Free();
  initList.Free();
  exitList.Free();
  modules.Free();
  prependedCount = 0;
}

size_t SymbolIndexCount() { return nameIndex.count; }
size_t SymbolIndexCapacity() { return nameIndex.capacity; }
const char* SymbolIndexName(size_t i) { return nameIndex.items[i]->name; }

// The table that pcode compiled at run time runs with: it has no records of its own.
ModuleSymbol* GlobalModuleTable() { return emptyTable; }

}  // namespace xb
