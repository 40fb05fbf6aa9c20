#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/io/png.h"
#include "engine/render/sprite.h"
#include "../../temp_path.h"

using namespace engine;

namespace {
RgbaImage pattern(int w, int h) {
    RgbaImage img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.set(x, y,
                    {static_cast<uint8_t>(x * 40), static_cast<uint8_t>(y * 60), static_cast<uint8_t>(x + y),
                     static_cast<uint8_t>(255 - x * 10)});
    return img;
}

std::string tempPath(const char* name) { return testing_temp::UniquePath(std::string("tarrowick_png_") + name); }
}  // namespace

TEST(Png, RoundTripKeepsEveryPixel) {
    RgbaImage img = pattern(5, 3);
    auto bytes = Png::Encode(img);
    RgbaImage back = Png::Decode(bytes);
    EXPECT_EQ(back.width, 5);
    EXPECT_EQ(back.height, 3);
    EXPECT_EQ(back.pixels, img.pixels);
}

TEST(Png, RgbDropsAlphaAndBottomUpSourcesAreFlippedAtEitherSpeed) {
    RgbaImage img = pattern(4, 3);
    // The same pixels stored bottom row first, with padding at the end of each row.
    const int stride = 4 * 4 + 3;
    std::vector<uint8_t> flipped(static_cast<size_t>(stride) * 3, 0xEE);
    for (int y = 0; y < 3; ++y)
        std::copy_n(&img.pixels[static_cast<size_t>(y) * 16], 16, &flipped[static_cast<size_t>(2 - y) * stride]);
    for (const Png::Speed speed : {Png::Speed::standard, Png::Speed::fast}) {
        SCOPED_TRACE(speed == Png::Speed::fast ? "fast" : "standard");
        const auto rgb = Png::Encode(PixelSource{flipped.data(), 4, 3, stride, true}, false, speed);
        EXPECT_EQ(rgb[25], 2) << "colour type RGB";
        // Our decoder and libpng's read the same picture.
        for (const RgbaImage& back : {Png::Decode(rgb), Png::DecodeWithLibpng(rgb)}) {
            ASSERT_EQ(back.width, 4);
            ASSERT_EQ(back.height, 3);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 4; ++x) {
                    Color32 want = img.at(x, y);
                    want.a = 255;
                    EXPECT_EQ(back.at(x, y), want) << x << "," << y;
                }
        }
        const auto rgba = Png::Encode(PixelSource{img.pixels.data(), 4, 3, 0, false}, true, speed);
        EXPECT_EQ(Png::Decode(rgba).pixels, img.pixels);
        EXPECT_EQ(Png::DecodeWithLibpng(rgba).pixels, img.pixels);
    }
}

TEST(Png, FileRoundTripLeavesNoTemporary) {
    const std::filesystem::path dir = tempPath("round");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "file.png").string();
    Png::EncodeFile(path, pattern(3, 3));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
    EXPECT_EQ(Png::DecodeFile(path).pixels, pattern(3, 3).pixels);
    std::filesystem::remove_all(dir);
}

TEST(Png, RejectsOversizedAndBrokenInput) {
    auto bytes = Png::Encode(pattern(20, 10));
    struct Case {
        const char* name;
        PngLimits limits;
        const char* message;
    } cases[] = {
        {"too wide", {19, 100, 1000, 1 << 20}, "too large: 20x10"},
        {"too tall", {100, 9, 1000, 1 << 20}, "too large: 20x10"},
        {"too many pixels", {100, 100, 199, 1 << 20}, "199 pixels"},
        {"too many bytes", {100, 100, 1000, 16}, "too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Png::Decode(bytes, c.limits);
            ADD_FAILURE() << "accepted";
        } catch (const PngError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_THROW(Png::ReadSize(bytes, c.limits), PngError);  // the header alone is refused as well
    }
    EXPECT_NO_THROW(Png::Decode(bytes, {20, 10, 200, 1 << 20}));  // exactly at the limits

    std::vector<uint8_t> truncated(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2));
    EXPECT_THROW(Png::Decode(truncated), PngError);
    std::vector<uint8_t> notPng{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0};
    EXPECT_THROW(Png::Decode(notPng), PngError);
    EXPECT_THROW(Png::DecodeFile(tempPath("missing.png")), PngError);
    EXPECT_THROW(Png::Encode(RgbaImage{}), PngError);
}

