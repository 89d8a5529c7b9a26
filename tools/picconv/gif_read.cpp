// The first frame of a GIF as a picture: its own colour table (else the
// screen's; else each index is a grey level) and its transparent colour.
// The rest of the file is read through so that damage is noticed; damage
// after the first frame is complete keeps the frame, with a warning.
#include <gif_lib.h>

#include <cstring>
#include <vector>

#include "gif_records.h"
#include "picture.h"

namespace picconv {

namespace {

// giflib's read callback: UserData is the FILE given to DGifOpen. At the end of the file the count
// falls short of `wanted`, which giflib takes as a failed read.
int read_from_file(GifFileType* gif, GifByteType* bytes, int wanted) {
    return static_cast<int>(std::fread(bytes, 1, static_cast<std::size_t>(wanted),
                                       static_cast<std::FILE*>(gif->UserData)));
}

std::string reason(const GifFileType* gif) {
    // GifErrorString returns null for a code it doesn't know, and a std::string must not be built
    // from null.
    const char* text = GifErrorString(gif->Error);
    return text != nullptr ? text : "read error";
}

// The first image's colours into the picture: its own colour table, else the
// screen's, else grey levels; `transparent` is the index that lets through.
void store_first_frame(const GifFileType* gif, const std::vector<GifPixelType>& indices,
                       int transparent, Picture& picture) {
    const ColorMapObject* map =
        gif->Image.ColorMap != nullptr ? gif->Image.ColorMap : gif->SColorMap;
    std::uint8_t* out = picture.rgba.get();
    for (const GifPixelType index : indices) {
        std::uint8_t rgb[3] = {index, index, index};  // no map: grey levels
        if (map != nullptr) {
            // An index beyond the table turns black instead of reading past Colors: with 4
            // entries, index 5 gives 0, 0, 0.
            const bool known = index < map->ColorCount;
            rgb[0] = known ? map->Colors[index].Red : 0;
            rgb[1] = known ? map->Colors[index].Green : 0;
            rgb[2] = known ? map->Colors[index].Blue : 0;
        }
        std::memcpy(out, rgb, 3);
        // With `transparent` at -1 no index matches, so every pixel is opaque. A transparent pixel
        // keeps its colour under alpha 0.
        out[3] = index == transparent ? 0 : 255;
        out += 4;
    }
}

}  // namespace

bool read_gif_lines(GifFileType* gif, const std::function<GifPixelType*(int y)>& line) {
    const GifImageDesc& image = gif->Image;
    if (image.Interlace) {
        // The four passes together give each row once. With a height of 10 they bring rows 0 and
        // 8, then 4, then 2 and 6, then 1, 3, 5, 7 and 9.
        static const int kOffsets[] = {0, 4, 2, 1};
        static const int kJumps[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass) {
            for (int y = kOffsets[pass]; y < image.Height; y += kJumps[pass]) {
                if (DGifGetLine(gif, line(y), image.Width) == GIF_ERROR)
                    return false;
            }
        }
        return true;
    }
    for (int y = 0; y < image.Height; ++y) {
        if (DGifGetLine(gif, line(y), image.Width) == GIF_ERROR)
            return false;
    }
    return true;
}

// Follows the chain of data blocks without decompressing them. It has to reach the null block that
// ends the chain, since the next record starts right after it.
bool skip_gif_image(GifFileType* gif) {
    int code_size = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(gif, &code_size, &block) == GIF_ERROR)
        return false;
    while (block != nullptr) {
        if (DGifGetCodeNext(gif, &block) == GIF_ERROR)
            return false;
    }
    return true;
}

GifStep walk_gif(GifFileType* gif, const std::function<GifStep()>& image,
                 const std::function<void(int code, const GifByteType* block)>& extension) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    do {
        if (DGifGetRecordType(gif, &record) == GIF_ERROR)
            return GifStep::read_error;
        if (record == IMAGE_DESC_RECORD_TYPE) {
            // Fills gif->Image, which the callback relies on. The callback must then use up the
            // image's data before it returns go_on, or the next record type would be read from the
            // middle of that data.
            if (DGifGetImageDesc(gif) == GIF_ERROR)
                return GifStep::read_error;
            if (const GifStep step = image(); step != GifStep::go_on)
                return step;
        } else if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
                return GifStep::read_error;
            // `block` is null for an extension without data, and otherwise points into giflib's
            // own buffer, which the next read overwrites; a callback that needs the bytes later
            // must copy them.
            extension(code, block);
            while (block != nullptr) {
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
                    return GifStep::read_error;
            }
        }
    } while (record != TERMINATE_RECORD_TYPE);
    return GifStep::go_on;
}

bool read_gif_first_frame(std::FILE* file, const std::string& name, Picture& picture,
                          std::string& error, std::string& warning) {
    int open_error = 0;
    GifFile gif(DGifOpen(file, read_from_file, &open_error));
    // Without a GifFileType there is no gif->Error to ask, so the reason comes from `open_error`.
    if (!gif) {
        const char* text = GifErrorString(open_error);
        error = name + ": " + (text != nullptr ? text : "cannot be read");
        return false;
    }
    int transparent = -1;  // of the first image, from its graphics control block
    bool have_frame = false;
    const auto image = [&] {
        // Later images are stepped over, not decoded, but a read error among them still reaches
        // the caller as a warning.
        if (have_frame)
            return skip_gif_image(gif.get()) ? GifStep::go_on : GifStep::read_error;
        const GifImageDesc& desc = gif->Image;
        // `stop` rather than read_error, so that the message from the allocation isn't replaced by
        // giflib's.
        if (!allocate_pixels(picture, desc.Width, desc.Height, name, error))
            return GifStep::stop;
        const std::size_t width = static_cast<std::size_t>(desc.Width);
        std::vector<GifPixelType> indices(width * desc.Height, 0);
        if (!read_gif_lines(gif.get(), [&](int y) { return indices.data() + y * width; }))
            return GifStep::read_error;
        // Reached only once all lines are in, so `have_frame` stands for a complete first frame,
        // never a partly read one.
        store_first_frame(gif.get(), indices, transparent, picture);
        have_frame = true;
        return GifStep::go_on;
    };
    const auto extension = [&](int code, const GifByteType* block) {
        // block[0] is the block's length, and the data follows from block[1]: the flags there, the
        // transparent index in block[4]. A block of 4, 1, 0, 0, 7 makes index 7 transparent; with
        // the flag's lowest bit clear, an earlier index is forgotten.
        if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4 && !have_frame)
            transparent = (block[1] & 0x01) != 0 ? block[4] : -1;
    };
    switch (walk_gif(gif.get(), image, extension)) {
        case GifStep::stop:
            return false;
        case GifStep::read_error:
            if (!have_frame) {
                error = name + ": " + reason(gif.get());
                // The pixels were allocated before the lines were read, so a failed frame would
                // otherwise leave its buffer with the caller.
                picture = Picture();
                return false;
            }
            warning = name + ": " + reason(gif.get()) + " after the first picture; that is used";
            return true;
        case GifStep::go_on:
            break;
    }
    // A GIF that reads cleanly to its terminator but holds only extensions, or nothing, ends up
    // here.
    if (!have_frame) {
        error = name + ": the GIF holds no picture";
        return false;
    }
    return true;
}

}  // namespace picconv
