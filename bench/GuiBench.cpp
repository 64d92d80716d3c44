// The component library against GTK 3 in the same run: creating and destroying 10,000 push
// buttons on a shown form, and repainting a form of 200 controls (edits, check boxes, labels,
// buttons) into memory. Both sides run on the same private Xvfb display (GTK needs one); our
// repaint is also timed on the headless backend, which draws the same pixels without a
// display. Prints milliseconds per run and the ratio ours / GTK (below 1: we are faster).
//
//   build/bench/gui_bench [--quick] [--controls N]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "gui/forms/Application.h"
#include "gui/forms/Form.h"
#include "gui/forms/Screen.h"
#include "lang/Runtime.h"
#include "tests/win/XvfbServer.h"
#include "tools/xbc/Compiler.h"
#include "tools/xbrun/MemoryModule.h"
#include "vm/Calls.h"
#include "vm/Memvar.h"
#include "vm/Native.h"
#include "vm/Startup.h"
#include "vm/SymbolTable.h"
#include "win/Headless.h"
#include "win/Paint.h"
#include "win/Platform.h"

// GTK after our headers: its TRUE and FALSE macros must not meet them.
#include <gtk/gtk.h>

namespace {

using Clock = std::chrono::steady_clock;

// Returns the average per repetition: 50 frames taking 200 ms in all give 4.
double Milliseconds(const std::function<void()>& work, int repeat = 1) {
  const auto start = Clock::now();
  for (int i = 0; i < repeat; ++i) work();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / repeat;
}

// The best of a few runs (the machine is shared).
double Best(const std::function<double()>& run, int runs) {
  // Starts above any real time so that the first run replaces it. The minimum is kept because
  // other load on the machine only makes a run slower.
  double best = 1e300;
  for (int i = 0; i < runs; ++i) best = std::min(best, run());
  return best;
}

// Reads the bytes unchanged; a file that can't be opened gives an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The program our side runs, compiled when the benchmark starts. oForm is PUBLIC so that the later
// procedures and FormWindow can reach the form. Positions, captions and order are repeated by hand
// in the GTK functions below, so a change here needs the same change there. The last control, i =
// 199, lands at 724, 574, inside the 820 by 640 form.
constexpr const char* kProgram = R"(
#include "vgui.ch"
MEMVAR oForm

PROCEDURE Main
RETURN

PROCEDURE MakeForm
   PUBLIC oForm
   oForm := TForm():Create(Application)
   oForm:SetBounds(0, 0, 820, 640)
   oForm:Show()
RETURN

PROCEDURE CreateDestroy(n)
   LOCAL i, a := Array(n)
   FOR i := 1 TO n
      a[i] := TButton():Create(oForm)
      a[i]:SetBounds((i % 40) * 20, (Int(i / 40) % 30) * 20, 18, 18)
   NEXT
   FOR i := n TO 1 STEP -1
      a[i]:Destroy()
   NEXT
RETURN

// 200 controls in a grid of 10 columns: an edit, a check box, a label and a button in turn.
PROCEDURE Populate
   LOCAL i, o, x, y
   FOR i := 0 TO 199
      x := (i % 10) * 80 + 4
      y := Int(i / 10) * 30 + 4
      DO CASE
      CASE i % 4 == 0
         o := TEdit():Create(oForm)
         o:SetBounds(x, y, 74, 21)
         o:Caption := "Texto " + LTrim(Str(i))
      CASE i % 4 == 1
         o := TCheckBox():Create(oForm)
         o:SetPos(x, y)
         o:Caption := "Casilla"
         o:Checked := i % 8 == 1
      CASE i % 4 == 2
         o := TLabel():Create(oForm)
         o:SetPos(x, y)
         o:Caption := "Etiqueta"
      OTHERWISE
         o := TButton():Create(oForm)
         o:SetBounds(x, y, 74, 24)
         o:Caption := "Botón"
      ENDCASE
   NEXT
RETURN
)";

