#include "photo.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "average.h"
#include "chart_out.h"
#include "clean.h"
#include "common/colour.h"
#include "common/drawing_file.h"
#include "common/oxs.h"
#include "common/stop_request.h"
#include "common/threads.h"
#include "picture.h"
#include "quantize.h"

namespace picconv {

namespace {

using morva::colour::Lab;

// Positions count from 0, so a side holds one square more than the highest position.
constexpr int kMaxSide = morva::drawing::kMaxPosition + 1;
constexpr int kStatusInterrupted = 130;

void say(const std::string& text) {
    std::fprintf(stderr, "picconv: %s\n", text.c_str());
}

// Callers leave out empty squares first: their components are still 0 and would count as black.
Lab lab_of(const Square& square) {
    return morva::colour::lab_from_linear(square.red, square.green, square.blue);
}

// Dithering: each square takes the chosen colour nearest to its own colour
// and the error its neighbours before it left (Floyd and Steinberg's shares
// to the right and the row below, in linear light). Three things keep it
// from scattering specks: only part of the error is passed on, and no more
// than a little of it in any channel; a colour that looks far more unlike
// the square itself than its nearest colour is never taken (unless no colour
// comes near it); and a colour unlike both the square to the left and the
// one above is weighed as worse, since it would stand alone.
constexpr double kDiffused = 0.75;     // share of the error passed on
constexpr double kMostCarried = 0.08;  // error a square may carry in a channel, linear light
constexpr double kMostFarther = 8;     // CIEDE2000 a colour may lie beyond the nearest
constexpr double kLoneWeight = 1.5;    // CIEDE2000 added for a colour that would stand alone
// A square whose nearest colour lies farther than this (CIEDE2000), as a
// grey between a black and a white thread, is a mixture: it carries the
// whole error and may take any colour.
constexpr double kPoorMatch = 12;

std::vector<int> dither_squares(const std::vector<Square>& squares, const std::vector<Lab>& lab,
                                int columns, int rows, const std::vector<Chosen>& chosen) {
    std::vector<int> result(squares.size(), -1);
    std::vector<std::array<double, 3>> linear;
    for (const Chosen& c : chosen) {
        linear.push_back({morva::colour::linear_from_srgb(c.rgb.r / 255.0),
                          morva::colour::linear_from_srgb(c.rgb.g / 255.0),
                          morva::colour::linear_from_srgb(c.rgb.b / 255.0)});
    }
    // Errors carried to this row and the next.
    std::vector<std::array<double, 3>> here(static_cast<std::size_t>(columns) + 2, {0, 0, 0});
    std::vector<std::array<double, 3>> below = here;
    for (int y = 0; y < rows; ++y) {
        std::swap(here, below);
        std::fill(below.begin(), below.end(), std::array<double, 3>{0, 0, 0});
        for (int x = 0; x < columns; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * columns + x;
            if (squares[i].empty)
                continue;
            const Lab& own_lab = lab[i];
            std::vector<double> from_own(chosen.size());
            double nearest = std::numeric_limits<double>::max();
            for (std::size_t j = 0; j < chosen.size(); ++j) {
                from_own[j] = morva::colour::ciede2000(own_lab, chosen[j].lab);
                nearest = std::min(nearest, from_own[j]);
            }
            // Where no colour comes near the square, only a mixture shows it.
            const bool mixture = nearest > kPoorMatch;
            const double most_carried = mixture ? 1.0 : kMostCarried;
            const double diffused = mixture ? 1.0 : kDiffused;
            const std::array<double, 3>& carried = here[static_cast<std::size_t>(x) + 1];
            const double own[3] = {squares[i].red, squares[i].green, squares[i].blue};
            double wanted[3];
            for (std::size_t c = 0; c < 3; ++c)
                wanted[c] = std::clamp(own[c] + std::clamp(carried[c], -most_carried, most_carried),
                                       0.0, 1.0);
            const Lab wanted_lab = morva::colour::lab_from_linear(wanted[0], wanted[1], wanted[2]);
            const int left = x > 0 ? result[i - 1] : -1;
            const int above = y > 0 ? result[i - static_cast<std::size_t>(columns)] : -1;
            int best = 0;
            double best_cost = std::numeric_limits<double>::max();
            for (std::size_t j = 0; j < chosen.size(); ++j) {
                if (!mixture && from_own[j] > nearest + kMostFarther)
                    continue;
                const int c = static_cast<int>(j);
                const bool alone = (left >= 0 || above >= 0) && c != left && c != above;
                const double cost =
                    morva::colour::ciede2000(wanted_lab, chosen[j].lab) + (alone ? kLoneWeight : 0);
                if (cost < best_cost)
                    best_cost = cost, best = c;
            }
            result[i] = best;
            for (std::size_t c = 0; c < 3; ++c) {
                const double error =
                    (wanted[c] - linear[static_cast<std::size_t>(best)][c]) * diffused;
                here[static_cast<std::size_t>(x) + 2][c] += error * 7 / 16;
                below[static_cast<std::size_t>(x)][c] += error * 3 / 16;
                below[static_cast<std::size_t>(x) + 1][c] += error * 5 / 16;
                below[static_cast<std::size_t>(x) + 2][c] += error * 1 / 16;
            }
        }
    }
    return result;
}

// How much each square that holds a colour counts in the choice of
// colours: more for a square that stands out from the squares around it
// (its CIELAB distance from their mean) the nearer it lies to the middle of
// the picture, a little above its centre, where a portrait's eyes and mouth
// are. Without it a face at
// 80 squares across becomes one flat skin tone, its few dark and light
// squares taken by the colours of the large areas.
constexpr double kStandOutWeight = 8;  // the most a square counts beyond 1
constexpr double kStandOut = 15;       // CIELAB distance that counts fully
constexpr double kMiddle = 0.22;       // spread of the middle, a share of the sides
constexpr double kMiddleRow = 0.4;     // the middle's height from the top: a portrait's face

std::vector<double> standing_out(const std::vector<Square>& squares, const std::vector<Lab>& lab,
                                 int columns, int rows) {
    std::vector<double> weights;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * columns + x;
            if (squares[i].empty)
                continue;
            // The mean of the squares within two of it.
            Lab mean{0, 0, 0};
            int n = 0;
            for (int v = std::max(y - 2, 0); v <= std::min(y + 2, rows - 1); ++v) {
                for (int u = std::max(x - 2, 0); u <= std::min(x + 2, columns - 1); ++u) {
                    const std::size_t k = static_cast<std::size_t>(v) * columns + u;
                    if (squares[k].empty)
                        continue;
                    mean.l += lab[k].l, mean.a += lab[k].a, mean.b += lab[k].b;
                    ++n;
                }
            }
            const double dl = lab[i].l - mean.l / n, da = lab[i].a - mean.a / n,
                         db = lab[i].b - mean.b / n;
            const double stands = std::min(std::sqrt(dl * dl + da * da + db * db) / kStandOut, 1.0);
            const double dx = (x + 0.5) / columns - 0.5, dy = (y + 0.5) / rows - kMiddleRow;
            const double near_middle = std::exp(-(dx * dx + dy * dy) / (2 * kMiddle * kMiddle));
            weights.push_back(1 + kStandOutWeight * stands * stands * near_middle);
        }
    }
    return weights;
}

