// The picture mode of picconv: a GIF, PNG, JPEG, HEIC or WebP averaged to the chart's
// size, reduced to the colours that look most like it (free ones on the
// palette's 6-bit steps, or threads of a table), numbered after the editor's
// standard palette, and written as a drawing.
#pragma once

#include <string>

namespace picconv {

// Squares along the longer side of a chart when neither -w nor -l is given.
inline constexpr int kDefaultLongerSide = 100;

struct PhotoOptions {
    int columns = 0;      // -w; 0 when not given
    int rows = 0;         // -l; 0 when not given (with -w also 0: kDefaultLongerSide)
    int colours = 16;     // -c
    bool dither = false;  // -f
    int clean = 1;        // --clean: how hard lone stitches are cleaned up, 0 not at all
    std::string threads;  // -t; empty when not given
};

// Exit statuses besides 0 (done) and 1 (arguments, a picture that cannot be
// opened, or the drawing not written).
inline constexpr int kStatusPictureFailure = 255;  // the picture cannot be read
inline constexpr int kStatusNoMemory = 253;

// Converts the picture `in` into the drawing `out`; messages go to the
// standard error stream. Returns the exit status.
int convert_photo(const std::string& in, const std::string& out, const PhotoOptions& options);

}  // namespace picconv
