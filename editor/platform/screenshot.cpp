// The visible page as a PNG picture in the current palette, for the scripted
// mode's `screenshot` command.

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/atomic_file.h"
#include "platform/backend.h"
#include "platform/platform.h"

namespace {

// libpng reports errors through a jump; the pixels are ready before it is
// entered, so nothing of ours is left half done when it jumps.
bool write_png(std::FILE* file, const std::vector<png_byte>& rgb, std::string& error) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) {
        error = "no memory for the picture";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "the picture could not be written";
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, SCREEN_WIDTH, SCREEN_HEIGHT, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        png_write_row(png, rgb.data() + static_cast<std::size_t>(y) * SCREEN_WIDTH * 3);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool write_screenshot(const std::string& path, std::string& error) {
    const std::uint8_t* pixels = display_page(display_visual_page());
    const std::int32_t* palette = display_palette();
    std::vector<png_byte> rgb(static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT * 3);
    for (std::size_t i = 0; i < static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT; ++i) {
        std::int32_t value = palette[pixels[i] & 15];
        rgb[3 * i] = static_cast<png_byte>(palette_component_8bit(value & 0x3F));
        rgb[3 * i + 1] = static_cast<png_byte>(palette_component_8bit(value >> 8 & 0x3F));
        rgb[3 * i + 2] = static_cast<png_byte>(palette_component_8bit(value >> 16 & 0x3F));
    }

    morva::AtomicFile file;
    if (!file.open(path)) {
        error = std::strerror(errno);
        return false;
    }
    if (!write_png(file.stream(), rgb, error)) {
        return false;  // the temporary file goes with `file`
    }
    if (!file.commit()) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}
