// WebP pictures through libwebp: lossy or lossless, with or without alpha;
// of an animation its first frame as shown. The EXIF orientation is applied,
// so a photo stored on its side stands upright. A still picture much larger
// than the chart is decoded at 1/2, 1/4 or 1/8 of its size, which the
// decoder does as it goes, with far less memory.
#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "picture.h"

namespace picconv {

namespace {

std::string reason(VP8StatusCode status) {
    switch (status) {
        case VP8_STATUS_OUT_OF_MEMORY:
            return "not enough memory";
        case VP8_STATUS_UNSUPPORTED_FEATURE:
            return "a WebP feature that cannot be read";
        case VP8_STATUS_NOT_ENOUGH_DATA:
            return "the WebP file is cut short";
        case VP8_STATUS_BITSTREAM_ERROR:
        default:
            return "the WebP data is damaged";
    }
}

struct DemuxDelete {
    void operator()(WebPDemuxer* demux) const { WebPDemuxDelete(demux); }
};
struct AnimationDelete {
    void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};

// The orientation in the file's EXIF chunk, 1 without one. The chunk holds
// the TIFF block, after an "Exif\0\0" header in some files.
int orientation_of(const WebPData& data) {
    std::unique_ptr<WebPDemuxer, DemuxDelete> demux(WebPDemux(&data));
    if (!demux)
        return 1;
    WebPChunkIterator chunk;
    int orientation = 1;
    if (WebPDemuxGetChunk(demux.get(), "EXIF", 1, &chunk)) {
        const std::uint8_t* bytes = chunk.chunk.bytes;
        std::size_t size = chunk.chunk.size;
        if (size >= 6 && std::memcmp(bytes, "Exif\0\0", 6) == 0)
            bytes += 6, size -= 6;
        orientation = exif_orientation(bytes, size);
        WebPDemuxReleaseChunkIterator(&chunk);
    }
    return orientation;
}

// The first frame of an animation, laid on its canvas.
bool first_frame(const WebPData& data, const std::string& name, Picture& picture,
                 std::string& error) {
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) {
        error = name + ": a WebP feature that cannot be read";
        return false;
    }
    options.color_mode = MODE_RGBA;
    options.use_threads = 0;
    std::unique_ptr<WebPAnimDecoder, AnimationDelete> decoder(WebPAnimDecoderNew(&data, &options));
    WebPAnimInfo info;
    if (!decoder || !WebPAnimDecoderGetInfo(decoder.get(), &info)) {
        error = name + ": the WebP animation is damaged";
        return false;
    }
    if (!allocate_pixels(picture, info.canvas_width, info.canvas_height, name, error))
        return false;
    std::uint8_t* canvas = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp) || canvas == nullptr) {
        error = name + ": the WebP animation's first frame is damaged";
        return false;
    }
    std::memcpy(picture.rgba.get(), canvas,
                static_cast<std::size_t>(picture.width) * picture.height * 4);
    return true;
}

bool decode(const std::vector<std::uint8_t>& bytes, const std::string& name, ChartSize chart,
            int orientation, Picture& picture, std::string& error) {
    WebPBitstreamFeatures features;
    VP8StatusCode status = WebPGetFeatures(bytes.data(), bytes.size(), &features);
    if (status != VP8_STATUS_OK) {
        error = name + ": " + reason(status);
        return false;
    }
    const WebPData data{bytes.data(), bytes.size()};
    if (features.has_animation) {
        if (!size_allowed(features.width, features.height, name, error))
            return false;
        return first_frame(data, name, picture, error);
    }
    // The stated size is judged before any scaling makes it smaller.
    if (!size_allowed(features.width, features.height, name, error))
        return false;
    const bool turned = orientation >= 5;
    // The decoder rounds its scaled sides down.
    const int denominator =
        scale_denominator(turned ? features.height : features.width,
                          turned ? features.width : features.height, chart, false);
    const int width = std::max(features.width / denominator, 1);
    const int height = std::max(features.height / denominator, 1);
    if (!allocate_pixels(picture, width, height, name, error))
        return false;
    picture.full_width = turned ? features.height : features.width;
    picture.full_height = turned ? features.width : features.height;
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) {
        error = name + ": a WebP feature that cannot be read";
        return false;
    }
    if (denominator > 1) {
        config.options.use_scaling = 1;
        config.options.scaled_width = width;
        config.options.scaled_height = height;
    }
    config.output.colorspace = MODE_RGBA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = picture.rgba.get();
    config.output.u.RGBA.stride = picture.width * 4;
    config.output.u.RGBA.size = static_cast<std::size_t>(picture.width) * picture.height * 4;
    status = WebPDecode(bytes.data(), bytes.size(), &config);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK) {
        error = name + ": " + reason(status);
        return false;
    }
    return true;
}

}  // namespace

bool read_webp(std::FILE* file, const std::string& name, ChartSize chart, Picture& picture,
               std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!read_whole_file(file, name, bytes, error)) {
        picture = Picture();
        return false;
    }
    const int orientation = orientation_of({bytes.data(), bytes.size()});
    if (!decode(bytes, name, chart, orientation, picture, error)) {
        picture = Picture();
        return false;
    }
    return apply_orientation(picture, orientation, name, error);
}

}  // namespace picconv
