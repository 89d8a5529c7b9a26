// A script for `morva --script` written as the user's actions on the default
// 100 x 200 sheet in its base view: painting squares, picks, confirmations,
// the edit list and the switches.
//
//   Script script;
//   script.paint_row(10, 14, 5).list_area(10, 5, 14, 5).dump("sheet.dump");
//   const auto run = run_morva(script.text());
#pragma once

#include <string>

namespace morva_test {

// The default 100 x 200 sheet in its base view: world x -12..112 across pixels
// 103..636, world y -1..108.375 up pixels 476..24.
inline int pixel_x(double x) {
    return static_cast<int>(533.0 / 124.0 * x + 103 + 12 * 533.0 / 124.0 + 0.5);
}
inline int pixel_y(double y) {
    const double scale = -452.0 / 109.375;
    return static_cast<int>(scale * y + 476 + scale + 0.5);
}

// A script for the editor, written as the user's actions. Squares are named
// by column and row; the pointer goes to a square's lower-left corner, which
// the editor locks onto that square.
class Script {
  public:
    Script() { settle(); }

    // Paints a square in the drawing colour with a click (main loop only).
    Script& paint(int column, int row) { return click(column, row); }
    Script& paint_row(int first, int last, int row) {
        for (int column = first; column <= last; ++column) {
            paint(column, row);
        }
        return *this;
    }
    // A click on a square. A command reads the pointer a few times (until no
    // button is held) before its pick waits for a click: the pointer rests on
    // the square first, so that the click lands in the pick.
    Script& click(int column, int row) { return move(column, row).settle(3).press_here(); }
    Script& move(double column, double row) {
        x_ = pixel_x(column);
        y_ = pixel_y(row);
        return line("move " + position());
    }
    Script& key(const std::string& k) { return line("key " + k); }
    Script& type(const std::string& text) { return line("type " + text); }
    // Left (confirm) or right (abort) click where the pointer is.
    Script& confirm() { return settle(3).press_here(); }
    Script& abort() { return settle(3).line("rclick " + position()); }
    // Lets the editor read its input a few times with nothing changed (the
    // pointer stays where it is, even after pointer keys moved it).
    Script& settle(int reads = 6) {
        for (int i = 0; i < reads; ++i) {
            line("release");
        }
        return *this;
    }
    Script& screenshot(const std::string& name) { return settle().line("screenshot " + name); }
    // Takes the pointer (its image inverts the squares under it) over the menu
    // panel.
    Script& pointer_away() {
        x_ = 50;
        y_ = 300;
        return line("move " + position()).settle();
    }
    Script& dump(const std::string& name) { return settle().line("dump " + name); }

    // From the main menu: the list of the squares of a rectangle.
    Script& list_area(int x0, int y0, int x1, int y1) {
        key("e").key("a").click(x0, y0).move(x1, y1).click(x1, y1);
        return confirm().key("g");  // the click ends the list display
    }
    // From the main menu: the switch with the key in the SWITCH menu.
    Script& toggle(const std::string& k) { return key("s").key(k).key("g"); }
    // From the main menu: colour c chosen with the colour picker, opened with
    // the pointer over the menu panel at (50, 300).
    Script& drawing_colour(int colour) {
        line("move 50 300");
        key("s").key("c");
        // The grid's corner is at (10, 325), colour 4 * column + row.
        const int x = 10 + 20 * (colour / 4) + 10;
        const int y = 325 + 20 * (colour % 4) + 10;
        const std::string place = std::to_string(x) + " " + std::to_string(y);
        line("move " + place).line("move " + place).line("move " + place);
        line("click " + place).line("move 50 300");
        return key("g");
    }

    // A script line as it stands.
    Script& line(const std::string& l) {
        text_ += l + "\n";
        return *this;
    }
    const std::string& text() const { return text_; }

  private:
    Script& press_here() { return line("click " + position()); }
    std::string position() const { return std::to_string(x_) + " " + std::to_string(y_); }

    std::string text_;
    int x_ = 320;
    int y_ = 240;
};

}  // namespace morva_test
