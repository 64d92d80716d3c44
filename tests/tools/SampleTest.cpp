// The sample application compiled from source: its two module tables list exactly the names,
// in exactly the order, that its pcode and the run time rely on, and its procedures follow
// the documented sequences (method prologues with their declaration lines, the class function,
// STATICS$, MAIN).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/xbc/Compiler.h"
#include "tools/xbc/Disassembler.h"

namespace xb::xbc::test {
namespace {

// The sample's two source files are compiled from disk with the run time's folder on the include
// path, and the helpers below turn the image into a list of names or the listing of one procedure.
// Tests compare the name tables in full, because pcode refers to symbols by index into them. Long
// procedures are checked only at their start or at a chosen fragment, short ones completely. Each
// test compiles its file anew, so no image is shared. Editing the sample's sources can move the
// line numbers and offsets expected here.
ModuleImage CompileSample(const std::string& file) {
  CompileOptions options;
  options.preprocess.includePaths.push_back(XB_RTL_DIR);  // vgui.ch
  CompileResult r = CompileFile(std::string(XB_SAMPLE_DIR) + "/" + file, options);
  EXPECT_TRUE(r.ok) << r.diagnostics;
  return r.image;
}

// Leaves out the empty record 0, so entry k of the result belongs to record k + 1.
std::vector<std::string> Names(const ModuleImage& image) {
  std::vector<std::string> names;
  for (size_t k = 1; k < image.records.size(); ++k) names.push_back(image.records[k].name);
  return names;
}

// The result points into the image's own vector, so the image must outlive it. A name that is only
// referenced has a record but no procedure, and gives null just as an unknown name does.
const ProcedureCode* Find(const ModuleImage& image, const std::string& name) {
  for (const auto& p : image.procedures)
    if (image.records[p.slot].name == name) return &p;
  return nullptr;
}

std::string Listing(const ModuleImage& image, const std::string& name) {
  const ProcedureCode* p = Find(image, name);
  // A missing procedure comes back as text, so the comparison in the caller fails and prints the
  // name, with no null pointer followed.
  if (!p) return "missing " + name;
  return Disassemble(p->pcode.data(), p->pcode.size(), [&](uint16_t k) { return image.records.at(k).name; });
}

TEST(Sample, MainModuleTable) {
  ModuleImage image = CompileSample("main.prg");
  // A leading underscore marks the symbol sent by an assignment: setting Title sends _TITLE with
  // one argument, while reading Icon sends ICON with none.
  std::vector<std::string> expected = {"MAIN",   "_VGUI",      "APPLICATION", "SCREEN",     "PRINTER",
                                       "FORM1",  "_TITLE",     "_NAME",       "ICON",       "INITIALIZE",
                                       "CREATEFORM", "TFORM1", "RUN"};
  EXPECT_EQ(Names(image), expected);
  // MAIN is the only name with code here; the other twelve are references.
  ASSERT_EQ(image.procedures.size(), 1u);
  EXPECT_EQ(image.records[1].scope, 0);
}

TEST(Sample, MainProcedureSequence) {
  ModuleImage image = CompileSample("main.prg");
  EXPECT_EQ(Listing(image, "MAIN"), R"(     0  LINE 0
     3  LINE 8
     6  WITHOBJ 1
     8  PUSHMEMVAR APPLICATION
    11  WITHOBJ 2
    13  LINE 9
    16  PUSHSYM _TITLE
    19  PUSHWITH
    20  PUSHSTR "MonthCalendar"
    36  SEND 1
    39  POP
    40  LINE 10
    43  PUSHSYM _NAME
    46  PUSHSYM ICON
    49  PUSHWITH
    50  SEND 0
    53  PUSHSTR "TEST"
    60  SEND 1
    63  POP
    64  LINE 11
    67  PUSHSYM INITIALIZE
    70  PUSHWITH
    71  SEND 0
    74  POP
    75  LINE 12
    78  PUSHSYM CREATEFORM
    81  PUSHWITH
    82  PUSHFUNCSYM TFORM1
    85  FUNCTION 0
    88  PUSHMEMVARREF FORM1
    91  SEND 2
    94  POP
    95  LINE 13
    98  PUSHSYM RUN
   101  PUSHWITH
   102  SEND 0
   105  POP
   106  WITHOBJ 0
   108  LINE 16
   111  JUMP 114
   114  ENDPROC
)");
}

TEST(Sample, FormModuleTable) {
  ModuleImage image = CompileSample("tform1.prg");
  std::vector<std::string> expected = {
      "TFORM1", "_VGUI", "APPLICATION", "SCREEN", "PRINTER", "FORM1", "STATICS$", "__CLASSDEF", "TFORM",
      "__CLASSDAT", "__CLASSMET", "TFORM1:CREATE", "TFORM1:CHECKBOX1ONCHANGE", "TFORM1:CHECKBOX2ONCHANGE",
      "TFORM1:CHECKBOX3ONCHANGE", "TFORM1:FORM1ONSHOW", "TFORM1:MONTHCALENDAR1ONCHANGE",
      "TFORM1:SPEEDBUTTON1ONCLICK", "__CLASSOBJ", "CREATE", "_BORDERSTYLE", "SETPOS", "_CLIENTWIDTH",
      "_CLIENTHEIGHT", "_NAME", "ICON", "_POSITION", "_ONSHOW", "FORM1ONSHOW", "_MONTHCALENDAR1",
      "TMONTHCALENDAR", "_DATE", "_ONCHANGE", "MONTHCALENDAR1ONCHANGE", "_CHECKBOX1", "TCHECKBOX", "_CAPTION",
      "CHECKBOX1ONCHANGE", "_CHECKBOX2", "CHECKBOX2ONCHANGE", "_CHECKBOX3", "CHECKBOX3ONCHANGE", "_LABEL1",
      "TLABEL", "_EDIT1", "TEDIT", "SETBOUNDS", "_SPEEDBUTTON1", "TSPEEDBUTTON", "BITMAP", "GLYPH",
      "_MASKCOLOR", "JPEG", "GIF", "_ONCLICK", "SPEEDBUTTON1ONCLICK", "__SETCENTURY", "SET",
      "MONTHCALENDAR1", "EDIT1", "_CHECKED", "CHECKBOX1", "SHOWTODAY", "CHECKBOX2", "SHOWTODAYMARK",
      "CHECKBOX3", "WEEKNUMBERS", "_SHOWTODAY", "CHECKED", "_SHOWTODAYMARK", "_WEEKNUMBERS", "CAPTION", "DATE"};
  // Checks the list above against its known length first, so a name lost while editing it shows up
  // separately from a compiler change.
  ASSERT_EQ(expected.size(), 73u);
  EXPECT_EQ(Names(image), expected);
  // The class function is public, the methods static, STATICS$ an INIT procedure.
  EXPECT_EQ(image.records[1].scope, 0);
  // STATICS$ is the seventh name, and as the list starts at record 1 its record number is also 7.
  EXPECT_EQ(image.records[7].scope, 2);
  // The seven methods take records 12 to 18, in the order their names stand in the list.
  for (size_t k = 12; k <= 18; ++k) EXPECT_EQ(image.records[k].scope, 1) << image.records[k].name;
  // The class function, STATICS$ and the seven methods.
  EXPECT_EQ(image.procedures.size(), 9u);
}

TEST(Sample, MethodProloguesCarryTheirDeclarationLines) {
  ModuleImage image = CompileSample("tform1.prg");
  const std::pair<const char*, int> methods[] = {
      {"TFORM1:CREATE", 27},          {"TFORM1:FORM1ONSHOW", 6},         {"TFORM1:CHECKBOX1ONCHANGE", 21},
      {"TFORM1:CHECKBOX2ONCHANGE", 30}, {"TFORM1:CHECKBOX3ONCHANGE", 39}, {"TFORM1:SPEEDBUTTON1ONCLICK", 48},
      {"TFORM1:MONTHCALENDAR1ONCHANGE", 59}};
  for (const auto& [name, line] : methods) {
    // FRAME 1 2 means one parameter and two extra locals for Self and Super. QSUPER is pushed last
    // and so popped first, into local 3, which leaves Self in local 2. With two parameters they
    // would be locals 3 and 4.
    std::string prologue = "     0  FRAME 1 2\n     3  LINE " + std::to_string(line) +
                           "\n     6  QSELF\n     7  QSUPER\n     8  POPLOCAL 3\n    11  POPLOCAL 2\n";
    // Only the prologue's length is compared, so changes in a method's body do not disturb this
    // test.
    EXPECT_EQ(Listing(image, name).substr(0, prologue.size()), prologue) << name;
  }
}

TEST(Sample, StaticsProcedure) {
  ModuleImage image = CompileSample("tform1.prg");
  // The single static is the slot in which the class function keeps its class. It has no
  // initializer, so nothing follows USESTATICS.
  EXPECT_EQ(Listing(image, "STATICS$"), R"(     0  ONE
     1  ALLOCSTATICS STATICS$
     4  USESTATICS STATICS$
     7  ENDPROC
)");
}

TEST(Sample, ClassFunctionDeclaresTheFormVariableOnFirstCallOnly) {
  ModuleImage image = CompileSample("tform1.prg");
  std::string listing = Listing(image, "TFORM1");
  // The EXACTEQ test jumps past the class creation (and PUBLIC FORM1) to __CLASSOBJ.
  const std::string head = R"(     0  USESTATICS STATICS$
     3  LINE 0
     6  PUSHSTATIC 1
     9  NIL
    10  EXACTEQ
    11  JUMPFALSE 658
    14  PUSHFUNCSYM __CLASSDEF
)";
  // Static 1 is compared with NIL; once it has been filled, JUMPFALSE skips everything up to
  // offset 658.
  EXPECT_EQ(listing.substr(0, head.size()), head);
  // The fragment ends at 658, the target of the jump above, which ties the two checks together:
  // PUBLIC at 655 is the last instruction skipped on later calls.
  EXPECT_NE(listing.find("   649  LINE 20\n   652  PUSHSYM FORM1\n   655  PUBLIC 1\n   658  PUSHFUNCSYM __CLASSOBJ\n"),
            std::string::npos)
      << listing;
}

TEST(Sample, EventBlocksReadSelfAsOuterLocal) {
  ModuleImage image = CompileSample("tform1.prg");
  // The block's body starts at 147 and is 19 bytes long, so it ends at 166. Inside it, outer local
  // 2 is the method's Self and local 1 is the block's own parameter. DETACHLOCALS follows because
  // the block uses a local of the method and may run after Create has returned.
  EXPECT_NE(Listing(image, "TFORM1:CREATE").find(R"(   137  LINE 38
   140  PUSHSYM _ONSHOW
   143  PUSHWITH
   144  PUSHBLOCK 19 (to 166)
   147    FRAME 1 0
   150    LINE 38
   153    PUSHSYM FORM1ONSHOW
   156    PUSHOUTERLOCAL 2
   159    PUSHLOCAL 1
   162    SEND 1
   165    ENDBLOCK
   166  DETACHLOCALS
   167  SEND 1
   170  POP
   171  WITHOBJ 0
)"),
            std::string::npos);
}

}  // namespace
}  // namespace xb::xbc::test
