// SPDX-License-Identifier: MIT
// A peer of the start-up benchmark: the program's window made with GTK 3, the
// same ten widgets at the same places with the same texts, colours and faces,
// given as GTK gives them: in a style sheet.
#include <gtk/gtk.h>

namespace {

// The selectors starting with # match the names that label() sets. The zero heights and paddings
// keep the theme's own from making entries and buttons taller than place() asks.
const char Style[] = R"(
window { background-color: #c00000; }
label, button { font: bold 8.25pt "Nimbus Sans"; }
#Label2 { background-color: #c0c0ff; }
#Label1 { background-color: #00ffff; color: #000000; }
entry { font: 600 24pt "URW Bookman"; background: #ffff00; min-height: 0; padding: 0; }
button { min-height: 0; padding: 0; }
)";

// The size request is only a minimum: a widget whose content needs more grows beyond it.
void place(GtkWidget *fixed, GtkWidget *widget, int x, int y, int width, int height)
{
    gtk_widget_set_size_request(widget, width, height);
    gtk_fixed_put(GTK_FIXED(fixed), widget, x, y);
}

GtkWidget *label(const char *name, const char *text)
{
    GtkWidget *widget = gtk_label_new(text);
    gtk_widget_set_name(widget, name);
    return widget;
}

} // namespace

int main(int argc, char *argv[])
{
    gtk_init(&argc, &argv);
    GtkCssProvider *style = gtk_css_provider_new();
    gtk_css_provider_load_from_data(style, Style, -1, nullptr);
    // Needs the default screen, so it comes after gtk_init(); at application priority these rules
    // win over the theme's.
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(style),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);

    GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "6 Numéros sur 49");
    // A window that cannot be resized takes its size from its content, here the 384 by 142 asked
    // for `fixed`.
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    gtk_window_move(GTK_WINDOW(window), 320, 313);
    GtkWidget *fixed = gtk_fixed_new();
    gtk_widget_set_size_request(fixed, 384, 142);
    gtk_container_add(GTK_CONTAINER(window), fixed);
    place(fixed, label("Label2", "Statistiques hebdos sur www.fdj.fr"), 48, 8, 289, 17);
    // Boxes stand 64 pixels apart: the last, i = 5, starts at 328 and ends at 377, inside the 384.
    for (int i = 0; i < 6; ++i) {
        GtkWidget *box = gtk_entry_new();
        // An entry left at its default width asks for much more than 49 pixels.
        gtk_entry_set_width_chars(GTK_ENTRY(box), 2);
        gtk_entry_set_alignment(GTK_ENTRY(box), 0.5);
        place(fixed, box, 8 + 64 * i, 32, 49, 49);
    }
    place(fixed, label("Label1", "Que la chance soit au rendez-vous"), 88, 88, 217, 17);
    place(fixed, gtk_button_new_with_label("Tirage"), 136, 112, 49, 25);
    place(fixed, gtk_button_new_with_label("Quitter"), 200, 112, 49, 25);
    // Without this, closing the window would leave gtk_main() running and the process alive.
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