// Our run time over the benchmark's program and the library's module.
class RunTime {
 public:
  // The backend is selected before anything can create a window, and both modules are registered
  // before the machine starts. The init procedures come last because they need a running machine.
  explicit RunTime(win::BackendKind backend) {
    win::SelectBackend(backend);
    const std::string rtl = XB_RTL_DIR;
    // The compiler gets the header's text under the name the program includes.
    Add(xb::xbc::CompileText("bench.prg", kProgram, {{"vgui.ch", ReadFile(rtl + "/vgui.ch")}}));
    Add(xb::xbc::CompileText("vgui.prg", ReadFile(rtl + "/vgui.prg")));
    xb::VmStartup();
    xb::LangStartup();
    xb::RunInitProcedures(0, nullptr);
  }
  // The application and screen objects are destroyed while the run time is still up; then the
  // layers stop in the reverse of their starting order. modules_ is a member, so the compiled
  // modules are freed only after this body has finished.
  ~RunTime() {
    if (xb::gui::TApplication* app = xb::gui::Application()) xb::gui::DestroyNative(app);
    if (xb::gui::TScreen* screen = xb::gui::Screen()) xb::gui::DestroyNative(screen);
    xb::LangShutdown();
    xb::VmShutdown();
    win::ShutdownPlatform();
  }
  // Pushes the symbol, a NIL in the place of the receiver, then the argument, and passes DoProc
  // the argument count. A negative argument means none, so negative numbers can't be passed.
  // Callers give names in upper case.
  void Call(const char* name, int argument = -1) {
    xb::PushSymbol(xb::SymbolFind(name));
    xb::PushNil();
    if (argument >= 0) xb::PushLong(argument);
    xb::DoProc(argument >= 0 ? 1 : 0);
  }
  // Follows the public variable to its object, then to the native form behind it and its window.
  // The casts check nothing, so MAKEFORM must have run first.
  win::HWND FormWindow() {
    xb::Symbol* s = xb::SymbolFind("OFORM");
    const xb::Item& form = *xb::MemvarSlot(s->memvar);
    return static_cast<xb::gui::TForm*>(static_cast<xb::gui::TObject*>(form.value.box->native))->handle;
  }

 private:
  void Add(const xb::xbc::CompileResult& r) {
    if (!r.ok) {
      std::fputs(r.diagnostics.c_str(), stderr);
      std::exit(1);
    }
    // Each module has its own allocation, so its address stays the same when the vector grows.
    modules_.push_back(std::make_unique<xb::MemoryModule>(r.image));
    xb::ModulesPrepend(modules_.back()->Descriptor());
  }
  std::vector<std::unique_ptr<xb::MemoryModule>> modules_;
};

void Pump() { win::headless::ProcessMessages(); }

// Every run gets a fresh run time. Compiling, starting and showing the form happen before the
// clock starts, and rt is torn down after the result has been taken.
double OursCreateDestroy(int n) {
  RunTime rt(win::BackendKind::Automatic);
  rt.Call("MAKEFORM");
  Pump();
  return Milliseconds([&] {
    rt.Call("CREATEDESTROY", n);
    Pump();
  });
}

double OursRepaint(win::BackendKind backend, int frames) {
  RunTime rt(backend);
  rt.Call("MAKEFORM");
  rt.Call("POPULATE");
  Pump();
  const win::HWND form = rt.FormWindow();
  // RDW_ALLCHILDREN includes the 200 controls and RDW_UPDATENOW paints before the call returns, so
  // each repetition is one complete frame and not just a queued request.
  return Milliseconds(
      [&] { win::RedrawWindow(form, nullptr, win::HRGN{}, win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW); },
      frames);
}

void GtkPump() {
  while (gtk_events_pending()) gtk_main_iteration();
}

double GtkCreateDestroy(int n) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 820, 640);
  GtkWidget* fixed = gtk_fixed_new();
  gtk_container_add(GTK_CONTAINER(window), fixed);
  gtk_widget_show_all(window);
  // Handles the events from showing the window now, so they aren't charged to the timed part.
  GtkPump();
  std::vector<GtkWidget*> buttons(n);
  const double ms = Milliseconds([&] {
    for (int i = 0; i < n; ++i) {
      buttons[i] = gtk_button_new();
      gtk_widget_set_size_request(buttons[i], 18, 18);
      // i + 1 matches the other program's loop, which counts from 1: the first button goes to 20,
      // 0 and the fortieth to 0, 20.
      gtk_fixed_put(GTK_FIXED(fixed), buttons[i], ((i + 1) % 40) * 20, (((i + 1) / 40) % 30) * 20);
      // The earlier gtk_widget_show_all covered only the widgets existing then; new ones start
      // hidden.
      gtk_widget_show(buttons[i]);
    }
    // Last created goes first, the same order as in CreateDestroy.
    for (int i = n - 1; i >= 0; --i) gtk_widget_destroy(buttons[i]);
    GtkPump();
  });
  gtk_widget_destroy(window);
  GtkPump();
  return ms;
}

