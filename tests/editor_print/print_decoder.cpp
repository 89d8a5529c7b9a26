/*
 * Walks the bytes of a print once from front to back and rebuilds the dots, graphics and text
 * lines they would put on paper. There is one reader for each printer family; its run() dispatches
 * on control bytes, and the handlers take their operands through the same index `at`, so each must
 * leave it just past what it consumed. A problem sets result.error, which ends the loop; what was
 * decoded up to then is still returned.
 */
#include "print_decoder.h"

#include <cctype>
#include <cstdlib>

namespace print_test {

namespace {

constexpr char ESC = 27;

// Dot-matrix: the head moves in 1/120 inch across (a character of the
// default pitch is 12, a single-density column 2, a double-density one 1) and
// the paper in 1/72 inch. ESC "2" puts the spacing of the last ESC "A" in force.
struct DotMatrix {
    // Held by reference, so the string must outlive the reader.
    const std::string& bytes;
    std::size_t at = 0;
    Decoded result{};
    // x counts 1/120 inch and is halved for columns; y counts pins and runs on across form feeds.
    int x = 0, y = 0;
    int pending_spacing = 12, spacing = 12;
    std::string line{};

    // The cast keeps bytes from 128 up positive, so -1 can only mean the end of the input.
    int next() { return at < bytes.size() ? static_cast<unsigned char>(bytes[at++]) : -1; }

    void end_line() {
        result.lines.push_back(line);
        line.clear();
    }

    void bit_image(bool doubled) {
        int low = next(), high = next();
        if (low < 0 || high < 0) {
            result.error = "bit image without a count";
            return;
        }
        // The low byte comes first: 44 then 1 is 44 + 256 = 300 data bytes.
        int count = low + 256 * high;
        // Checked before the loop, which indexes the bytes directly; with the even count required
        // below, bytes[at + 1] stays in range too.
        if (at + count > bytes.size()) {
            result.error = "bit image cut short";
            return;
        }
        if (doubled && count % 2 != 0) {
            result.error = "double-density image of an odd count";
            return;
        }
        // After ten characters of margin x is 120, so the image starts at column 60. 120
        // double-density bytes then make 60 columns, the same as 60 single-density ones.
        Graphic graphic{x / 2, y, doubled ? count / 2 : count, 8, doubled};
        for (int k = 0; k < graphic.width; ++k) {
            unsigned char column = static_cast<unsigned char>(bytes[at]);
            if (doubled && bytes[at + 1] != bytes[at]) {
                result.error = "double-density column not sent twice";
                return;
            }
            at += doubled ? 2 : 1;
            for (int pin = 0; pin < 8; ++pin) {
                // The top bit is the top pin: 0x80 lands at y, 0x01 at y + 7.
                if (column & (0x80 >> pin))
                    result.dots.insert({graphic.x + k, y + pin});
            }
        }
        x += 2 * graphic.width;
        result.graphics.push_back(graphic);
    }

    void run() {
        for (int byte = next(); byte >= 0 && result.error.empty(); byte = next()) {
            if (byte == ESC) {
                int command = next();
                if (command == 'K' || command == 'L') {
                    bit_image(command == 'L');
                } else if (command == 'A') {
                    pending_spacing = next();
                } else if (command == '2') {
                    spacing = pending_spacing;
                } else {
                    result.error = "unknown command ESC " + std::to_string(command);
                }
            } else if (byte == '\r') {
                x = 0;
            } else if (byte == '\n') {
                // A line feed leaves x alone; the carriage return is what brings the head back to
                // the left.
                y += spacing;
                end_line();
            } else if (byte == 12) {
                ++result.form_feeds;
                // The number of graphics so far is the index of the next one: a feed after three
                // graphics stores 3.
                result.feed_before.push_back(result.graphics.size());
            } else if (byte >= 32 && byte < 127) {
                line += static_cast<char>(byte);
                x += 12;
            } else {
                result.error = "unknown byte " + std::to_string(byte);
            }
        }
        // Text not closed by a line feed still counts as a line.
        if (!line.empty())
            end_line();
    }
};

// Laser: PCL commands ESC, a parameterised character, a group character, then
// values each ended by a parameter character (upper case ends the command).
// The picture counts raster dots from the left edge and raster rows from the
// top; a line feed moves down a sixth of an inch.
struct Laser {
    const std::string& bytes;
    std::size_t at = 0;
    Decoded result{};
    int resolution = 75;
    int cursor_x = 0;     // PCL units, 1/300 inch
    int raster_left = 0;  // in dots
    // In raster rows at the current resolution, so a row's height on paper depends on it.
    int y = 0;
    bool raster = false;
    std::string line{};

