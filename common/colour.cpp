/*
 * Converts colours between sRGB, linear light, CIELAB and 6-bit palette entries, and measures how
 * far apart two CIELAB colours look. An 8-bit colour is first made linear, then turned into XYZ
 * relative to the white point and companded; the way back undoes these steps in reverse order. The
 * numbering of colours builds on all of this: it takes each standard entry to CIELAB, fills a
 * table of differences and searches it for the cheapest assignment. The functions keep no state
 * between calls.
 */
#include "common/colour.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace morva::colour {

namespace {

constexpr double kPi = 3.14159265358979323846;

double radians(double degrees) {
    return degrees * kPi / 180.0;
}
double degrees(double radians) {
    return radians * 180.0 / kPi;
}

// The CIELAB companding of a ratio to the white point.
double lab_f(double t) {
    // Near black a straight line replaces the cube root, whose slope grows without bound towards
    // 0. The two meet at t = delta cubed, where both give 6/29.
    constexpr double delta = 6.0 / 29.0;
    if (t > delta * delta * delta) {
        return std::cbrt(t);
    }
    return t / (3.0 * delta * delta) + 4.0 / 29.0;
}

}  // namespace

double linear_from_srgb(double v) {
    // The straight part near black; the power curve takes over above it. srgb_from_linear()
    // switches at the matching linear value, so the two functions undo each other.
    if (v <= 0.04045) {
        return v / 12.92;
    }
    return std::pow((v + 0.055) / 1.055, 2.4);
}

double srgb_from_linear(double v) {
    if (v <= 0.0031308) {
        return v * 12.92;
    }
    return 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
}

