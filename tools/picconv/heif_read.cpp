// HEIC and HEIF pictures, what phones take by default, through libheif: the
// file's primary picture, decoded to 8-bit red, green, blue and alpha. The
// rotation and mirroring the file states are applied by the decoder, so a
// phone's photo stands upright.
#include <libheif/heif.h>

#include <cstring>
#include <memory>
#include <vector>

#include "picture.h"

namespace picconv {

namespace {

struct ContextFree {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleRelease {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageRelease {
    void operator()(heif_image* image) const { heif_image_release(image); }
};

}  // namespace

bool read_heif(std::FILE* file, const std::string& name, Picture& picture, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!read_whole_file(file, name, bytes, error))
        return false;
    // Counted by the library; held for the whole run.
    static const bool initialised = [] {
        heif_init(nullptr);
        return true;
    }();
    (void)initialised;
    auto fail = [&](const heif_error& failure) {
        error = name + ": " +
                (failure.message != nullptr && *failure.message != '\0'
                     ? failure.message
                     : "the picture cannot be decoded");
        picture = Picture();
        return false;
    };
    std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
    if (!context) {
        error = name + ": not enough memory";
        return false;
    }
    heif_error result = heif_context_read_from_memory_without_copy(context.get(), bytes.data(),
                                                                   bytes.size(), nullptr);
    if (result.code != heif_error_Ok)
        return fail(result);
    heif_image_handle* opened = nullptr;
    result = heif_context_get_primary_image_handle(context.get(), &opened);
    if (result.code != heif_error_Ok)
        return fail(result);
    std::unique_ptr<heif_image_handle, HandleRelease> handle(opened);
    // The stated size (after its rotation) is judged before anything is decoded.
    const long width = heif_image_handle_get_width(handle.get());
    const long height = heif_image_handle_get_height(handle.get());
    if (!allocate_pixels(picture, width, height, name, error))
        return false;
    heif_image* decoded = nullptr;
    result = heif_decode_image(handle.get(), &decoded, heif_colorspace_RGB,
                               heif_chroma_interleaved_RGBA, nullptr);
    if (result.code != heif_error_Ok)
        return fail(result);
    std::unique_ptr<heif_image, ImageRelease> image(decoded);
    int stride = 0;
    const std::uint8_t* plane =
        heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    if (plane == nullptr || heif_image_get_width(image.get(), heif_channel_interleaved) != width ||
        heif_image_get_height(image.get(), heif_channel_interleaved) != height ||
        stride < width * 4) {
        error = name + ": the decoded picture is not the size the file states";
        picture = Picture();
        return false;
    }
    for (int y = 0; y < height; ++y)
        std::memcpy(picture.pixel(0, y), plane + static_cast<std::size_t>(y) * stride,
                    static_cast<std::size_t>(width) * 4);
    return true;
}

}  // namespace picconv
