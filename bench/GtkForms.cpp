// The GTK 3 programs the start-up benchmark times next to ours: the sample program's form (a
// GtkCalendar, three check buttons, a label, an entry and a button, placed as the sample
// places its controls) and a form of 20 controls. Argument: "sample" or "form20".
#include <gtk/gtk.h>

#include <cstring>
#include <string>

namespace {

GtkWidget* Put(GtkWidget* fixed, GtkWidget* w, int x, int y, int width = -1, int height = -1) {
  if (width > 0 || height > 0) gtk_widget_set_size_request(w, width, height);
  gtk_fixed_put(GTK_FIXED(fixed), w, x, y);
  return w;
}

void Sample(GtkWidget* fixed) {
  Put(fixed, gtk_calendar_new(), 8, 40);
  Put(fixed, gtk_check_button_new_with_label("ShowToday"), 260, 40);
  Put(fixed, gtk_check_button_new_with_label("ShowTodayMark"), 260, 72);
  Put(fixed, gtk_check_button_new_with_label("WeekNumbers"), 260, 104);
  Put(fixed, gtk_label_new("Fecha:"), 260, 147);
  GtkWidget* entry = Put(fixed, gtk_entry_new(), 300, 144, 73, 21);
  gtk_entry_set_width_chars(GTK_ENTRY(entry), 8);
  gtk_entry_set_text(GTK_ENTRY(entry), "15/03/2024");
  Put(fixed, gtk_button_new_from_icon_name("view-refresh", GTK_ICON_SIZE_BUTTON), 380, 144, 20, 21);
}

// Five rows of an entry, a check button, a label and a button.
void Form20(GtkWidget* fixed) {
  for (int i = 0; i < 20; ++i) {
    const int x = (i % 4) * 100 + 8, y = (i / 4) * 32 + 8;
    GtkWidget* w = nullptr;
    switch (i % 4) {
      case 0:
        w = gtk_entry_new();
        gtk_entry_set_width_chars(GTK_ENTRY(w), 8);
        gtk_entry_set_text(GTK_ENTRY(w), "Texto");
        break;
      case 1: w = gtk_check_button_new_with_label("Casilla"); break;
      case 2: w = gtk_label_new("Etiqueta"); break;
      default: w = gtk_button_new_with_label("Aceptar"); break;
    }
    Put(fixed, w, x, y);
  }
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  const bool sample = argc < 2 || std::strcmp(argv[1], "form20") != 0;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), sample ? "Fecha seleccionada: 15/03/2024" : "Veinte controles");
  gtk_window_set_default_size(GTK_WINDOW(window), sample ? 429 : 420, sample ? 235 : 180);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
  GtkWidget* fixed = gtk_fixed_new();
  gtk_container_add(GTK_CONTAINER(window), fixed);
  if (sample) Sample(fixed);
  else Form20(fixed);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
