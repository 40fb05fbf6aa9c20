#include "engine/io/png.h"

#include <png.h>

#include <cstring>

#include "engine/io/files.h"

namespace engine {

RgbaImage::RgbaImage(int w, int h, Color32 fill) : width(w), height(h) {
    if (w <= 0 || h <= 0) {
        width = height = 0;
        return;
    }
    pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = fill.r;
        pixels[i + 1] = fill.g;
        pixels[i + 2] = fill.b;
        pixels[i + 3] = fill.a;
    }
}

Color32 RgbaImage::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void RgbaImage::set(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

namespace {

// Frees the simplified-API state on every path out.
struct ImageGuard {
    png_image* img;
    ~ImageGuard() { png_image_free(img); }
};

std::string pngMessage(const png_image& img) {
    return img.message[0] ? std::string(img.message) : std::string("unknown libpng error");
}

std::vector<uint8_t> readAll(const std::string& path, size_t maxBytes) {
    try {
        return files::ReadAll(path, maxBytes);
    } catch (const std::runtime_error& e) {
        throw PngError(e.what());
    }
}

void writeAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
    try {
        files::WriteAll(path, bytes);
    } catch (const std::runtime_error& e) {
        throw PngError(e.what());
    }
}

}  // namespace

namespace Png {

RgbaImage Decode(std::span<const uint8_t> bytes, const PngLimits& limits) {
    if (bytes.size() > limits.maxFileBytes) throw PngError("PNG data too large");
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) throw PngError("not a PNG file");
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    ImageGuard guard{&img};
    if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size()))
        throw PngError("bad PNG header: " + pngMessage(img));
    const int64_t w = img.width, h = img.height;
    if (w <= 0 || h <= 0) throw PngError("PNG has no pixels");
    if (w > limits.maxWidth || h > limits.maxHeight || w * h > limits.maxPixels)
        throw PngError("PNG too large: " + std::to_string(w) + "x" + std::to_string(h) + " exceeds the limit of " +
                       std::to_string(limits.maxWidth) + "x" + std::to_string(limits.maxHeight) + " and " +
                       std::to_string(limits.maxPixels) + " pixels");
    img.format = PNG_FORMAT_RGBA;
    RgbaImage out;
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    out.pixels.resize(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, out.pixels.data(), 0, nullptr))
        throw PngError("bad PNG data: " + pngMessage(img));
    return out;
}

RgbaImage DecodeFile(const std::string& path, const PngLimits& limits) {
    auto bytes = readAll(path, limits.maxFileBytes);
    try {
        return Decode(bytes, limits);
    } catch (const PngError& e) {
        throw PngError(path + ": " + e.what());
    }
}

std::vector<uint8_t> Encode(const PixelSource& src, bool withAlpha, Speed speed) {
    if (!src.rgba || src.width <= 0 || src.height <= 0) throw PngError("nothing to encode");
    const int stride = src.strideBytes ? src.strideBytes : src.width * 4;
    if (stride < src.width * 4) throw PngError("row stride shorter than a row");
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(src.width);
    img.height = static_cast<png_uint_32>(src.height);
    if (speed == Speed::fast) img.flags |= PNG_IMAGE_FLAG_FAST;
    ImageGuard guard{&img};

    // libpng reads the buffer in the source format (its row stride counts 8-bit components);
    // RGB output needs the pixels repacked.
    std::vector<uint8_t> packed;
    const void* buffer = src.rgba;
    png_int_32 rowStride = stride;
    if (withAlpha) {
        img.format = PNG_FORMAT_RGBA;
    } else {
        img.format = PNG_FORMAT_RGB;
        packed.resize(static_cast<size_t>(src.width) * 3 * static_cast<size_t>(src.height));
        for (int y = 0; y < src.height; ++y) {
            const uint8_t* row = src.rgba + static_cast<size_t>(y) * static_cast<size_t>(stride);
            uint8_t* dst = &packed[static_cast<size_t>(y) * static_cast<size_t>(src.width) * 3];
            for (int x = 0; x < src.width; ++x) {
                dst[x * 3] = row[x * 4];
                dst[x * 3 + 1] = row[x * 4 + 1];
                dst[x * 3 + 2] = row[x * 4 + 2];
            }
        }
        buffer = packed.data();
        rowStride = src.width * 3;
    }
    // A negative stride makes libpng walk the rows from the last one up.
    const png_int_32 signedStride = src.bottomUp ? -rowStride : rowStride;
    // One pass: the buffer is sized for the largest file the pixels can give (libpng's own bound),
    // rather than encoding once to learn the size and again to write.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(img);
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&img, out.data(), &size, 0, buffer, signedStride, nullptr))
        throw PngError("PNG encode failed: " + pngMessage(img));
    out.resize(size);
    out.shrink_to_fit();  // photos are kept in the album: only the file's bytes stay
    return out;
}

std::vector<uint8_t> Encode(const RgbaImage& image, bool withAlpha) {
    return Encode(PixelSource{image.pixels.data(), image.width, image.height, 0, false}, withAlpha);
}

void EncodeFile(const std::string& path, const PixelSource& source, bool withAlpha) {
    writeAtomically(path, Encode(source, withAlpha));
}

void EncodeFile(const std::string& path, const RgbaImage& image, bool withAlpha) {
    writeAtomically(path, Encode(image, withAlpha));
}

}  // namespace Png

}  // namespace engine
