#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/io/png.h"
#include "../../temp_path.h"

using namespace engine;

namespace {
RgbaImage pattern(int w, int h) {
    RgbaImage img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.set(x, y, {static_cast<uint8_t>(x * 40), static_cast<uint8_t>(y * 60), static_cast<uint8_t>(x + y),
                           static_cast<uint8_t>(255 - x * 10)});
    return img;
}

std::string tempPath(const char* name) {
    return testing_temp::UniquePath(std::string("tarrowick_png_") + name);
}
}  // namespace

TEST(Png, RoundTripKeepsEveryPixel) {
    RgbaImage img = pattern(5, 3);
    auto bytes = Png::Encode(img);
    RgbaImage back = Png::Decode(bytes);
    EXPECT_EQ(back.width, 5);
    EXPECT_EQ(back.height, 3);
    EXPECT_EQ(back.pixels, img.pixels);
}

TEST(Png, RgbDropsAlphaAndBottomUpSourcesAreFlipped) {
    RgbaImage img = pattern(4, 2);
    // The same pixels stored bottom row first, with padding at the end of each row.
    const int stride = 4 * 4 + 3;
    std::vector<uint8_t> flipped(static_cast<size_t>(stride) * 2, 0xEE);
    for (int y = 0; y < 2; ++y)
        std::copy_n(&img.pixels[static_cast<size_t>(y) * 16], 16, &flipped[static_cast<size_t>(1 - y) * stride]);
    RgbaImage back = Png::Decode(Png::Encode(PixelSource{flipped.data(), 4, 2, stride, true}, false));
    ASSERT_EQ(back.width, 4);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            Color32 want = img.at(x, y);
            want.a = 255;
            EXPECT_EQ(back.at(x, y), want) << x << "," << y;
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
