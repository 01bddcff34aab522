// SPDX-License-Identifier: MIT
// A peer of the start-up benchmark: the program's window made with FLTK 1.3,
// the same ten widgets at the same places with the same texts, colours and
// faces (FLTK draws a face bold or not: URW Bookman bold is its Demi).
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Window.H>

namespace {

constexpr Fl_Font TextFont = FL_FREE_FONT;
constexpr Fl_Font NumberFont = FL_FREE_FONT + 1;
constexpr int TextPixels = 11; // 8.25 points at 96 dots per inch
constexpr int NumberPixels = 32; // 24 points

void label(int x, int y, int w, int h, const char *text, Fl_Color background)
{
    auto *box = new Fl_Box(FL_FLAT_BOX, x, y, w, h, text);
    box->color(background);
    box->labelcolor(FL_BLACK);
    box->labelfont(TextFont);
    box->labelsize(TextPixels);
}

void button(int x, const char *text)
{
    auto *command = new Fl_Button(x, 112, 49, 25, text);
    command->labelfont(TextFont);
    command->labelsize(TextPixels);
}

} // namespace

int main()
{
    Fl::set_font(TextFont, "BNimbus Sans"); // a leading B: the bold face
    Fl::set_font(NumberFont, "BURW Bookman");
    Fl_Window window(320, 313, 384, 142, "6 Numéros sur 49");
    window.color(fl_rgb_color(192, 0, 0));
    label(48, 8, 289, 17, "Statistiques hebdos sur www.fdj.fr", fl_rgb_color(192, 192, 255));
    for (int i = 0; i < 6; ++i) {
        auto *box = new Fl_Input(8 + 64 * i, 32, 49, 49);
        box->color(fl_rgb_color(255, 255, 0));
        box->textfont(NumberFont);
        box->textsize(NumberPixels);
    }
    label(88, 88, 217, 17, "Que la chance soit au rendez-vous", fl_rgb_color(0, 255, 255));
    button(136, "Tirage");
    button(200, "Quitter");
    window.end();
    window.show();
    return Fl::run();
}