// The chosen colour of each square (-1 for an empty one): the nearest, or
// dithered.
std::vector<int> colour_squares(const std::vector<Square>& squares, const std::vector<Lab>& lab,
                                const std::vector<Lab>& colours, int columns, int rows,
                                const std::vector<Chosen>& chosen, bool dither) {
    if (dither)
        return dither_squares(squares, lab, columns, rows, chosen);
    std::vector<int> result(squares.size(), -1);
    const std::vector<int> nearest = nearest_chosen(chosen, colours);
    std::size_t next = 0;
    for (std::size_t i = 0; i < squares.size(); ++i) {
        if (!squares[i].empty)
            result[i] = nearest[next++];
    }
    return result;
}

bool write_drawing(const std::string& out, const morva::drawing::Header& header,
                   const std::vector<int>& colour, int columns, int rows) {
    morva::drawing::Writer writer;
    if (!writer.open(out)) {
        say(out + ": " + std::strerror(errno));
        return false;
    }
    bool ok = writer.write_header(header);
    // The picture's top row is the drawing's highest.
    for (int y = 0; y < rows && ok; ++y) {
        // Returns without a message; convert_photo asks again and reports the interruption.
        if (morva::stop_requested())
            return false;
        // With 3 rows, drawing row 0 is read from picture row 2.
        const int* row = colour.data() + static_cast<std::size_t>(rows - 1 - y) * columns;
        for (int x = 0; x < columns && ok; ++x) {
            // Empty squares get no record. The narrowing of x and y relies on convert_photo having
            // refused charts with a side above kMaxSide.
            if (row[x] >= 0) {
                ok = writer.write_record(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                                         static_cast<std::uint8_t>(row[x]));
            }
        }
    }
    // A drawing not written whole is taken away (the writer's destructor).
    if (!ok || !writer.close()) {
        say(out + ": cannot be written: " + std::strerror(errno));
        return false;
    }
    return true;
}

}  // namespace

