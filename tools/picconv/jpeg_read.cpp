// JPEG pictures through libjpeg-turbo: baseline or progressive; grey,
// YCbCr/RGB or CMYK (also the inverted CMYK that some programs write, told
// by their Adobe marker); the EXIF orientation applied, so a phone's photo
// stands upright. A photo much larger than the chart is decoded at 1/2, 1/4
// or 1/8 of its size, which the decoder does with far less work.
#include <csetjmp>
#include <cstring>

// jpeglib.h needs size_t and FILE declared before it.
// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include "picture.h"

namespace picconv {

namespace {

struct ErrorManager {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void fail(j_common_ptr info) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// A warning is corrupt data (a file cut short, a damaged segment): the
// decoder would go on and fill in grey, so it is taken as the failure.
void warn_or_trace(j_common_ptr info, int level) {
    if (level < 0)
        fail(info);
}

// The orientation from the saved APP1 markers.
int orientation_of(j_decompress_ptr info) {
    for (jpeg_saved_marker_ptr marker = info->marker_list; marker != nullptr;
         marker = marker->next) {
        if (marker->marker == JPEG_APP0 + 1 && marker->data_length > 6 &&
            std::memcmp(marker->data, "Exif\0\0", 6) == 0) {
            return exif_orientation(marker->data + 6, marker->data_length - 6);
        }
    }
    return 1;
}

// CMYK as four bytes a pixel, turned into RGBA in place.
void rgba_from_cmyk(std::uint8_t* pixel, std::size_t count, bool inverted) {
    for (std::size_t i = 0; i < count; ++i, pixel += 4) {
        int c = pixel[0], m = pixel[1], y = pixel[2], k = pixel[3];
        if (!inverted) {
            c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        }
        // Now each is the share of light the ink lets through.
        pixel[0] = static_cast<std::uint8_t>((c * k + 127) / 255);
        pixel[1] = static_cast<std::uint8_t>((m * k + 127) / 255);
        pixel[2] = static_cast<std::uint8_t>((y * k + 127) / 255);
        pixel[3] = 255;
    }
}

// The decoding itself, between the decoder's jump points: only plain data
// lives in this frame. Returns the orientation, 0 on failure.
int decode(std::FILE* file, const std::string* name, ChartSize chart, Picture* picture,
           std::string* error, jpeg_decompress_struct* info, ErrorManager* errors) {
    info->err = jpeg_std_error(&errors->manager);
    errors->manager.error_exit = fail;
    errors->manager.emit_message = warn_or_trace;
    if (setjmp(errors->jump) != 0) {
        *error = *name + ": " + errors->message;
        jpeg_destroy_decompress(info);
        return 0;
    }
    jpeg_create_decompress(info);
    jpeg_stdio_src(info, file);
    jpeg_save_markers(info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(info, TRUE);

    const int orientation = orientation_of(info);
    const bool turned = orientation >= 5;
    const long width = turned ? info->image_height : info->image_width;
    const long height = turned ? info->image_width : info->image_height;
    // The stated size is judged before any scaling makes it smaller.
    if (!size_allowed(width, height, *name, *error)) {
        jpeg_destroy_decompress(info);
        return 0;
    }
    const bool cmyk = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
    info->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    // Oriented chart sizes are compared with oriented picture sizes; the
    // decoder rounds its scaled sides up.
    info->scale_num = 1;
    info->scale_denom = static_cast<unsigned>(scale_denominator(width, height, chart, true));
    jpeg_calc_output_dimensions(info);
    // A progressive picture keeps all its coefficients at full size.
    const std::size_t coefficients =
        static_cast<std::size_t>(info->image_width) * info->image_height * 2 * info->num_components;
    bool room = allocate_pixels(*picture, turned ? info->output_height : info->output_width,
                                turned ? info->output_width : info->output_height, *name, *error);
    if (room && info->progressive_mode && coefficients > most_pixel_bytes) {
        *error = *name + ": not enough memory for a picture of " + std::to_string(width) + " x " +
                 std::to_string(height) + " pixels";
        room = false;
    }
    if (!room) {
        jpeg_destroy_decompress(info);
        return 0;
    }
    // The pixels are read as stored; the orientation turns them afterwards.
    picture->width = static_cast<int>(info->output_width);
    picture->height = static_cast<int>(info->output_height);
    picture->full_width = static_cast<int>(width);
    picture->full_height = static_cast<int>(height);
    jpeg_start_decompress(info);
    while (info->output_scanline < info->output_height) {
        JSAMPROW row = picture->pixel(0, static_cast<int>(info->output_scanline));
        jpeg_read_scanlines(info, &row, 1);
    }
    if (cmyk) {
        rgba_from_cmyk(picture->rgba.get(),
                       static_cast<std::size_t>(picture->width) * picture->height,
                       info->saw_Adobe_marker);
    }
    jpeg_finish_decompress(info);
    jpeg_destroy_decompress(info);
    return orientation;
}

}  // namespace

bool read_jpeg(std::FILE* file, const std::string& name, ChartSize chart, Picture& picture,
               std::string& error) {
    jpeg_decompress_struct info;
    ErrorManager errors;
    const int orientation = decode(file, &name, chart, &picture, &error, &info, &errors);
    if (orientation == 0) {
        picture = Picture();
        return false;
    }
    return apply_orientation(picture, orientation, name, error);
}

}  // namespace picconv
