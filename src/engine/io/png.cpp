#include "engine/io/png.h"

#include <libdeflate.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <memory>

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

uint32_t bigEndian(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The sheets the data ships are 8-bit RGBA or RGB with nothing but the image's own chunks: those are
// read here, inflated by libdeflate (about twice zlib's speed on one core, and zlib was a quarter of
// the start-up). Anything else, or anything that does not add up (a checksum, a length, a filter,
// the inflated size), is left to libpng, which reads it or says why not: false, and `room` not asked.
// One row's filter undone from `src` into `dst` against the row above, already undone (null above
// the first: zeros). `filter` is 0 to 4. `dst` may be `src` or lie before it (rows moved down in
// place): every byte is read before a write can reach it, front to back.
void unfilterRow(uint8_t filter, const uint8_t* src, uint8_t* dst, const uint8_t* up, size_t rowBytes, size_t bpp) {
    switch (filter) {
        case 0:
            if (dst != src) std::memmove(dst, src, rowBytes);
            break;
        case 1:
            if (dst != src) std::memmove(dst, src, std::min(bpp, rowBytes));
            for (size_t i = bpp; i < rowBytes; ++i) dst[i] = uint8_t(src[i] + dst[i - bpp]);
            break;
        case 2:
            if (up)
                for (size_t i = 0; i < rowBytes; ++i) dst[i] = uint8_t(src[i] + up[i]);
            else if (dst != src)
                std::memmove(dst, src, rowBytes);
            break;
        case 3:
            for (size_t i = 0; i < rowBytes; ++i) {
                const unsigned left = i >= bpp ? dst[i - bpp] : 0, over = up ? up[i] : 0;
                dst[i] = uint8_t(src[i] + ((left + over) >> 1));
            }
            break;
        default:
            for (size_t i = 0; i < rowBytes; ++i) {
                const int a = i >= bpp ? dst[i - bpp] : 0, c = up && i >= bpp ? up[i - bpp] : 0, u = up ? up[i] : 0;
                const int p = a + u - c, pa = std::abs(p - a), pb = std::abs(p - u), pc = std::abs(p - c);
                dst[i] = uint8_t(src[i] + (pa <= pb && pa <= pc ? a : pb <= pc ? u : c));
            }
            break;
    }
}

// The header fields our own reader takes (8-bit RGBA or RGB, no interlace, within the limits) from
// the IHDR chunk's 13 bytes: the channels and the size, or 0 for a header left to libpng.
int plainHeader(const uint8_t* data, const PngLimits& limits, int64_t& w, int64_t& h) {
    w = bigEndian(data), h = bigEndian(data + 4);
    const uint8_t depth = data[8], colour = data[9];
    if (depth != 8 || (colour != 6 && colour != 2) || data[10] != 0 || data[11] != 0 || data[12] != 0) return 0;
    if (w <= 0 || h <= 0 || w > limits.maxWidth || h > limits.maxHeight || w * h > limits.maxPixels) return 0;
    return colour == 6 ? 4 : 3;
}

bool decodePlain(std::span<const uint8_t> b, const PngLimits& limits, const PixelRoom& room) {
    size_t pos = 8;
    int64_t w = 0, h = 0;
    int channels = 0;
    std::vector<std::span<const uint8_t>> parts;
    bool ended = false;
    while (!ended) {
        if (b.size() - pos < 12) return false;
        const uint32_t length = bigEndian(&b[pos]);
        if (length > 0x7fffffffu || b.size() - pos - 12 < length) return false;
        const uint8_t* type = &b[pos + 4];
        const uint8_t* data = type + 4;
        if (libdeflate_crc32(0, type, size_t(length) + 4) != bigEndian(data + length)) return false;
        const bool first = pos == 8;
        pos += size_t(length) + 12;
        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (!first || length != 13) return false;
            channels = plainHeader(data, limits, w, h);
            if (!channels) return false;
        } else if (first) {
            return false;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // Only IDAT and IEND may follow the header here, so the data chunks follow one another.
            parts.push_back({data, length});
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            if (parts.empty() || length != 0) return false;
            ended = true;
        } else {
            return false;  // any other chunk may change what the pixels mean
        }
    }
    if (pos != b.size()) return false;
    std::vector<uint8_t> joined;
    if (parts.size() > 1)
        for (auto part : parts) joined.insert(joined.end(), part.begin(), part.end());
    const std::span<const uint8_t> stream = parts.size() == 1 ? parts[0] : std::span<const uint8_t>(joined);
    const size_t rowBytes = size_t(w) * size_t(channels), expected = size_t(h) * (rowBytes + 1);
    static thread_local std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater(
        libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    if (!inflater) return false;
    const auto inflate = [&](uint8_t* to) {
        size_t got = 0;
        return libdeflate_zlib_decompress(inflater.get(), stream.data(), stream.size(), to, expected, &got) ==
                   LIBDEFLATE_SUCCESS &&
               got == expected;
    };
    const auto filtersKnown = [&](const uint8_t* rows) {
        for (int64_t y = 0; y < h; ++y)
            if (rows[size_t(y) * (rowBytes + 1)] > 4) return false;
        return true;
    };
    const size_t bpp = size_t(channels);
    if (channels == 4) {
        // Inflated straight into the room, each row then unfiltered one filter byte further down
        // than the last: the sheet's memory is written once, with no buffer of its own to fill
        // and copy. Every row's filter is checked before any is undone, so a refused file goes to
        // libpng with its room asked for again.
        uint8_t* pixels = room(int(w), int(h), expected);
        if (!inflate(pixels) || !filtersKnown(pixels)) return false;
        const uint8_t* above = nullptr;
        for (int64_t y = 0; y < h; ++y) {
            const uint8_t* row = pixels + size_t(y) * (rowBytes + 1);
            uint8_t* dst = pixels + size_t(y) * rowBytes;
            unfilterRow(row[0], row + 1, dst, above, rowBytes, bpp);
            above = dst;
        }
        return true;
    }
    // Kept between sheets: a fresh buffer of a large sheet costs more in page faults than inflating it.
    static thread_local std::vector<uint8_t> raw;
    raw.resize(expected);
    if (!inflate(raw.data()) || !filtersKnown(raw.data())) return false;
    uint8_t* pixels = room(int(w), int(h), size_t(w) * size_t(h) * 4);
    // Undo each row's filter in place, against the row above (zeros above the first), then widen it.
    const uint8_t* above = nullptr;
    for (int64_t y = 0; y < h; ++y) {
        uint8_t* row = &raw[size_t(y) * (rowBytes + 1)];
        unfilterRow(row[0], row + 1, row + 1, above, rowBytes, bpp);
        above = row + 1;
    }
    for (int64_t y = 0; y < h; ++y) {
        const uint8_t* src = &raw[size_t(y) * (rowBytes + 1) + 1];
        uint8_t* dst = pixels + size_t(y) * size_t(w) * 4;
        for (int64_t x = 0; x < w; ++x, src += 3, dst += 4)
            dst[0] = src[0], dst[1] = src[1], dst[2] = src[2], dst[3] = 255;
    }
    return true;
}

void checkFile(std::span<const uint8_t> bytes, const PngLimits& limits) {
    if (bytes.size() > limits.maxFileBytes) throw PngError("PNG data too large");
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) throw PngError("not a PNG file");
}

