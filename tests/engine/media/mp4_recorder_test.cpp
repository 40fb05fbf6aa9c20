// Replay videos read back with libavformat: one H.264 yuv420p stream and nothing else, the even size,
// the index before the media, and the length the recording's clock gave.
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "../../temp_path.h"
#include "engine/media/mp4_recorder.h"

using namespace engine;

namespace {

// Finish() may return before the file is complete, so tests that read the result poll done()
// first. Call Finish() before this: there is no timeout here.
void WaitDone(const Mp4Recorder& r) {
    while (!r.done()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// The square moves 7 pixels a frame and wraps at w - 40, so its right edge stays inside the frame.
// w must be above 40, or the modulo divides by zero or works on a negative width. At w = 64, frame
// 4 puts it at x = 28 % 24 = 4.
Framebuffer Frame(int w, int h, int n) {
    Framebuffer f(w, h, {30, 60, 90, 255});
    f.FillRect({(n * 7) % (w - 40), 20, 40, 40}, PackColor({230, 200, 20, 255}));
    return f;
}

TEST(Mp4Recorder, OneEvenSizedH264StreamTimedByTheClockWithItsIndexFirst) {
    const std::string path = testing_temp::UniquePath("replay-video", ".mp4");
    Mp4Recorder rec;
    Mp4Settings s;
    // Both sides are odd on purpose. yuv420p halves the chroma planes each way, so the recorder
    // rounds down to even, while Add() is still given the full 1281 x 721 frames.
    s.width = 1281;
    s.height = 721;
    ASSERT_TRUE(rec.Start(path, s)) << rec.error();
    EXPECT_EQ(rec.width(), 1280);
    EXPECT_EQ(rec.height(), 720);
    // Two seconds on the clock, a frame every 1/60 s: every other one falls on the same stamp.
    int taken = 0;
    // 121 calls cover stamps 0 to 60 of a 30 fps clock. Each stamp is taken once and its second
    // frame is refused, which gives 61.
    for (int i = 0; i <= 120; ++i) taken += rec.Add(Frame(1281, 721, i), i / 60.0) ? 1 : 0;
    EXPECT_EQ(taken, 61);
    EXPECT_FALSE(rec.Add(Frame(1281, 721, 0), 1.0)) << "a stamp before the last";
    // 5.0 lies after the last stamp, so only the size can be the reason for the refusal.
    EXPECT_FALSE(rec.Add(Frame(640, 360, 0), 5.0)) << "a frame smaller than the video";
    rec.Finish();
    WaitDone(rec);
    ASSERT_EQ(rec.error(), "");
    // Read only after done(), when the count has settled. The refused frames are not in it.
    EXPECT_EQ(rec.framesWritten(), 61);

    AVFormatContext* fmt = nullptr;
    ASSERT_EQ(avformat_open_input(&fmt, path.c_str(), nullptr, nullptr), 0);
    // Probing reads packets to fill in parameters the container header may not carry, such as the
    // pixel format, so it has to come before the codecpar checks.
    ASSERT_GE(avformat_find_stream_info(fmt, nullptr), 0);
    ASSERT_EQ(fmt->nb_streams, 1u) << "no audio stream";
    const AVCodecParameters* par = fmt->streams[0]->codecpar;
    EXPECT_EQ(par->codec_type, AVMEDIA_TYPE_VIDEO);
    EXPECT_EQ(par->codec_id, AV_CODEC_ID_H264);
    EXPECT_EQ(par->format, AV_PIX_FMT_YUV420P);
    EXPECT_EQ(par->profile, FF_PROFILE_H264_HIGH);
    EXPECT_EQ(par->width, 1280);
    EXPECT_EQ(par->height, 720);
    // The stream's duration is counted in time_base units. The last frame lasts 1/30 s too, so 61
    // frames make 2.033 s rather than the 2.0 s between first and last stamp.
    const double seconds = fmt->streams[0]->duration * av_q2d(fmt->streams[0]->time_base);
    EXPECT_NEAR(seconds, 61 / 30.0, 0.04);
    int keys = 0, packets = 0;
    AVPacket* pkt = av_packet_alloc();
    while (av_read_frame(fmt, pkt) >= 0) {
        keys += (pkt->flags & AV_PKT_FLAG_KEY) ? 1 : 0;
        ++packets;
        // Each successful read hands over a reference to the packet's data, which must be released
        // before the packet is reused.
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    avformat_close_input(&fmt);
    EXPECT_EQ(packets, 61);
    // Among frames 0 to 60 the key frames are 0 and 60.
    EXPECT_EQ(keys, 2) << "a key frame every 60 frames";

    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_NE(bytes.find("moov"), std::string::npos);
    // moov holds the index and mdat the media data. With the index first, a player can start
    // before it has the whole file.
    EXPECT_LT(bytes.find("moov"), bytes.find("mdat"));
    std::filesystem::remove(path);
}

// Luma is pinned exactly and chroma to within one. The luma values are those of the converter's
// own arithmetic, not the rounded ideal: pure red gives 16 + 0.299 * 219 = 81.48 on paper, but 82
// is expected.
TEST(Mp4Recorder, ColoursConvertToLimitedRangeBt601) {
    const struct {
        Color32 rgb;
        int y, u, v;
    } cases[] = {{{0, 0, 0, 255}, 16, 128, 128},
                 {{255, 255, 255, 255}, 235, 128, 128},
                 {{255, 0, 0, 255}, 82, 90, 240},
                 {{0, 255, 0, 255}, 144, 54, 34},
                 {{0, 0, 255, 255}, 41, 240, 110}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.rgb.r) << " " << int(c.rgb.g) << " " << int(c.rgb.b));
        const uint32_t px[4] = {PackColor(c.rgb), PackColor(c.rgb), PackColor(c.rgb), PackColor(c.rgb)};
        uint8_t y[4] = {}, u = 0, v = 0;
        uint8_t* planes[3] = {y, &u, &v};
        // A 2 x 2 image has four luma samples in rows of 2, but a single U and a single V.
        const int strides[3] = {2, 1, 1};
        mp4::RgbaToYuv420(px, 2, 2, planes, strides);
        EXPECT_EQ(int(y[0]), c.y);
        EXPECT_EQ(int(y[3]), c.y);
        EXPECT_NEAR(int(u), c.u, 1);
        EXPECT_NEAR(int(v), c.v, 1);
    }
    // A 2 x 2 block's chroma is its mean: black and white give grey's.
    const uint32_t mixed[4] = {PackColor({0, 0, 0, 255}), PackColor({255, 255, 255, 255}),
                               PackColor({255, 255, 255, 255}), PackColor({0, 0, 0, 255})};
    uint8_t y[4] = {}, u = 0, v = 0;
    uint8_t* planes[3] = {y, &u, &v};
    const int strides[3] = {2, 1, 1};
    mp4::RgbaToYuv420(mixed, 2, 2, planes, strides);
    EXPECT_EQ(int(y[0]), 16);
    EXPECT_EQ(int(y[1]), 235);
    EXPECT_EQ(int(u), 128);
    EXPECT_EQ(int(v), 128);
}

TEST(Mp4Recorder, TheFastConversionEqualsThePlainOneAtEveryWidthAndStride) {
    // Widths around the vector step, any alpha, and rows wider than the video (the top-left block of a
    // larger frame is recorded).
    uint32_t seed = 12345;
    auto next = [&] {
        // A xorshift generator with a fixed seed gives the same pixels on every run, so a mismatch
        // can be reproduced. The state must not be zero, or it would stay zero.
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return seed;
    };
    for (const int width : {2, 6, 8, 10, 16, 22, 64}) {
        for (const int extra : {0, 3}) {
            SCOPED_TRACE(testing::Message() << "width " << width << " stride " << width + extra);
            const int height = 6, stride = width + extra;
            std::vector<uint32_t> rows(size_t(stride) * height);
            for (uint32_t& p : rows) p = next();
            // Extremes in the first block: black, white, pure channels.
            rows[0] = 0, rows[1] = 0xFFFFFFFFu, rows[size_t(stride)] = 0x000000FFu,
            rows[size_t(stride) + 1] = 0x00FF0000u;
            // The reference takes no stride, so it gets the rows with the extra pixels cut out. If
            // the fast version let those pixels into its result, the two outputs would differ.
            std::vector<uint32_t> packed(size_t(width) * height);
            for (int y = 0; y < height; ++y)
                std::copy_n(rows.data() + size_t(y) * stride, width, packed.data() + size_t(y) * width);
            auto convert = [&](bool fast) {
                // Luma takes width * height bytes and each chroma plane a quarter of that: 48 + 12
                // + 12 = 72 for 8 x 6. The 0xAA fill exposes a byte that only one of the
                // converters leaves unwritten.
                std::vector<uint8_t> out(size_t(width) * height * 3 / 2, 0xAA);
                uint8_t* planes[3] = {out.data(), out.data() + width * height,
                                      out.data() + width * height + width * height / 4};
                const int strides[3] = {width, width / 2, width / 2};
                if (fast) mp4::RgbaToYuv420(rows.data(), width, height, planes, strides, stride);
                else
                    mp4::RgbaToYuv420Reference(packed.data(), width, height, planes, strides);
                return out;
            };
            EXPECT_EQ(convert(true), convert(false));
        }
    }
}

TEST(Mp4Recorder, FailuresLeaveNoFile) {
    Mp4Recorder bad;
    Mp4Settings s;
    s.width = 64;
    s.height = 64;
    EXPECT_FALSE(bad.Start(testing_temp::UniquePath("no-folder") + "/x/video.mp4", s));
    EXPECT_NE(bad.error(), "");
    // Finish() must be harmless after a failed Start(), and done() must already be true without
    // any waiting.
    bad.Finish();
    EXPECT_TRUE(bad.done());

    const std::string path = testing_temp::UniquePath("replay-video-stopped", ".mp4");
    {
        // Finish() is never called here, so the destructor has to end the recording and remove the
        // partial file before it returns: the check follows at once.
        Mp4Recorder rec;
        ASSERT_TRUE(rec.Start(path, s));
        for (int i = 0; i < 10; ++i) rec.Add(Frame(64, 64, i), i / 30.0);
    }  // destroyed while recording
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
