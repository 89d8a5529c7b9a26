// The first frame of a GIF as a picture: its own colour table (else the
// screen's; else each index is a grey level) and its transparent colour.
// The rest of the file is read through so that damage is noticed; damage
// after the first frame is complete keeps the frame, with a warning.
#include <gif_lib.h>

#include <cstring>
#include <vector>

#include "picture.h"

namespace picconv {

namespace {

// The read callback of giflib: UserData is the FILE handed to DGifOpen. A count below the wanted
// one tells the library that the data ended or could not be read.
int read_from_file(GifFileType* gif, GifByteType* bytes, int wanted) {
    return static_cast<int>(std::fread(bytes, 1, static_cast<std::size_t>(wanted),
                                       static_cast<std::FILE*>(gif->UserData)));
}

// Closes the handle on every return path. As the handle was opened through a callback, giflib does
// not own the FILE, which stays open for the caller. The colour maps are freed with the handle, so
// pointers to them must not outlive it.
struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

std::string reason(const GifFileType* gif) {
    // Null for a code giflib does not know, and a std::string must not be built from null.
    const char* text = GifErrorString(gif->Error);
    return text != nullptr ? text : "read error";
}

// The image's pixel indices, rows from the top (undoing the interlace).
bool read_indices(GifFileType* gif, std::vector<GifPixelType>& indices) {
    const GifImageDesc& image = gif->Image;
    const std::size_t width = static_cast<std::size_t>(image.Width);
    indices.assign(width * image.Height, 0);
    if (image.Interlace) {
        // Rows arrive in four passes, and each is written straight to its final place. For a
        // height of 10 the passes bring rows 0 and 8, then 4, then 2 and 6, then 1, 3, 5, 7 and 9.
        static const int kOffsets[] = {0, 4, 2, 1};
        static const int kJumps[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass) {
            for (int y = kOffsets[pass]; y < image.Height; y += kJumps[pass]) {
                if (DGifGetLine(gif, indices.data() + y * width, image.Width) == GIF_ERROR)
                    return false;
            }
        }
        return true;
    }
    for (int y = 0; y < image.Height; ++y) {
        if (DGifGetLine(gif, indices.data() + y * width, image.Width) == GIF_ERROR)
            return false;
    }
    return true;
}

// Steps over the compressed data of an image that is not used.
bool skip_image(GifFileType* gif) {
    int code_size = 0;
    GifByteType* block = nullptr;
    // The blocks are taken raw, without decompressing them. A null block marks the end of the
    // image; stopping sooner would leave the next record to be read from the middle of this data.
    if (DGifGetCode(gif, &code_size, &block) == GIF_ERROR)
        return false;
    while (block != nullptr) {
        if (DGifGetCodeNext(gif, &block) == GIF_ERROR)
            return false;
    }
    return true;
}

}  // namespace

bool read_gif_first_frame(std::FILE* file, const std::string& name, Picture& picture,
                          std::string& error, std::string& warning) {
    int open_error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(file, read_from_file, &open_error));
    if (!gif) {
        const char* text = GifErrorString(open_error);
        error = name + ": " + (text != nullptr ? text : "cannot be read");
        return false;
    }
    // The value -1 means none: indices are unsigned bytes, so it never equals one.
    int transparent = -1;  // of the next image, from its graphics control block
    bool have_frame = false;
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    do {
        bool ok = DGifGetRecordType(gif.get(), &record) != GIF_ERROR;
        if (ok && record == IMAGE_DESC_RECORD_TYPE) {
            ok = DGifGetImageDesc(gif.get()) != GIF_ERROR;
            if (ok && have_frame) {
                ok = skip_image(gif.get());
            } else if (ok) {
                const GifImageDesc& image = gif->Image;
                // The picture takes the size of the frame itself, not that of the screen; the
                // frame's offset on the screen is not used.
                if (!allocate_pixels(picture, image.Width, image.Height, name, error))
                    return false;
                std::vector<GifPixelType> indices;
                ok = read_indices(gif.get(), indices);
                if (ok) {
                    const ColorMapObject* map =
                        image.ColorMap != nullptr ? image.ColorMap : gif->SColorMap;
                    std::uint8_t* out = picture.rgba.get();
                    for (const GifPixelType index : indices) {
                        std::uint8_t rgb[3] = {index, index, index};  // no map: grey levels
                        if (map != nullptr) {
                            // An index past the end of the map becomes black instead of reading
                            // beyond the table.
                            const bool known = index < map->ColorCount;
                            rgb[0] = known ? map->Colors[index].Red : 0;
                            rgb[1] = known ? map->Colors[index].Green : 0;
                            rgb[2] = known ? map->Colors[index].Blue : 0;
                        }
                        std::memcpy(out, rgb, 3);
                        out[3] = index == transparent ? 0 : 255;
                        out += 4;
                    }
                    have_frame = true;
                }
            }
        } else if (ok && record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            ok = DGifGetExtension(gif.get(), &code, &block) != GIF_ERROR;
            // The first byte is the block's length. Bit 0 of byte 1 tells whether byte 4 holds a
            // transparent index, so a later control block without that bit resets it to -1. Once
            // the frame is read, control blocks no longer matter.
            if (ok && code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4 &&
                !have_frame) {
                transparent = (block[1] & 0x01) != 0 ? block[4] : -1;
            }
            // The remaining sub-blocks must be read up to the null one, or the next record type
            // would be taken from extension data.
            while (ok && block != nullptr)
                ok = DGifGetExtensionNext(gif.get(), &block) != GIF_ERROR;
        }
        // Failures of giflib calls in this pass all end here. Before the frame is complete the
        // half-filled picture is dropped and the call fails; afterwards the frame stands and only
        // a warning is set.
        if (!ok) {
            if (!have_frame) {
                error = name + ": " + reason(gif.get());
                picture = Picture();
                return false;
            }
            warning = name + ": " + reason(gif.get()) + " after the first picture; that is used";
            return true;
        }
    } while (record != TERMINATE_RECORD_TYPE);
    // Reached when the file ends properly but held only extensions.
    if (!have_frame) {
        error = name + ": the GIF holds no picture";
        return false;
    }
    return true;
}

}  // namespace picconv
