// C++ output of a compiled module.
#include "tools/xbc/ModuleWriter.h"

#include <cstdio>

namespace xb::xbc {
namespace {

std::string CString(const std::string& s) {
  std::string out = "\"";
  // Unsigned, so that a byte such as 0xE9 formats as \351 and not as a sign-extended int too long
  // for buf.
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F && c != '?') {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      // Exactly three digits, the most an octal escape takes: byte 1 before '7' gives \0017, which
      // still reads as two characters.
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    }
  }
  return out + "\"";
}

}  // namespace

std::string WriteModuleSource(const ModuleImage& image, bool runtime) {
  std::string out;
  out += "// Module " + image.name + ", compiled by xbc from " + image.source + ".\n";
  out += "// Generated file: change the source and rebuild instead of editing it.\n";
  out += "#include <cstdint>\n\n#include \"vm/Execute.h\"\n#include \"vm/Module.h\"\n\nnamespace {\n\n";
  // Declared first because the table takes the stubs' addresses before they are defined.
  for (const auto& proc : image.procedures) out += "void xb_proc_" + std::to_string(proc.slot) + "();\n";
  out += "\n::xb::ModuleSymbol xb_table[] = {\n    {},\n";
  // Starts at 1, as the {} above stands for records[0]; operand k thus indexes xb_table[k].
  for (size_t k = 1; k < image.records.size(); ++k) {
    const ModuleRecord& rec = image.records[k];
    out += "    {" + CString(rec.name) + ", " + std::to_string(rec.scope) + ", {}, {";
    // Named by k, while the stubs are named by slot: a procedure's slot must be the index of its
    // record.
    if (rec.procedure >= 0) out += ".function = &xb_proc_" + std::to_string(k);
    out += "}},\n";
  }
  out += "};\n";
  char buf[16];
  for (const auto& proc : image.procedures) {
    std::string id = std::to_string(proc.slot);
    out += "\n// " + image.records[proc.slot].name + "\nconst uint8_t xb_pcode_" + id + "[] = {";
    for (size_t i = 0; i < proc.pcode.size(); ++i) {
      if (i % 16 == 0) out += "\n   ";
      std::snprintf(buf, sizeof buf, " 0x%02x,", proc.pcode[i]);
      out += buf;
    }
    out += "\n};\nvoid xb_proc_" + id + "() { ::xb::ExecuteProcedure(xb_pcode_" + id + ", xb_table, &xb_proc_" + id +
           "); }\n";
  }
  // Each procedure's pcode and length by slot, so that the run time can run it through a
  // side table and call it without entering the stub.
  std::string pcode = "\nconst uint8_t* const xb_pcode[] = {nullptr", lengths = "const uint32_t xb_pcode_length[] = {0";
  // Must follow the pcode arrays, since sizeof needs their complete types.
  for (size_t k = 1; k < image.records.size(); ++k) {
    const bool isProcedure = image.records[k].procedure >= 0;
    pcode += isProcedure ? ", xb_pcode_" + std::to_string(k) : ", nullptr";
    lengths += isProcedure ? ", sizeof xb_pcode_" + std::to_string(k) : ", 0";
  }
  out += pcode + "};\n" + lengths + "};\n";
  out += "\nconst ::xb::ModuleDescriptor xb_descriptor = {" + CString(image.source) + ", xb_table, " +
         std::to_string(image.records.size()) + ", xb_pcode, xb_pcode_length};\n\n}  // namespace\n\n" +
         (runtime ? "XB_REGISTER_RUNTIME_MODULE" : "XB_REGISTER_MODULE") + "(xb_descriptor);\n";
  return out;
}

}  // namespace xb::xbc
