// The walk through a GIF's records that both conversions share: the
// one-square-a-pixel drawing, which lays every image onto the screen, and the
// picture mode, which takes the first image.
#pragma once

#include <gif_lib.h>

#include <functional>
#include <memory>

namespace picconv {

// Closes the GIF when the reading ends, early or not.
struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using GifFile = std::unique_ptr<GifFileType, GifCloser>;

enum class GifStep {
    go_on,       // on to the next record
    read_error,  // the file cannot be read on; gif->Error says why
    stop,        // the caller ended the walk for a reason of its own
};

// Reads the lines of the image whose descriptor was just read, undoing the
// interlace: `line(y)` gives where row y of the image (from its top) goes,
// and is asked in the order the rows come in the file.
bool read_gif_lines(GifFileType* gif, const std::function<GifPixelType*(int y)>& line);

// Steps over the compressed data of an image that is not used.
bool skip_gif_image(GifFileType* gif);

// Reads the records of an open GIF to its end. Each image's descriptor is
// read and handed to `image`, which reads or skips the image's data; each
// extension's code and first block go to `extension`, the rest of it is
// stepped over. Returns go_on at the end of the file, read_error when the
// file cannot be read on, or what `image` returned to end early.
GifStep walk_gif(GifFileType* gif, const std::function<GifStep()>& image,
                 const std::function<void(int code, const GifByteType* block)>& extension);

}  // namespace picconv
