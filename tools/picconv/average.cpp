/*
 * Reduces or enlarges an RGBA picture to a grid of mean colours by area weighting. The overlap of
 * squares and pixels is worked out once for the columns and once for the rows, and a pixel's
 * weight in a square is the product of its two shares. Opaque pixels are summed as linear light
 * through a 256-entry table and divided by their own weight alone, so transparent pixels do not
 * darken a square.
 */
#include "average.h"

#include <algorithm>
#include <array>
#include <new>

#include "common/colour.h"

namespace picconv {

namespace {

// The pixels of one side that a square covers, and how much of each.
struct Span {
    int first = 0;                // first pixel
    std::vector<double> weights;  // of pixels first, first + 1, ...
};

std::vector<Span> spans(int pixels, int squares) {
    std::vector<Span> result(static_cast<std::size_t>(squares));
    // May be fractional or below one. With 5 pixels and 2 squares it is 2.5: square 0 gets first 0
    // and weights 1, 1, 0.5; square 1 gets first 2 and weights 0.5, 1, 1.
    const double step = static_cast<double>(pixels) / squares;  // pixels a square
    for (int i = 0; i < squares; ++i) {
        const double from = i * step;
        // The last square ends exactly at the picture's edge, where a rounded product could fall
        // short or overshoot.
        const double to = i + 1 == squares ? pixels : (i + 1) * step;
        Span& span = result[static_cast<std::size_t>(i)];
        span.first = std::min(static_cast<int>(from), pixels - 1);
        for (int p = span.first; p < pixels && p < to; ++p) {
            const double covered = std::min<double>(to, p + 1) - std::max<double>(from, p);
            span.weights.push_back(std::max(covered, 0.0));
        }
        if (span.weights.empty())
            span.weights.push_back(1.0);
    }
    return result;
}

}  // namespace

std::vector<Square> average_squares(const Picture& picture, int columns, int rows) {
    std::vector<Square> squares;
    try {
        squares.resize(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    } catch (const std::bad_alloc&) {
        return {};
    }
    std::array<double, 256> linear{};
    for (int v = 0; v < 256; ++v) linear[v] = morva::colour::linear_from_srgb(v / 255.0);

    const std::vector<Span> across = spans(picture.width, columns);
    const std::vector<Span> down = spans(picture.height, rows);
    for (int row = 0; row < rows; ++row) {
        const Span& vertical = down[static_cast<std::size_t>(row)];
        for (int column = 0; column < columns; ++column) {
            const Span& horizontal = across[static_cast<std::size_t>(column)];
            double sum[3] = {0, 0, 0};
            double opaque = 0, all = 0;
            for (std::size_t j = 0; j < vertical.weights.size(); ++j) {
                const int y = vertical.first + static_cast<int>(j);
                for (std::size_t i = 0; i < horizontal.weights.size(); ++i) {
                    const double weight = vertical.weights[j] * horizontal.weights[i];
                    const std::uint8_t* pixel =
                        picture.pixel(horizontal.first + static_cast<int>(i), y);
                    // Added before the alpha test, so that the total includes the transparent
                    // pixels and the comparison with one half below holds.
                    all += weight;
                    if (pixel[3] < 128)
                        continue;
                    opaque += weight;
                    sum[0] += weight * linear[pixel[0]];
                    sum[1] += weight * linear[pixel[1]];
                    sum[2] += weight * linear[pixel[2]];
                }
            }
            Square& square = squares[static_cast<std::size_t>(row) * columns + column];
            // A square exactly half opaque is filled. The test for more than 0 also keeps the
            // divisions below from dividing by zero.
            square.empty = !(opaque > 0 && opaque >= all / 2);
            if (!square.empty) {
                square.red = sum[0] / opaque;
                square.green = sum[1] / opaque;
                square.blue = sum[2] / opaque;
            }
        }
    }
    return squares;
}

}  // namespace picconv