double GtkRepaint(int frames) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 820, 640);
  GtkWidget* fixed = gtk_fixed_new();
  gtk_container_add(GTK_CONTAINER(window), fixed);
  for (int i = 0; i < 200; ++i) {
    // The same grid as Populate: i = 57 goes to 7 * 80 + 4 = 564 and 5 * 30 + 4 = 154.
    const int x = (i % 10) * 80 + 4, y = (i / 10) * 30 + 4;
    GtkWidget* w = nullptr;
    switch (i % 4) {
      case 0:
        w = gtk_entry_new();
        gtk_entry_set_text(GTK_ENTRY(w), ("Texto " + std::to_string(i)).c_str());
        gtk_entry_set_width_chars(GTK_ENTRY(w), 6);
        break;
      case 1:
        w = gtk_check_button_new_with_label("Casilla");
        // Ticks every second check box: 1, 9 and 17 are on, 5 and 13 off.
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w), i % 8 == 1);
        break;
      case 2: w = gtk_label_new("Etiqueta"); break;
      default: w = gtk_button_new_with_label("Botón"); break;
    }
    gtk_fixed_put(GTK_FIXED(fixed), w, x, y);
  }
  gtk_widget_show_all(window);
  GtkPump();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 820, 640);
  cairo_t* cr = cairo_create(surface);
  // Draws the window and its children straight into the image before returning, with no expose
  // events involved, so each repetition is a full frame.
  const double ms = Milliseconds([&] { gtk_widget_draw(window, cr); }, frames);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  gtk_widget_destroy(window);
  GtkPump();
  return ms;
}

void Row(const char* what, double ours, double theirs) {
  std::printf("%-52s %10.2f ms %10.2f ms   ratio %.2f\n", what, ours, theirs, ours / theirs);
}

}  // namespace

int main(int argc, char** argv) {
  bool quick = false;
  int controls = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) quick = true;
    else if (std::strcmp(argv[i], "--controls") == 0 && i + 1 < argc) controls = std::atoi(argv[++i]);
  }
  // Zero, a negative number or text that isn't a number falls back to the default. The count
  // affects only the button test; the repaint form has a fixed 200 controls.
  if (controls <= 0) controls = quick ? 500 : 10000;
  const int frames = quick ? 3 : 50, runs = quick ? 1 : 3;
  // Declared in main so that the display lasts through all the measurements.
  wintest::XvfbServer server;
  const std::string xvfb = wintest::XvfbServer::findBinary();
  // An empty name covers both a missing Xvfb binary and a server that didn't start.
  const std::string display = xvfb.empty() ? "" : server.start(xvfb, "1280x1024x24");
  if (display.empty()) {
    std::fputs("gui_bench: Xvfb is needed (GTK needs a display)\n", stderr);
    return 1;
  }
  // Must come before gtk_init, which connects to the display named here, and before the first
  // Automatic run, which is meant to share it.
  setenv("DISPLAY", display.c_str(), 1);
  unsetenv("XB_HEADLESS");
  gtk_init(&argc, &argv);

  std::printf("%-52s %13s %13s\n", "", "ours", "GTK 3");
  const double gtkCreate = Best([&] { return GtkCreateDestroy(controls); }, runs);
  const double ourCreate = Best([&] { return OursCreateDestroy(controls); }, runs);
  Row(("create and destroy " + std::to_string(controls) + " buttons (Xvfb)").c_str(), ourCreate, gtkCreate);
  const double gtkPaint = Best([&] { return GtkRepaint(frames); }, runs);
  const double ourPaint = Best([&] { return OursRepaint(win::BackendKind::Headless, frames); }, runs);
  // Both of our repaint figures are compared with the one GTK time, since GTK draws into memory in
  // either case.
  const double ourPaintX = Best([&] { return OursRepaint(win::BackendKind::Automatic, frames); }, runs);
  Row("repaint a form of 200 controls (headless / into memory)", ourPaint, gtkPaint);
  Row("repaint a form of 200 controls (Xvfb / into memory)", ourPaintX, gtkPaint);
  return 0;
}
