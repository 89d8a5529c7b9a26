// picconv's conversion on any bytes, giflib reading them from memory. The
// drawing goes to /dev/null. Screens of more than kMostPixels pixels are left
// out: the conversion writes one record for every pixel of the screen, which
// is what such a file asks for, and would only slow the search down.
#include <cstdint>
#include <cstring>

#define main picconv_main
#include "tools/picconv/picconv.cpp"
#undef main

namespace {

constexpr long kMostPixels = 1L << 18;

struct Bytes {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position;
};

int read_bytes(GifFileType* gif, GifByteType* out, int wanted) {
    auto* bytes = static_cast<Bytes*>(gif->UserData);
    const std::size_t count =
        std::min(static_cast<std::size_t>(wanted), bytes->size - bytes->position);
    std::memcpy(out, bytes->data + bytes->position, count);
    bytes->position += count;
    return static_cast<int>(count);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes bytes{data, size, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&bytes, read_bytes, &error);
    if (gif != nullptr && static_cast<long>(gif->SWidth) * gif->SHeight > kMostPixels) {
        DGifCloseFile(gif, &error);
        return 0;
    }
    header = morva::drawing::tool_default_header();
    gif_noisy_print = false;
    convert(gif, "/dev/null");
    return 0;
}