Lab lab_from_linear(double r, double g, double b) {
    // sRGB primaries to XYZ, then relative to the D65 white.
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    // Each row of the matrix adds up to the white point, so r = g = b = 1 gives x, y and z of
    // about 1, and with them l = 100 and a = b = 0.
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    const double fx = lab_f(x);
    const double fy = lab_f(y);
    const double fz = lab_f(z);
    return Lab{116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

Lab lab_from_rgb8(Rgb8 c) {
    return lab_from_linear(linear_from_srgb(c.r / 255.0), linear_from_srgb(c.g / 255.0),
                           linear_from_srgb(c.b / 255.0));
}

Rgb8 rgb8_from_lab(const Lab& lab) {
    constexpr double delta = 6.0 / 29.0;
    // Here t is already companded, so the switch between curve and line is at delta itself, where
    // lab_f() compares with its cube.
    auto inverse_f = [](double t) {
        return t > delta ? t * t * t : 3.0 * delta * delta * (t - 4.0 / 29.0);
    };
    const double fy = (lab.l + 16.0) / 116.0;
    const double x = 0.95047 * inverse_f(fy + lab.a / 500.0);
    const double y = inverse_f(fy);
    const double z = 1.08883 * inverse_f(fy - lab.b / 200.0);
    const double linear[3] = {3.2404542 * x - 1.5371385 * y - 0.4985314 * z,
                              -0.9692660 * x + 1.8760108 * y + 0.0415560 * z,
                              0.0556434 * x - 0.2040259 * y + 1.0572252 * z};
    std::uint8_t channel[3];
    for (int i = 0; i < 3; ++i) {
        // A colour outside sRGB gives linear values below 0 or above 1, which are cut off here.
        // The second clamp takes up rounding in the power curve, so that the cast stays within
        // 0..255.
        const double v = srgb_from_linear(std::clamp(linear[i], 0.0, 1.0));
        channel[i] = static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
    }
    return Rgb8{channel[0], channel[1], channel[2]};
}

double ciede2000(const Lab& x, const Lab& y) {
    const double c1 = std::hypot(x.a, x.b);
    const double c2 = std::hypot(y.a, y.b);
    const double c_mean = (c1 + c2) / 2.0;
    const double c7 = std::pow(c_mean, 7.0);
    // Stretches the a axis for colours near grey: with no chroma g is 0.5 and a grows by half,
    // while for strong colours g nears 0 and a stays as it is.
    const double g = 0.5 * (1.0 - std::sqrt(c7 / (c7 + std::pow(25.0, 7.0))));
    const double a1 = (1.0 + g) * x.a;
    const double a2 = (1.0 + g) * y.a;
    const double c1p = std::hypot(a1, x.b);
    const double c2p = std::hypot(a2, y.b);
    auto hue = [](double b, double a) {
        // Grey has no hue. The 0 given for it matters below, where the mean hue is a plain sum
        // when one colour is grey.
        if (a == 0.0 && b == 0.0) {
            return 0.0;
        }
        double h = degrees(std::atan2(b, a));
        return h < 0.0 ? h + 360.0 : h;
    };
    const double h1p = hue(x.b, a1);
    const double h2p = hue(y.b, a2);

    const double dl = y.l - x.l;
    const double dc = c2p - c1p;
    double dh = 0.0;
    if (c1p * c2p != 0.0) {
        dh = h2p - h1p;
        // Takes the shorter way round the hue circle: from 350 to 10 degrees the difference is
        // -340, which becomes 20.
        if (dh > 180.0) {
            dh -= 360.0;
        } else if (dh < -180.0) {
            dh += 360.0;
        }
    }
    const double dhh = 2.0 * std::sqrt(c1p * c2p) * std::sin(radians(dh / 2.0));

    const double l_mean = (x.l + y.l) / 2.0;
    const double cp_mean = (c1p + c2p) / 2.0;
    double h_mean = h1p + h2p;
    // With a grey among the two, the sum is left undivided and so is the other colour's hue.
    // Otherwise the mean lies on the shorter arc: 350 and 10 degrees are more than 180 apart and
    // add up to 360, so the mean is 0 and not 180.
    if (c1p * c2p != 0.0) {
        if (std::fabs(h1p - h2p) <= 180.0) {
            h_mean /= 2.0;
        } else if (h1p + h2p < 360.0) {
            h_mean = (h_mean + 360.0) / 2.0;
        } else {
            h_mean = (h_mean - 360.0) / 2.0;
        }
    }
    const double t = 1.0 - 0.17 * std::cos(radians(h_mean - 30.0)) +
                     0.24 * std::cos(radians(2.0 * h_mean)) +
                     0.32 * std::cos(radians(3.0 * h_mean + 6.0)) -
                     0.20 * std::cos(radians(4.0 * h_mean - 63.0));
    const double d_theta = 30.0 * std::exp(-std::pow((h_mean - 275.0) / 25.0, 2.0));
    const double cp7 = std::pow(cp_mean, 7.0);
    const double rc = 2.0 * std::sqrt(cp7 / (cp7 + std::pow(25.0, 7.0)));
    const double l50 = (l_mean - 50.0) * (l_mean - 50.0);
    const double sl = 1.0 + 0.015 * l50 / std::sqrt(20.0 + l50);
    const double sc = 1.0 + 0.045 * cp_mean;
    const double sh = 1.0 + 0.015 * cp_mean * t;
    // Couples the chroma and hue differences, with noticeable weight only for strong colours whose
    // mean hue is near 275 degrees, where d_theta peaks.
    const double rt = -std::sin(radians(2.0 * d_theta)) * rc;
    const double tl = dl / sl;
    const double tc = dc / sc;
    const double th = dhh / sh;
    return std::sqrt(tl * tl + tc * tc + th * th + rt * tc * th);
}

std::int32_t palette_entry_from_rgb8(Rgb8 c) {
    // Adding about half the divisor makes the integer division round to the nearest step: 128
    // becomes 8191 / 255 = 32, which the function below turns into 8191 / 63 = 130, and 130 comes
    // back as 32.
    auto six = [](std::uint8_t v) { return (v * 63 + 127) / 255; };
    return static_cast<std::int32_t>(six(c.r) | (six(c.g) << 8) | (six(c.b) << 16));
}

Rgb8 rgb8_from_palette_entry(std::int32_t entry) {
    auto eight = [](int v) { return static_cast<std::uint8_t>((v * 255 + 31) / 63); };
    return Rgb8{eight(entry & 0x3F), eight((entry >> 8) & 0x3F), eight((entry >> 16) & 0x3F)};
}

const std::array<std::int32_t, 16> kStandardPalette = {
    0x000000, 0x2A0000, 0x002A00, 0x2A2A00, 0x00002A, 0x2A002A, 0x00152A, 0x2A2A2A,
    0x151515, 0x3F1515, 0x153F15, 0x3F3F15, 0x15153F, 0x3F153F, 0x153F3F, 0x3F3F3F};

std::vector<int> numbers_for_standard_palette(const std::vector<Lab>& colours) {
    const std::size_t count = colours.size();
    // No two colours may share a number, so a longer list has no answer.
    if (count > kStandardPalette.size()) {
        throw std::invalid_argument("more than 16 colours to number");
    }
    std::vector<std::array<double, 16>> cost(count);
    for (int number = 0; number < 16; ++number) {
        const Lab standard = lab_from_rgb8(rgb8_from_palette_entry(kStandardPalette[number]));
        for (std::size_t colour = 0; colour < count; ++colour) {
            cost[colour][number] = ciede2000(colours[colour], standard);
        }
    }
    // best[mask] is the least total for giving colours 0 .. popcount(mask)-1
    // the numbers in mask; an exact search over the 65 536 sets of numbers.
    constexpr std::size_t kSets = 1u << 16;
    std::vector<double> best(kSets, std::numeric_limits<double>::infinity());
    std::vector<std::int8_t> last(kSets, -1);
    best[0] = 0.0;
    // Adding a number always makes the mask larger, so going upwards every best[mask] is final by
    // the time it is extended.
    for (std::size_t mask = 0; mask < kSets; ++mask) {
        if (best[mask] == std::numeric_limits<double>::infinity()) {
            continue;
        }
        // Colours are numbered in order, so the size of the set tells whose turn it is: mask 0b101
        // has numbers 0 and 2 given out, and colour 2 comes next. Which of the earlier colours got
        // which number no longer matters for the rest.
        const auto colour = static_cast<std::size_t>(__builtin_popcount(mask));
        if (colour >= count) {
            continue;
        }
        for (int number = 0; number < 16; ++number) {
            if (mask & (1u << number)) {
                continue;
            }
            const std::size_t next = mask | (1u << number);
            const double total = best[mask] + cost[colour][number];
            if (total < best[next]) {
                best[next] = total;
                last[next] = static_cast<std::int8_t>(number);
            }
        }
    }
    std::size_t finish = 0;
    double least = std::numeric_limits<double>::infinity();
    // With fewer than 16 colours many sets are complete, and the cheapest is taken. Without
    // colours this is the empty set, and the result is empty.
    for (std::size_t mask = 0; mask < kSets; ++mask) {
        if (static_cast<std::size_t>(__builtin_popcount(mask)) == count && best[mask] < least) {
            least = best[mask];
            finish = mask;
        }
    }
    std::vector<int> numbers(count);
    // Traces the choice back from the last colour: last[finish] is the number it got, and taking
    // that out leaves the set in which the colour before it was placed.
    for (std::size_t colour = count; colour-- > 0;) {
        const int number = last[finish];
        numbers[colour] = number;
        finish &= ~(1u << number);
    }
    return numbers;
}

}  // namespace morva::colour
