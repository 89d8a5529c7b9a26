// Small PNG, JPEG and HEIC files written by the tests themselves, each colour
// type, bit depth and layout chosen exactly, from an RGBA picture.
#pragma once

// jpeglib.h needs size_t and FILE declared before it.
// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#include <libheif/heif.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace picture_files {

// Builds a picture in memory as rows of RGBA pixels and writes it to disk through libpng, libjpeg
// or libheif, so that a reader can be given files of an exactly known make. A caller fills an
// Image and passes it to one of the writers, which share nothing but that picture. Each writer
// keeps what its format can carry: the JPEG and HEIC ones drop the alpha, and grey output takes
// the red channel alone. The HEIC writer reports failure by its result, while the other two return
// nothing.
struct Rgba {
    // The default alpha makes a colour written as three numbers, such as {255, 0, 0}, opaque.
    std::uint8_t r, g, b, a = 255;
};

struct Image {
    int width = 0, height = 0;
    // Holds width * height entries; pixel (x, y) is at y * width + x, so in a picture 4 wide (1,
    // 2) is entry 9.
    std::vector<Rgba> pixels;  // rows from the top
    Image(int w, int h, Rgba fill = {0, 0, 0}) : width(w), height(h), pixels(w * h, fill) {}
    // The bounds check covers the final index alone, so x must stay below width: with width 4, (4,
    // 0) is entry 4, the first pixel of row 1.
    Rgba& at(int x, int y) { return pixels.at(static_cast<std::size_t>(y) * width + x); }
    // Fills the rectangle x0..x1-1, y0..y1-1.
    void fill(int x0, int y0, int x1, int y1, Rgba c) {
        // The far edges are left out, so fill(1, 1, 3, 2, c) colours (1, 1) and (2, 1), and equal
        // edges colour nothing.
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) at(x, y) = c;
    }
};

// PNG_COLOR_TYPE_GRAY (the red channel), GRAY_ALPHA, RGB, RGB_ALPHA or
// PALETTE (with a transparency chunk), 8 or 16 bits (8 for a palette).
inline void write_png(const std::string& path, Image image, int colour_type, int depth,
                      bool interlaced) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // With no handlers given and no setjmp made here, an error inside libpng ends the program
    // instead of returning.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, image.width, image.height, depth, colour_type,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Maps a packed RGBA value to its palette position; the rows below look their pixels up in it,
    // so it has to outlive the block that fills it.
    std::map<std::uint32_t, int> index;  // palette colours
    if (colour_type == PNG_COLOR_TYPE_PALETTE) {
        std::vector<png_color> colours;
        std::vector<png_byte> alpha;
        for (const Rgba& p : image.pixels) {
            // Alpha is part of the key, so one colour at two opacities takes two entries; (1, 2,
            // 3, 255) packs to 0x010203FF. The lookup for the rows must pack in the same order.
            const std::uint32_t key = p.r << 24 | p.g << 16 | p.b << 8 | p.a;
            // A colour seen before is not inserted again, so entries are numbered by first
            // appearance: red, red, blue gives red 0 and blue 1. A PNG palette ends at 256
            // entries, which limits the distinct values a picture may use here.
            if (index.emplace(key, static_cast<int>(colours.size())).second) {
                colours.push_back({p.r, p.g, p.b});
                alpha.push_back(p.a);
            }
        }
        png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
        // Entry i of the transparency belongs to palette entry i, which holds because both lists
        // grow together above.
        png_set_tRNS(png, info, alpha.data(), static_cast<int>(alpha.size()), nullptr);
    }
    // Writes the header chunks, so the palette and its transparency must be set before this call.
    png_write_info(png, info);
    const bool grey = (colour_type & PNG_COLOR_MASK_COLOR) == 0;
    const bool alpha = (colour_type & PNG_COLOR_MASK_ALPHA) != 0;
    // All rows are kept until the end because png_write_image takes the whole picture at once, and
    // goes over it several times when it is interlaced.
    std::vector<std::vector<png_byte>> rows;
    for (int y = 0; y < image.height; ++y) {
        std::vector<png_byte> row;
        auto put = [&](int v) {
            // For 16 bits 0x80 becomes 0x80 0x80, that is 128 * 257 = 32896, so 0 and 255 reach
            // the ends of the wider range exactly.
            if (depth == 16)
                row.push_back(static_cast<png_byte>(v));  // the same byte twice: v * 257
            row.push_back(static_cast<png_byte>(v));
        };
        for (int x = 0; x < image.width; ++x) {
            const Rgba& p = image.at(x, y);
            if (colour_type == PNG_COLOR_TYPE_PALETTE) {
                row.push_back(static_cast<png_byte>(index[p.r << 24 | p.g << 16 | p.b << 8 | p.a]));
                continue;
            }
            put(p.r);
            if (!grey)
                put(p.g), put(p.b);
            if (alpha)
                put(p.a);
        }
        rows.push_back(row);
    }
    std::vector<png_bytep> pointers;
    // These point into the rows' own storage, so rows must not change until the picture is
    // written.
    for (auto& row : rows) pointers.push_back(row.data());
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

enum class JpegKind { grey, colour, cmyk_inverted, cmyk };

