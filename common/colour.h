// Colour science shared by the programs: sRGB and linear light, CIELAB
// (D65) and the CIEDE2000 difference, the 6-bit palette entries of the
// drawing, and the numbering of chosen colours after the standard palette.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace morva::colour {

struct Rgb8 {
    std::uint8_t r, g, b;  // sRGB, 8 bits a channel

    bool operator==(const Rgb8&) const = default;
};

struct Lab {
    double l, a, b;  // CIELAB, white point D65
};

double linear_from_srgb(double v);  // v in 0..1
double srgb_from_linear(double v);  // v in 0..1

Lab lab_from_linear(double r, double g, double b);  // linear-light RGB, 0..1
Lab lab_from_rgb8(Rgb8 c);

// The sRGB colour of `lab`, each channel rounded to 8 bits; a colour
// outside what sRGB shows is brought to its edge channel by channel.
Rgb8 rgb8_from_lab(const Lab& lab);

// How different two colours look: 0 for the same, about 1 for a difference
// one just notices side by side.
double ciede2000(const Lab& x, const Lab& y);

// Palette entries are 0x00BBGGRR with channels of 6 bits, as the drawing's
// header holds them. Each channel is rounded to the nearest step both ways,
// so an entry scaled to 8 bits and back is the same entry.
std::int32_t palette_entry_from_rgb8(Rgb8 c);
Rgb8 rgb8_from_palette_entry(std::int32_t entry);

// The editor's standard 16 colours (black, blue, green, cyan, red, magenta,
// brown, light grey, dark grey, bright blue, ..., bright white). The editor
// draws its panels in these numbers, so a drawing's colour of each number
// should look like the standard one for the panels to stay readable.
extern const std::array<std::int32_t, 16> kStandardPalette;

// The numbers 0..15 to give `colours` (at most 16) so that together they lie
// as close as possible to the standard colours of their numbers: the
// assignment of least total CIEDE2000. result[i] is the number of
// colours[i]; no two are alike.
std::vector<int> numbers_for_standard_palette(const std::vector<Lab>& colours);

}  // namespace morva::colour
