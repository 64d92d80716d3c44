// Pcode listings.
#include "tools/xbc/Disassembler.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "vm/Opcodes.h"

namespace xb::xbc {
namespace {

// Walks a pcode buffer from offset 0, using the operand kind in the opcode table to tell how many
// bytes an instruction takes and how to print them. That length is checked against the buffer
// before the operand is printed, so a cut-off instruction ends the listing with a marker. The
// procedure and module listings build on this walk and take symbol names from the image's records.
uint16_t U16At(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Bytes outside printable ASCII become hex escapes, which keeps an instruction on one line: byte
// 0x0A prints as \x0A.
std::string Quote(const uint8_t* p, size_t n) {
  std::string out = "\"";
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = p[i];
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  return out + "\"";
}

}  // namespace

const char* ScopeName(uint8_t scope) {
  switch (scope) {
    case 0: return "public";
    case 1: return "static";
    case 2: return "init";
    case 4: return "exit";
    default: return "?";
  }
}

std::string Disassemble(const uint8_t* pcode, size_t size, const SymbolNamer& names,
                        const SymbolPointerNamer& pointers) {
  std::string out;
  // Ends of the blocks that enclose pc, innermost last; the depth sets the indent, two spaces a
  // level.
  std::vector<size_t> blockEnds;
  char buf[64];
  for (size_t pc = 0; pc < size;) {
    while (!blockEnds.empty() && pc >= blockEnds.back()) blockEnds.pop_back();
    const uint8_t* p = pcode + pc;
    const OpcodeInfo& info = OpcodeInfoOf(*p);
    std::snprintf(buf, sizeof buf, "%6zu  ", pc);
    out += buf;
    out.append(2 * blockEnds.size(), ' ');
    if (!info.mnemonic) {
      std::snprintf(buf, sizeof buf, "?? 0x%02X (invalid opcode)\n", *p);
      out += buf;
      // An unknown opcode gives no length to skip, so decoding resumes at the very next byte.
      ++pc;
      continue;
    }
    size_t need = 1;
    switch (info.operand) {
      // Opcode, length byte, the text and one more byte that is not listed: a length of 5 makes 8
      // bytes. If the length byte itself lies past the end, 2 is enough to fail the check below.
      case Operand::String: need = pc + 1 < size ? 3u + p[1] : 2; break;
      // Only the opcode and the length word, so that the walk goes on into the body and lists its
      // instructions.
      case Operand::Block: need = 3; break;
      default: need = 1 + OperandLength(p); break;
    }
    if (pc + need > size) {
      out += std::string(info.mnemonic) + " <truncated>\n";
      break;
    }
    out += info.mnemonic;
    // Offsets count from the end of the three-byte instruction: at pc 10 an offset of 7 leads to
    // 20.
    auto jumpTarget = [&](int64_t offset) { return static_cast<int64_t>(pc) + 3 + offset; };
    switch (info.operand) {
      case Operand::None: break;
      case Operand::U8: out += " " + std::to_string(p[1]); break;
      case Operand::U16: out += " " + std::to_string(U16At(p + 1)); break;
      case Operand::I16: out += " " + std::to_string(static_cast<int16_t>(U16At(p + 1))); break;
      case Operand::Sym: out += " " + names(U16At(p + 1)); break;
      case Operand::SymPtr: {
        const void* v = nullptr;
        // The pointer sits right after the opcode and may be unaligned, so its bytes are copied
        // out.
        std::memcpy(&v, p + 1, sizeof v);
        if (pointers) {
          out += " " + pointers(v);
        } else {
          std::snprintf(buf, sizeof buf, " 0x%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(v)));
          out += buf;
        }
        break;
      }
      case Operand::Jump: out += " " + std::to_string(jumpTarget(static_cast<int16_t>(U16At(p + 1)))); break;
      // Read as unsigned, unlike Jump: 0xFFFE is 65534 here but -2 there.
      case Operand::Forward: out += " " + std::to_string(jumpTarget(U16At(p + 1))); break;
      case Operand::String: out += " " + Quote(p + 2, p[1]); break;
      case Operand::Number: {
        double d;
        std::memcpy(&d, p + 3, 8);
        std::snprintf(buf, sizeof buf, " %.*f (%u,%u)", p[2] > 20 ? 20 : p[2], d, p[1], p[2]);
        out += buf;
        break;
      }
      case Operand::Block: {
        uint16_t length = U16At(p + 1);
        size_t end = pc + 3 + length;
        out += " " + std::to_string(length) + " (to " + std::to_string(end) + ")";
        blockEnds.push_back(end > size ? size : end);
        out += "\n";
        pc += 3;
        continue;
      }
      case Operand::Frame: out += " " + std::to_string(p[1]) + " " + std::to_string(p[2]); break;
    }
    out += "\n";
    pc += need;
  }
  return out;
}

std::string ListProcedure(const ModuleImage& image, const ProcedureCode& procedure) {
  const ModuleRecord& rec = image.records[procedure.slot];
  std::string out = rec.name + "  (" + ScopeName(rec.scope) + ")\n";
  out += Disassemble(procedure.pcode.data(), procedure.pcode.size(), [&](uint16_t k) {
    // An operand beyond the table is listed as, say, #70? instead of indexing past the records.
    return k < image.records.size() ? image.records[k].name : "#" + std::to_string(k) + "?";
  });
  return out;
}

std::string ListModule(const ModuleImage& image) {
  std::string out = "MODULE " + image.name + " (" + image.source + ")\n\nNAMES\n";
  char buf[32];
  for (size_t k = 1; k < image.records.size(); ++k) {
    const ModuleRecord& rec = image.records[k];
    std::snprintf(buf, sizeof buf, "%6zu  ", k);
    out += buf + rec.name;
    if (rec.procedure >= 0) out += std::string("  ") + ScopeName(rec.scope) + " procedure";
    out += "\n";
  }
  for (const auto& proc : image.procedures) out += "\n" + ListProcedure(image, proc);
  return out;
}

}  // namespace xb::xbc