int convert_photo(const std::string& in, const std::string& out, const PhotoOptions& options) {
    // An interrupt or a termination request stops the work at its next
    // step, and a drawing half written is taken away.
    morva::catch_stop_requests();
    const auto stopped = [] {
        const bool stop = morva::stop_requested();
        if (stop)
            say("interrupted: no drawing written");
        return stop;
    };
    morva::threads::Table table;
    if (!options.threads.empty()) {
        std::string error;
        if (!morva::threads::table_from_option(options.threads, table, error)) {
            say(error);
            return 1;
        }
        if (table.threads.empty()) {
            say(options.threads + ": the table holds no threads");
            return 1;
        }
    }

    const bool size_given = options.columns > 0 || options.rows > 0;
    const ChartSize asked{options.columns, options.rows, size_given ? 0 : kDefaultLongerSide};
    Picture picture;
    std::string error, warning;
    if (!can_open(in, error)) {
        say(error);
        return 1;
    }
    if (!read_picture(in, asked, picture, error, warning)) {
        say(error);
        return kStatusPictureFailure;
    }
    if (!warning.empty())
        say("warning: " + warning);
    if (stopped())
        return kStatusInterrupted;

    const ChartSize size = chart_size(picture.full_width, picture.full_height, asked);
    if (size.columns > kMaxSide || size.rows > kMaxSide) {
        say("a chart of " + std::to_string(size.columns) + " x " + std::to_string(size.rows) +
            " squares is larger than a drawing can hold (" + std::to_string(kMaxSide) + " x " +
            std::to_string(kMaxSide) + ")");
        return 1;
    }
    if (!size_given) {
        say(in + ": " + std::to_string(size.columns) + " x " + std::to_string(size.rows) +
            " squares (-w or -l for another size)");
    }
    std::vector<Square> squares = average_squares(picture, size.columns, size.rows);
    picture = Picture();
    if (stopped())
        return kStatusInterrupted;
    if (squares.empty()) {
        say("not enough memory for a chart of " + std::to_string(size.columns) + " x " +
            std::to_string(size.rows) + " squares");
        return kStatusNoMemory;
    }

    // Each square's own colour (black for an empty one), and those of the
    // squares that hold one, in order.
    std::vector<Lab> lab(squares.size(), Lab{0, 0, 0});
    std::vector<Lab> colours;
    for (std::size_t i = 0; i < squares.size(); ++i) {
        if (!squares[i].empty) {
            lab[i] = lab_of(squares[i]);
            colours.push_back(lab[i]);
        }
    }
    const morva::threads::Table* thread_table = options.threads.empty() ? nullptr : &table;

    std::vector<Chosen> chosen =
        choose_colours(colours, options.colours, thread_table,
                       standing_out(squares, lab, size.columns, size.rows));

    if (stopped())
        return kStatusInterrupted;
    std::vector<int> colour =
        colour_squares(squares, lab, colours, size.columns, size.rows, chosen, options.dither);
    colours = {};
    if (options.clean > 0)
        clean_up(lab, size.columns, size.rows, options.clean, chosen, colour);
    lab = {};
    squares = {};
    if (stopped())
        return kStatusInterrupted;

    // A chart of another chart program holds every colour chosen.
    if (morva::oxs::is_oxs_name(out)) {
        if (!write_chart(in, out, chosen, options.threads.empty() ? nullptr : &table, colour,
                         size.columns, size.rows))
            return stopped() ? kStatusInterrupted : 1;
        return 0;
    }

    std::vector<Lab> chosen_lab;
    for (const Chosen& c : chosen) chosen_lab.push_back(c.lab);
    const std::vector<int> numbers = morva::colour::numbers_for_standard_palette(chosen_lab);

    // The numbers no colour takes keep the standard colours, which the
    // editor's panels are drawn in.
    morva::drawing::Header header = morva::drawing::tool_default_header();
    for (int i = 0; i < morva::drawing::kColourCount; ++i)
        header.palette[i] = morva::colour::kStandardPalette[static_cast<std::size_t>(i)];
    for (std::size_t j = 0; j < chosen.size(); ++j) {
        const int number = numbers[j];
        header.palette[number] = morva::colour::palette_entry_from_rgb8(chosen[j].rgb);
        if (chosen[j].thread != nullptr)
            morva::drawing::set_name(header, number,
                                     morva::threads::label(table, *chosen[j].thread));
    }
    header.columns = size.columns;
    header.rows = size.rows;
    for (int& c : colour) {
        if (c >= 0)
            c = numbers[static_cast<std::size_t>(c)];
    }
    if (stopped())
        return kStatusInterrupted;
    if (!write_drawing(out, header, colour, size.columns, size.rows))
        return stopped() ? kStatusInterrupted : 1;
    return 0;
}

}  // namespace picconv