PixelRoom roomIn(RgbaImage& out) {
    return [&out](int w, int h, size_t bytes) {
        out.width = w, out.height = h;
        out.pixels.resize(bytes);
        return out.pixels.data();
    };
}

// libpng reads the header up to the pixel data; throws unless it reads and fits the limits.
void beginWithLibpng(png_image& img, std::span<const uint8_t> bytes, const PngLimits& limits) {
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size()))
        throw PngError("bad PNG header: " + pngMessage(img));
    const int64_t w = img.width, h = img.height;
    if (w <= 0 || h <= 0) throw PngError("PNG has no pixels");
    if (w > limits.maxWidth || h > limits.maxHeight || w * h > limits.maxPixels)
        throw PngError("PNG too large: " + std::to_string(w) + "x" + std::to_string(h) + " exceeds the limit of " +
                       std::to_string(limits.maxWidth) + "x" + std::to_string(limits.maxHeight) + " and " +
                       std::to_string(limits.maxPixels) + " pixels");
}

// libpng's simplified API into the room the caller gives (the file's size and signature checked).
void decodeWithLibpng(std::span<const uint8_t> bytes, const PngLimits& limits, const PixelRoom& room) {
    png_image img{};
    ImageGuard guard{&img};
    beginWithLibpng(img, bytes, limits);
    const int64_t w = img.width, h = img.height;
    img.format = PNG_FORMAT_RGBA;
    uint8_t* pixels = room(static_cast<int>(w), static_cast<int>(h), size_t(w) * size_t(h) * 4);
    if (!png_image_finish_read(&img, nullptr, pixels, 0, nullptr)) throw PngError("bad PNG data: " + pngMessage(img));
}

}  // namespace