    void command() {
        if (at + 2 > bytes.size()) {
            result.error = "command cut short";
            return;
        }
        const char kind = bytes[at++];
        const char group = bytes[at++];
        // One escape can carry several values for the same kind and group: in "&l6d66P" the
        // lower-case d passes 6 as "&ld" and goes on, then P passes 66 as "&lp" and ends the
        // command.
        for (;;) {
            std::size_t start = at;
            while (at < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[at])) ||
                                         bytes[at] == '-' || bytes[at] == '+' || bytes[at] == '.'))
                ++at;
            if (at >= bytes.size()) {
                result.error = "command without its parameter";
                return;
            }
            // A parameter with no digits before it gets the value 0, and a fraction is dropped.
            const int value = std::atoi(bytes.substr(start, at - start).c_str());
            const char parameter = bytes[at++];
            // `at` is already past the parameter here, because "*bw" reads its raster data from
            // that point. Lower-casing lets one name match both the continuing and the ending
            // form.
            parameter_done(kind, group, static_cast<char>(std::tolower(parameter)), value);
            if (!result.error.empty() || std::isupper(static_cast<unsigned char>(parameter)))
                return;
        }
    }

    void parameter_done(char kind, char group, char parameter, int value) {
        const std::string name = std::string(1, kind) + group + parameter;
        if (name == "*px") {
            cursor_x = value;
        } else if (name == "*tr") {
            if (value != 75 && value != 150)
                result.error = "resolution " + std::to_string(value);
            resolution = value;
        } else if (name == "*ra") {
            raster = true;
            // Fixed when the raster starts, so position and resolution must be set before it: 600
            // units are dot 150 at 75 dpi and dot 300 at 150.
            raster_left = cursor_x * resolution / 300;
            // Rows start from 0 instead of the default 8, and raster_row counts them up.
            result.graphics.push_back({raster_left, y, 0, 0, resolution == 150});
        } else if (name == "*rb") {
            raster = false;
        } else if (name == "*bw") {
            raster_row(value);
        } else if (name == "&kg" || name == "&lp" || name == "&lo" || name == "&ld" ||
                   name == "&ks" || name == "&ll") {
            // page set-up: no dots
        } else {
            result.error = "unknown command " + name;
        }
    }

    void raster_row(int count) {
        if (!raster || result.graphics.empty()) {
            result.error = "raster data outside raster graphics";
            return;
        }
        if (at + count > bytes.size()) {
            result.error = "raster row cut short";
            return;
        }
        Graphic& graphic = result.graphics.back();
        // Eight dots a byte, so 61 bytes give 488; if rows differ in length, the last one sets the
        // width.
        graphic.width = 8 * count;
        ++graphic.rows;
        for (int j = 0; j < count; ++j) {
            unsigned char byte = static_cast<unsigned char>(bytes[at++]);
            for (int m = 0; m < 8; ++m) {
                if (byte & (0x80 >> m))
                    result.dots.insert({raster_left + 8 * j + m, y});
            }
        }
        // Each row moves down by one, even one without set bits, so blank rows keep the picture's
        // height.
        ++y;
    }

    void run() {
        while (at < bytes.size() && result.error.empty()) {
            const unsigned char byte = static_cast<unsigned char>(bytes[at++]);
            if (byte == ESC) {
                command();
            } else if (byte == '\r') {
                cursor_x = 0;
                // Here the carriage return closes the text line, empty or not, while the line feed
                // only moves down; in the dot-matrix reader it is the other way round.
                result.lines.push_back(line);
                line.clear();
            } else if (byte == '\n') {
                // Whole rows only: 12 at 75 dpi (75 / 6 cut down) and 25 at 150.
                y += resolution / 6;
            } else if (byte == 12) {
                // A new page: raster graphics end, the cursor is at the left.
                raster = false;
                cursor_x = 0;
                ++result.form_feeds;
                result.feed_before.push_back(result.graphics.size());
            } else if (byte >= 32 && byte < 127) {
                line += static_cast<char>(byte);
                cursor_x += 25;  // 12 characters an inch
            } else {
                result.error = "unknown byte " + std::to_string(byte);
            }
        }
        if (!line.empty())
            result.lines.push_back(line);
    }
};

}  // namespace

// The family is not detected, so the caller must pick the right function: PCL set-up such as ESC
// "&" stops this one with "unknown command ESC 38".
Decoded decode_dot_matrix(const std::string& bytes) {
    DotMatrix reader{bytes};
    reader.run();
    return reader.result;
}

Decoded decode_laser(const std::string& bytes) {
    Laser reader{bytes};
    reader.run();
    return reader.result;
}

}  // namespace print_test
