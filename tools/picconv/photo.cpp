#include "photo.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "average.h"
#include "chart_out.h"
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

constexpr int kMaxSide = morva::drawing::kMaxPosition + 1;
constexpr int kStatusInterrupted = 130;

void say(const std::string& text) {
    std::fprintf(stderr, "picconv: %s\n", text.c_str());
}

Lab lab_of(const Square& square) {
    return morva::colour::lab_from_linear(square.red, square.green, square.blue);
}

// The chosen colour of each square (-1 for an empty one): the nearest, or
// with dithering the nearest to the square's colour and the error its
// neighbours before it left, in linear light (Floyd and Steinberg's shares
// to the right and the row below).
std::vector<int> colour_squares(const std::vector<Square>& squares, int columns, int rows,
                                const std::vector<Chosen>& chosen, bool dither) {
    std::vector<int> result(squares.size(), -1);
    if (!dither) {
        std::vector<Lab> colours;
        for (const Square& square : squares) {
            if (!square.empty)
                colours.push_back(lab_of(square));
        }
        const std::vector<int> nearest = nearest_chosen(chosen, colours);
        std::size_t next = 0;
        for (std::size_t i = 0; i < squares.size(); ++i) {
            if (!squares[i].empty)
                result[i] = nearest[next++];
        }
        return result;
    }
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
            const std::array<double, 3>& carried = here[static_cast<std::size_t>(x) + 1];
            const double wanted[3] = {std::clamp(squares[i].red + carried[0], 0.0, 1.0),
                                      std::clamp(squares[i].green + carried[1], 0.0, 1.0),
                                      std::clamp(squares[i].blue + carried[2], 0.0, 1.0)};
            const int j = nearest_chosen(
                chosen, morva::colour::lab_from_linear(wanted[0], wanted[1], wanted[2]));
            result[i] = j;
            for (int c = 0; c < 3; ++c) {
                const double error =
                    wanted[c] - linear[static_cast<std::size_t>(j)][static_cast<std::size_t>(c)];
                here[static_cast<std::size_t>(x) + 2][static_cast<std::size_t>(c)] +=
                    error * 7 / 16;
                below[static_cast<std::size_t>(x)][static_cast<std::size_t>(c)] += error * 3 / 16;
                below[static_cast<std::size_t>(x) + 1][static_cast<std::size_t>(c)] +=
                    error * 5 / 16;
                below[static_cast<std::size_t>(x) + 2][static_cast<std::size_t>(c)] +=
                    error * 1 / 16;
            }
        }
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
        if (morva::stop_requested())
            return false;
        const int* row = colour.data() + static_cast<std::size_t>(rows - 1 - y) * columns;
        for (int x = 0; x < columns && ok; ++x) {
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

    std::vector<Lab> colours;
    for (const Square& square : squares) {
        if (!square.empty)
            colours.push_back(lab_of(square));
    }
    const std::vector<Chosen> chosen =
        choose_colours(colours, options.colours, options.threads.empty() ? nullptr : &table);
    colours = {};
    if (stopped())
        return kStatusInterrupted;

    // A chart of another chart program holds every colour chosen.
    if (morva::oxs::is_oxs_name(out)) {
        const std::vector<int> colour =
            colour_squares(squares, size.columns, size.rows, chosen, options.dither);
        squares = {};
        if (stopped())
            return kStatusInterrupted;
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

    std::vector<int> colour =
        colour_squares(squares, size.columns, size.rows, chosen, options.dither);
    squares = {};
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