namespace Png {

PngSize ReadSize(std::span<const uint8_t> b, const PngLimits& limits) {
    checkFile(b, limits);
    // A plain header (as our own reader takes it, its checksum right) answers at once; any other
    // goes through libpng, so what it refuses and why are a decode's.
    if (b.size() >= 33 && bigEndian(&b[8]) == 13 && std::memcmp(&b[12], "IHDR", 4) == 0 &&
        libdeflate_crc32(0, &b[12], 17) == bigEndian(&b[29])) {
        int64_t w = 0, h = 0;
        if (plainHeader(&b[16], limits, w, h)) return {int(w), int(h)};
    }
    png_image img{};
    ImageGuard guard{&img};
    beginWithLibpng(img, b, limits);
    return {int(img.width), int(img.height)};
}

RgbaImage Decode(std::span<const uint8_t> bytes, const PngLimits& limits) {
    RgbaImage out;
    DecodeInto(bytes, roomIn(out), limits);
    out.pixels.resize(size_t(out.width) * size_t(out.height) * 4);  // the scratch past the pixels
    return out;
}

void DecodeInto(std::span<const uint8_t> bytes, const PixelRoom& room, const PngLimits& limits) {
    checkFile(bytes, limits);
    if (!decodePlain(bytes, limits, room)) decodeWithLibpng(bytes, limits, room);
}

RgbaImage DecodeWithLibpng(std::span<const uint8_t> bytes, const PngLimits& limits) {
    checkFile(bytes, limits);
    RgbaImage out;
    decodeWithLibpng(bytes, limits, roomIn(out));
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

namespace {

void put32(uint8_t* at, uint32_t v) {
    at[0] = static_cast<uint8_t>(v >> 24);
    at[1] = static_cast<uint8_t>(v >> 16);
    at[2] = static_cast<uint8_t>(v >> 8);
    at[3] = static_cast<uint8_t>(v);
}

// One chunk at `at` (room for 12 + n bytes): length, type, data, and the CRC of type and data.
// Answers the end of the chunk.
uint8_t* putChunk(uint8_t* at, const char type[4], const uint8_t* data, size_t n) {
    put32(at, static_cast<uint32_t>(n));
    std::memcpy(at + 4, type, 4);
    if (n) std::memcpy(at + 8, data, n);
    put32(at + 8 + n, static_cast<uint32_t>(libdeflate_crc32(0, at + 4, n + 4)));
    return at + 12 + n;
}

// A photo taken while the game runs: its rows unfiltered, deflated at libdeflate's lightest level in
// one pass. A plain PNG, as libpng's own are.
std::vector<uint8_t> EncodeFast(const PixelSource& src, int stride, bool withAlpha) {
    const int channels = withAlpha ? 4 : 3;
    const size_t w = static_cast<size_t>(src.width), h = static_cast<size_t>(src.height);
    const size_t rowBytes = 1 + w * static_cast<size_t>(channels);
    std::vector<uint8_t> raw(rowBytes * h);
    auto row = [&](size_t y) { return src.rgba + (src.bottomUp ? h - 1 - y : y) * static_cast<size_t>(stride); };
    for (size_t y = 0; y < h; ++y) {
        uint8_t* dst = &raw[y * rowBytes];
        const uint8_t* c = row(y);
        *dst++ = 0;  // no filter: deflate finds the runs of pixel art as they are
        if (withAlpha) {
            std::memcpy(dst, c, w * 4);
            continue;
        }
        for (size_t x = 0; x < w; ++x, dst += 3, c += 4) {
            dst[0] = c[0];
            dst[1] = c[1];
            dst[2] = c[2];
        }
    }
    struct Compressor {
        libdeflate_compressor* c = libdeflate_alloc_compressor(1);
        ~Compressor() {
            if (c) libdeflate_free_compressor(c);
        }
    };
    thread_local Compressor compressor;
    if (!compressor.c) throw PngError("PNG encode failed: no compressor");
    std::vector<uint8_t> idat(libdeflate_zlib_compress_bound(compressor.c, raw.size()));
    const size_t packed = libdeflate_zlib_compress(compressor.c, raw.data(), raw.size(), idat.data(), idat.size());
    if (!packed) throw PngError("PNG encode failed: deflate");

    static constexpr uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    uint8_t header[13] = {};
    put32(header, static_cast<uint32_t>(w));
    put32(header + 4, static_cast<uint32_t>(h));
    header[8] = 8;                  // bits per channel
    header[9] = withAlpha ? 6 : 2;  // RGBA or RGB; compression, filter and interlace 0
    std::vector<uint8_t> out(8 + (12 + 13) + (12 + packed) + 12);
    std::memcpy(out.data(), kSignature, 8);
    uint8_t* at = putChunk(out.data() + 8, "IHDR", header, sizeof header);
    at = putChunk(at, "IDAT", idat.data(), packed);
    putChunk(at, "IEND", nullptr, 0);
    return out;
}

}  // namespace

std::vector<uint8_t> Encode(const PixelSource& src, bool withAlpha, Speed speed) {
    if (!src.rgba || src.width <= 0 || src.height <= 0) throw PngError("nothing to encode");
    const int stride = src.strideBytes ? src.strideBytes : src.width * 4;
    if (stride < src.width * 4) throw PngError("row stride shorter than a row");
    if (speed == Speed::fast) return EncodeFast(src, stride, withAlpha);
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(src.width);
    img.height = static_cast<png_uint_32>(src.height);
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
