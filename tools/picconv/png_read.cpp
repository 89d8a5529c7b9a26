// PNG pictures through libpng: palette, grey, grey and alpha, RGB, RGBA, 1
// to 16 bits a channel, interlaced or not, all brought to 8-bit red, green,
// blue and alpha. The values are taken as they stand, as sRGB.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "picture.h"

namespace picconv {

namespace {

struct Failure {
    std::jmp_buf jump;
    char message[200];
};

[[noreturn]] void fail(png_structp png, png_const_charp message) {
    auto* failure = static_cast<Failure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message);
    std::longjmp(failure->jump, 1);
}

void ignore_warning(png_structp, png_const_charp) {}

// The decoding between libpng's jump points: only plain data lives in this
// frame. False on failure, with `error` set.
bool decode(std::FILE* file, const std::string* name, Picture* picture, std::string* error,
            Failure* failure, png_structp* png, png_infop* info) {
    *png = png_create_read_struct(PNG_LIBPNG_VER_STRING, failure, fail, ignore_warning);
    *info = *png != nullptr ? png_create_info_struct(*png) : nullptr;
    if (*info == nullptr) {
        *error = *name + ": not enough memory";
        return false;
    }
    if (setjmp(failure->jump) != 0) {
        *error = *name + ": " + failure->message;
        return false;
    }
    png_init_io(*png, file);
    // The stated size is judged here, before any pixel memory is taken.
    png_set_user_limits(*png, 0x7FFFFFFF, 0x7FFFFFFF);
    png_read_info(*png, *info);
    const png_uint_32 width = png_get_image_width(*png, *info);
    const png_uint_32 height = png_get_image_height(*png, *info);
    if (!allocate_pixels(*picture, width, height, *name, *error))
        return false;
    const int type = png_get_color_type(*png, *info);
    png_set_expand(*png);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
    png_set_scale_16(*png);
    if ((type & PNG_COLOR_MASK_COLOR) == 0)
        png_set_gray_to_rgb(*png);
    if ((type & PNG_COLOR_MASK_ALPHA) == 0)
        png_set_add_alpha(*png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(*png);
    png_read_update_info(*png, *info);
    if (png_get_rowbytes(*png, *info) != static_cast<png_size_t>(width) * 4) {
        *error = *name + ": a colour layout that cannot be read";
        return false;
    }
    // Each pass of an interlaced picture reads the rows again.
    const int passes = png_set_interlace_handling(*png);
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(*png, picture->pixel(0, static_cast<int>(y)), nullptr);
    }
    png_read_end(*png, nullptr);
    return true;
}

}  // namespace

bool read_png(std::FILE* file, const std::string& name, Picture& picture, std::string& error) {
    Failure failure;
    png_structp png = nullptr;
    png_infop info = nullptr;
    const bool read = decode(file, &name, &picture, &error, &failure, &png, &info);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!read)
        picture = Picture();
    return read;
}

}  // namespace picconv