TEST(Png, FailedWriteLeavesNothingBehind) {
    const std::filesystem::path dir = tempPath("failed");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "shot.png");
    // The target is a folder: the write fails and no temporary file stays beside it.
    EXPECT_THROW(Png::EncodeFile((dir / "shot.png").string(), pattern(2, 2)), PngError);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "shot.png"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
    std::filesystem::remove_all(dir);
}

namespace {
// A PNG chunk with its length and checksum.
void addChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    auto be = [&out](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
    };
    be(uint32_t(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    be(uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

// An 8-bit file of the given colour type whose rows take the filters 0 to 4 in turn, its data
// split over two IDAT chunks; `extra` bytes of data past the last row.
std::vector<uint8_t> filteredFile(int w, int h, uint8_t colour, uint32_t seed, int extra = 0) {
    const int ch = colour == 6 ? 4 : 3;
    std::vector<uint8_t> raw;
    for (int y = 0; y < h; ++y) {
        raw.push_back(uint8_t(y % 5));
        for (int i = 0; i < w * ch; ++i) {
            seed = seed * 1664525u + 1013904223u;
            raw.push_back(uint8_t(seed >> 24));
        }
    }
    raw.insert(raw.end(), size_t(extra), uint8_t(0));
    std::vector<uint8_t> packed(compressBound(uLong(raw.size())));
    uLongf n = packed.size();
    compress(packed.data(), &n, raw.data(), uLong(raw.size()));
    packed.resize(n);
    std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    addChunk(out, "IHDR", {0, 0, uint8_t(w >> 8), uint8_t(w), 0, 0, uint8_t(h >> 8), uint8_t(h), 8, colour, 0, 0, 0});
    const auto half = packed.begin() + long(packed.size() / 2);
    addChunk(out, "IDAT", {packed.begin(), half});
    addChunk(out, "IDAT", {half, packed.end()});
    addChunk(out, "IEND", {});
    return out;
}
}  // namespace

// Decode reads plain files its own way and leaves the rest to libpng: both give the same pixels for
// the data's sheets, files of every filter in RGBA and RGB, and our own encoder's files, and the
// same answer (pixels or a refusal) for thousands of damaged copies of them.
TEST(Png, DecodeReadsWhatLibpngReadsAndRefusesWhatItRefuses) {
    std::vector<std::vector<uint8_t>> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(std::string(TARROWICK_SOURCE_DIR) + "/data"))
        if (e.path().extension() == ".png") {
            std::FILE* f = std::fopen(e.path().c_str(), "rb");
            ASSERT_NE(f, nullptr);
            std::vector<uint8_t> bytes(size_t(e.file_size()));
            ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), bytes.size());
            std::fclose(f);
            files.push_back(std::move(bytes));
        }
    ASSERT_FALSE(files.empty());
    files.push_back(filteredFile(61, 40, 6, 1));
    files.push_back(filteredFile(37, 35, 2, 2));
    files.push_back(Png::Encode(pattern(9, 4)));
    files.push_back(Png::Encode(pattern(9, 4), false));
    auto outcome = [](auto&& decode, const std::vector<uint8_t>& bytes) {
        try {
            RgbaImage img = decode(bytes);
            return std::to_string(img.width) + "x" + std::to_string(img.height) + ":" +
                   std::string(img.pixels.begin(), img.pixels.end());
        } catch (const PngError&) {
            return std::string("refused");
        }
    };
    auto ours = [](const std::vector<uint8_t>& b) { return Png::Decode(b); };
    auto theirs = [](const std::vector<uint8_t>& b) { return Png::DecodeWithLibpng(b); };
    uint32_t rng = 5;
    for (size_t f = 0; f < files.size(); ++f) {
        ASSERT_NE(outcome(theirs, files[f]), "refused") << "file " << f;
        ASSERT_EQ(outcome(ours, files[f]), outcome(theirs, files[f])) << "file " << f;
        const RgbaImage whole = Png::Decode(files[f]);
        const PngSize size = Png::ReadSize(files[f]);
        ASSERT_TRUE(size.width == whole.width && size.height == whole.height) << "file " << f;
        const int rounds = files[f].size() < 4096 ? 300 : 30;  // the sheets are large to decode
        for (int round = 0; round < rounds; ++round) {
            std::vector<uint8_t> bad = files[f];
            rng = rng * 1664525u + 1013904223u;
            const size_t at = 8 + (rng >> 8) % (bad.size() - 8);
            switch (round % 3) {
                case 0: bad[at] ^= uint8_t(1u << (rng % 8)); break;  // a flipped bit (checksums catch most)
                case 1: bad.resize(at); break;                       // cut short
                case 2: bad.insert(bad.begin() + long(at), uint8_t(rng)); break;
            }
            ASSERT_EQ(outcome(ours, bad), outcome(theirs, bad)) << "file " << f << " round " << round << " at " << at;
            // The size read from the header alone: a header it refuses, a decode refuses with the
            // same words; one it takes, a decode that reads gives that size.
            std::string sizeWhy, decodeWhy;
            PngSize size;
            RgbaImage img;
            try {
                size = Png::ReadSize(bad);
            } catch (const PngError& e) {
                sizeWhy = e.what();
            }
            try {
                img = Png::Decode(bad);
            } catch (const PngError& e) {
                decodeWhy = e.what();
            }
            if (!sizeWhy.empty()) {
                ASSERT_EQ(sizeWhy, decodeWhy) << "file " << f << " round " << round;
            } else if (decodeWhy.empty()) {
                ASSERT_TRUE(size.width == img.width && size.height == img.height) << "file " << f << " round " << round;
            }
        }
    }
}