// An APP1 block with the one EXIF tag `orientation`, in big-endian TIFF
// (as some cameras write it) or little-endian (as others do).
inline std::string exif_block(int orientation, bool little_endian) {
    // The length is given because the text holds zero bytes, at which a plain string constructor
    // would stop.
    std::string block =
        little_endian ? std::string("Exif\0\0II\x2a\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0", 24)
                      : std::string("Exif\0\0MM\0\x2a\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01", 24);
    // The orientation is a 16-bit value in the block's byte order: 6 becomes 06 00 in
    // little-endian and 00 06 in big-endian.
    const char value[2] = {little_endian ? static_cast<char>(orientation) : '\0',
                           little_endian ? '\0' : static_cast<char>(orientation)};
    block.append(value, 2);
    block += std::string(6, '\0');  // the rest of the entry, no next directory
    return block;
}

inline void write_jpeg(const std::string& path, Image image, JpegKind kind,
                       bool progressive = false, int orientation = 0, bool little_endian = false) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The standard handler ends the program on a fatal error, so no call below is checked.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    jpeg_stdio_dest(&info, file);
    info.image_width = image.width;
    info.image_height = image.height;
    info.input_components = kind == JpegKind::grey ? 1 : kind == JpegKind::colour ? 3 : 4;
    info.in_color_space = kind == JpegKind::grey     ? JCS_GRAYSCALE
                          : kind == JpegKind::colour ? JCS_RGB
                                                     : JCS_CMYK;
    // Takes the file's colour space from in_color_space, so that must be set first; the quality,
    // marker and progression changes must follow, or this would undo them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    if (kind == JpegKind::cmyk)
        info.write_Adobe_marker = FALSE;  // plain CMYK; with the marker, inverted as Adobe's
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    // Zero means no EXIF block at all. libjpeg takes extra markers only between the start of
    // compression and the first scanline.
    if (orientation != 0) {
        const std::string block = exif_block(orientation, little_endian);
        jpeg_write_marker(&info, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(block.data()),
                          static_cast<unsigned>(block.size()));
    }
    std::vector<JSAMPLE> row;
    for (int y = 0; y < image.height; ++y) {
        row.clear();
        for (int x = 0; x < image.width; ++x) {
            const Rgba& p = image.at(x, y);
            switch (kind) {
                case JpegKind::grey:
                    row.push_back(p.r);
                    break;
                case JpegKind::colour:
                    row.insert(row.end(), {p.r, p.g, p.b});
                    break;
                case JpegKind::cmyk_inverted:
                    // Ink is stored upside down, 255 meaning none: red (255, 0, 0) becomes 255, 0,
                    // 0, 255, with no black.
                    row.insert(row.end(), {p.r, p.g, p.b, 255});
                    break;
                case JpegKind::cmyk:
                    // Here 0 means no ink, so red (255, 0, 0) becomes 0, 255, 255, 0.
                    row.insert(row.end(),
                               {static_cast<JSAMPLE>(255 - p.r), static_cast<JSAMPLE>(255 - p.g),
                                static_cast<JSAMPLE>(255 - p.b), 0});
                    break;
            }
        }
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    // Flushes what libjpeg still buffers into the file, so it must come before fclose.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

// A HEIC of the picture (its colours, not its alpha) that states it is to be
// shown turned and mirrored as EXIF orientation `orientation` says, in the
// file's own boxes, as a phone writes it; false when it cannot be written.
inline bool write_heic(const std::string& path, const Image& image, int orientation) {
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_image* picture = nullptr;
    // The chain ends at the first failure, leaving the later pointers null; the releases at the
    // end test for that.
    bool written =
        heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code ==
            heif_error_Ok &&
        heif_image_create(image.width, image.height, heif_colorspace_RGB,
                          heif_chroma_interleaved_RGB, &picture)
                .code == heif_error_Ok &&
        heif_image_add_plane(picture, heif_channel_interleaved, image.width, image.height, 8)
                .code == heif_error_Ok;
    if (written) {
        int stride = 0;
        std::uint8_t* plane = heif_image_get_plane(picture, heif_channel_interleaved, &stride);
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const Rgba& p = image.pixels[static_cast<std::size_t>(y) * image.width + x];
                // Rows are stride bytes apart, which may be more than 3 * width: with a stride of
                // 16, pixel (2, 1) starts at byte 16 + 6 = 22.
                std::uint8_t* out = plane + static_cast<std::size_t>(y) * stride + 3 * x;
                out[0] = p.r, out[1] = p.g, out[2] = p.b;
            }
        }
        heif_encoder_set_lossy_quality(encoder, 95);
        heif_encoding_options* options = heif_encoding_options_alloc();
        // libheif numbers its orientations as EXIF does, 1 to 8, so the number is cast without a
        // table.
        options->image_orientation = static_cast<heif_orientation>(orientation);
        written = heif_context_encode_image(context, picture, encoder, options, nullptr).code ==
                      heif_error_Ok &&
                  heif_context_write_to_file(context, path.c_str()).code == heif_error_Ok;
        heif_encoding_options_free(options);
    }
    if (picture != nullptr)
        heif_image_release(picture);
    if (encoder != nullptr)
        heif_encoder_release(encoder);
    heif_context_free(context);
    return written;
}

}  // namespace picture_files
