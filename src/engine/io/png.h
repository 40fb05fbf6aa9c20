// PNG encoding and decoding (libpng) for screenshots, stage photos and sprite sheets.
//
// Failures throw PngError with a short message; callers catch it at their I/O boundary and log
// "<operation> : <message>".
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/math/vector.h"

namespace engine {

class PngError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// 8-bit RGBA pixels, rows from the top of the picture down, no padding.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes

    RgbaImage() = default;
    RgbaImage(int w, int h, Color32 fill = {0, 0, 0, 0});
    Color32 at(int x, int y) const;
    void set(int x, int y, Color32 c);
    bool empty() const { return width <= 0 || height <= 0; }
};

// What a decode accepts. Sizes are checked from the header before any pixel memory is taken.
struct PngLimits {
    int maxWidth = 16384;
    int maxHeight = 16384;
    int64_t maxPixels = int64_t{64} * 1024 * 1024;
    size_t maxFileBytes = size_t{256} * 1024 * 1024;
};

// Pixels to encode, in any layout the caller has: rows `strideBytes` apart, top row first unless
// bottomUp (framebuffers with the origin at the bottom left).
struct PixelSource {
    const uint8_t* rgba = nullptr;
    int width = 0;
    int height = 0;
    int strideBytes = 0;  // 0 means width * 4
    bool bottomUp = false;
    // For the window: when set, height flags (top-down) telling which rows may differ from the
    // frame presented before, as the renderer knows them; null leaves the window to compare rows.
    const uint8_t* changedRows = nullptr;
};

// Room for width * height RGBA pixels (rows top first), asked for once the header has been read and
// checked against the limits: `bytes` (at least width * height * 4) bytes, of which the decode
// uses the rest as scratch (the inflated rows land there, so a sheet is written once, not copied
// from a buffer of its own). The pixels end in the first width * height * 4 bytes, every one of
// them written; the room's contents before need not be cleared.
using PixelRoom = std::function<uint8_t*(int width, int height, size_t bytes)>;

// A picture's size as its header gives it.
struct PngSize {
    int width = 0;
    int height = 0;
};

namespace Png {
// The size from the header alone, nothing inflated; throws where a decode would refuse the header
// (not a PNG, a bad header, too large), with the decode's message. A file whose header reads may
// still fail to decode.
PngSize ReadSize(std::span<const uint8_t> bytes, const PngLimits& limits = {});
RgbaImage Decode(std::span<const uint8_t> bytes, const PngLimits& limits = {});
// The same into memory the caller gives (a texture), which saves a copy of a large sheet. A failed
// decode may have written part of it.
void DecodeInto(std::span<const uint8_t> bytes, const PixelRoom& room, const PngLimits& limits = {});
// The same through libpng alone (Decode takes its own faster way for plain 8-bit RGBA and RGB
// files and leaves the rest to libpng): for tests that hold the two to one another.
RgbaImage DecodeWithLibpng(std::span<const uint8_t> bytes, const PngLimits& limits = {});
RgbaImage DecodeFile(const std::string& path, const PngLimits& limits = {});

// How hard the encoder works: standard filters and compression (libpng), or fast (each row by its
// upper neighbour, libdeflate's lightest level) for pictures made while the game runs. Either is a
// standard PNG.
enum class Speed { standard, fast };

// withAlpha false writes an RGB file (alpha dropped), as photos without transparency want.
std::vector<uint8_t> Encode(const PixelSource& source, bool withAlpha = true, Speed speed = Speed::standard);
std::vector<uint8_t> Encode(const RgbaImage& image, bool withAlpha = true);
// Written through files::WriteAll (a temporary file renamed into place), so a failed write never
// leaves a truncated picture under the final name.
void EncodeFile(const std::string& path, const PixelSource& source, bool withAlpha = true);
void EncodeFile(const std::string& path, const RgbaImage& image, bool withAlpha = true);
}  // namespace Png

}  // namespace engine