// A sheet is decoded into its texture's memory as that memory is, with nothing cleared first: every
// pixel of memory full of another colour is written, whichever way the file is read (a file with
// data past its rows goes to libpng after our reader has written into the texture), and a refused
// file leaves an empty texture with the reason.
TEST(Png, TextureDecodeWritesEveryPixelOfUnclearedMemory) {
    const std::vector<std::vector<uint8_t>> files = {
        filteredFile(61, 40, 6, 3),   filteredFile(37, 35, 2, 4),
        filteredFile(3, 1, 6, 5),     filteredFile(700, 800, 6, 6),  // large enough for memory of its own
        filteredFile(20, 9, 6, 7, 5), Png::Encode(pattern(9, 4))};
    for (size_t f = 0; f < files.size(); ++f) {
        const RgbaImage want = Png::DecodeWithLibpng(files[f]);
        Texture t(want.width + 3, want.height + 2, {9, 8, 7, 6});  // more memory than the sheet needs
        std::string why;
        ASSERT_TRUE(DecodePngToTexture(files[f], t, &why)) << "file " << f << ": " << why;
        ASSERT_EQ(t.width(), want.width) << "file " << f;
        ASSERT_EQ(t.height(), want.height) << "file " << f;
        ASSERT_EQ(t.byteSize(), want.pixels.size()) << "file " << f;
        EXPECT_TRUE(std::equal(want.pixels.begin(), want.pixels.end(), t.bytes())) << "file " << f;
    }
    std::vector<uint8_t> broken = files[0];
    broken.resize(broken.size() - 20);
    Texture t(4, 4, {1, 2, 3, 4});
    std::string why;
    EXPECT_FALSE(DecodePngToTexture(broken, t, &why));
    EXPECT_TRUE(t.empty());
    EXPECT_FALSE(why.empty());
}
