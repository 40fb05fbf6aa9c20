// GIFs read back with giflib: the picture after every frame equals the frame captured (pure green
// aside), with the timing, the loop, the colour table and the frame bounds the writer promises.
#include <gtest/gtest.h>

#include <gif_lib.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "engine/media/gif_writer.h"

using namespace engine;

namespace {

// The one colour the writer treats as transparent; it must match on all channels, so even (0, 254,
// 0) is opaque.
constexpr Color32 kGreen{0, 255, 0, 255};

// What a decoded file amounts to. Delays, disposals, rects, pictures and indexes run in parallel,
// one entry per stored image, and the closing image counts as one.
struct ReadBack {
    int width = 0, height = 0;
    bool loopsForever = false;
    // In hundredths of a second, the GIF unit.
    std::vector<int> delays;
    std::vector<int> disposals;
    std::vector<RectInt> rects;
    std::vector<Color32> table;
    // The picture after each frame, transparent pixels leaving what was there (clear at first).
    std::vector<Framebuffer> pictures;
    // Which index each picture's pixels came from (-1 none yet).
    std::vector<std::vector<int>> indexes;
};

// A read position over borrowed bytes, which must stay alive until the GIF is closed.
struct Reader {
    const std::vector<uint8_t>* bytes;
    size_t at = 0;
};

// The input callback for giflib. The size is cut to what remains, so `at` never passes the end and
// the subtraction cannot wrap; at the end of the data it returns a short count or 0.
int ReadBytes(GifFileType* f, GifByteType* out, int size) {
    auto* r = static_cast<Reader*>(f->UserData);
    const int n = static_cast<int>(std::min<size_t>(size_t(size), r->bytes->size() - r->at));
    std::memcpy(out, r->bytes->data() + r->at, size_t(n));
    r->at += size_t(n);
    return n;
}

// Decodes the file, then replays its images onto one canvas as a viewer would. Each stored image
// holds only a rectangle of changes, so what a frame looks like depends on the images before it.
ReadBack Read(const std::vector<uint8_t>& bytes) {
    ReadBack out;
    Reader reader{&bytes};
    int err = 0;
    GifFileType* f = DGifOpen(&reader, ReadBytes, &err);
    EXPECT_NE(f, nullptr);
    // ASSERT macros need a void function, so a failed open is recorded above and an empty result
    // is returned here.
    if (!f) return out;
    EXPECT_EQ(DGifSlurp(f), GIF_OK);
    out.width = f->SWidth;
    out.height = f->SHeight;
    if (f->SColorMap)
        for (int i = 0; i < f->SColorMap->ColorCount; ++i) {
            const GifColorType c = f->SColorMap->Colors[i];
            out.table.push_back({c.Red, c.Green, c.Blue, 255});
        }
    Framebuffer picture(out.width, out.height);
    std::vector<int> index(size_t(out.width) * out.height, -1);
    for (int i = 0; i < f->ImageCount; ++i) {
        const SavedImage& im = f->SavedImages[i];
        EXPECT_EQ(im.ImageDesc.ColorMap, nullptr) << "one global table only";
        // The loop count sits in the block after the 11-byte application name, hence the look at e
        // + 1. Its data is a 1 followed by a 16-bit count, and a count of 0 means repeat without
        // end.
        for (int e = 0; e < im.ExtensionBlockCount; ++e) {
            const ExtensionBlock& b = im.ExtensionBlocks[e];
            if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
                std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0 && e + 1 < im.ExtensionBlockCount) {
                const ExtensionBlock& loop = im.ExtensionBlocks[e + 1];
                out.loopsForever = loop.ByteCount == 3 && loop.Bytes[0] == 1 && loop.Bytes[1] == 0 &&
                                   loop.Bytes[2] == 0;
            }
        }
        GraphicsControlBlock gcb{};
        EXPECT_EQ(DGifSavedExtensionToGCB(f, i, &gcb), GIF_OK);
        out.delays.push_back(gcb.DelayTime);
        out.disposals.push_back(gcb.DisposalMode);
        const GifImageDesc& d = im.ImageDesc;
        out.rects.push_back({d.Left, d.Top, d.Width, d.Height});
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x) {
                // The raster is laid out by the image's own rectangle, not by the canvas, so the
                // row stride is d.Width and the offsets are added when drawing.
                const int v = im.RasterBits[size_t(y) * d.Width + x];
                // Skipping leaves the older pixel and its index in place. The canvas is never
                // cleared between images, which is right only for the do-not-dispose mode that the
                // tests expect.
                if (v == gcb.TransparentColor) continue;
                picture.SetPixel(d.Left + x, d.Top + y, out.table[size_t(v)]);
                index[size_t(d.Top + y) * out.width + d.Left + x] = v;
            }
        // A copy is stored, since the next image draws on the same canvas.
        out.pictures.push_back(picture);
        out.indexes.push_back(index);
    }
    DGifCloseFile(f, &err);
    return out;
}

// Where two pictures differ first, for the failure message.
std::string Difference(const Framebuffer& a, const Framebuffer& b) {
    // Scans row by row and describes the first mismatch; an empty string means the pictures are
    // equal.
    if (a.width() != b.width() || a.height() != b.height()) return "sizes differ";
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!(a.GetPixel(x, y) == b.GetPixel(x, y))) {
                const Color32 p = a.GetPixel(x, y), q = b.GetPixel(x, y);
                return "at " + std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(p.r) + " " +
                       std::to_string(p.g) + " " + std::to_string(p.b) + " " + std::to_string(p.a) + " vs " +
                       std::to_string(q.r) + " " + std::to_string(q.g) + " " + std::to_string(q.b) + " " +
                       std::to_string(q.a);
            }
    return "";
}
// Comparing text makes a failure print the position and both colours.
#define EXPECT_SAME_PICTURE(a, b) EXPECT_EQ(Difference(a, b), "")

// Finish starts the ending and the work completes in the background, so the bytes are taken only
// after done() turns true. The error is read before the bytes to give a failure its reason.
std::vector<uint8_t> Encode(GifWriter& w, float fps) {
    w.Finish(fps);
    while (!w.done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(w.error(), "");
    return w.TakeBytes();
}

GifSettings Small(int w = 16, int h = 12) {
    GifSettings s;
    s.width = w;
    s.height = h;
    return s;
}

// Frame n: a grey field with a block that moves one pixel a frame and a corner pixel that blinks, in
// colours that every frame has (the last frame's colours are the table).
Framebuffer Moving(int n, int w = 16, int h = 12) {
    constexpr Color32 kDark{10, 10, 10, 255};
    Framebuffer f(w, h, {90, 90, 90, 255});
    // The left edge runs from 0 to w - 4, so the block stays inside the picture; at width 16 it
    // starts over every 13 frames.
    f.FillRect({n % (w - 3), 4, 3, 3}, PackColor({200, 40, 40, 255}));
    f.SetPixel(0, 0, n % 2 ? Color32{200, 40, 40, 255} : kDark);
    // On odd frames the blinking corner is red, so this fixed pixel is what keeps the dark colour
    // in the table when such a frame is last.
    f.SetPixel(w - 1, h - 1, kDark);
    return f;
}

TEST(GifDelays, RoundedCumulativeCentiseconds) {
    struct Row {
        float fps;
        std::vector<int> delays;
    };
    // Each delay is the difference of rounded running times, so the error does not build up. At 15
    // fps the frames end at 6.67, 13.33 and 20 hundredths, rounded to 7, 13 and 20, giving delays
    // of 7, 6 and 7.
    for (const Row& row :
         std::vector<Row>{{15, {7, 6, 7, 7, 6, 7}}, {30, {3, 4, 3, 3, 4, 3}}, {50, {2, 2, 2, 2, 2, 2}}}) {
        SCOPED_TRACE(row.fps);
        GifWriter w(Small());
        for (int n = 0; n < 6; ++n) ASSERT_TRUE(w.Add(Moving(n)));
        const ReadBack gif = Read(Encode(w, row.fps));
        std::vector<int> expected = row.delays;
        // One more image follows the captured frames and has its own fixed delay.
        expected.push_back(gif::kClosingDelay);
        EXPECT_EQ(gif.delays, expected);
    }
}

TEST(GifWriter, DecodesToTheFramesGivenAsChangedRectanglesLoopingForever) {
    GifWriter w(Small());
    std::vector<Framebuffer> frames;
    for (int n = 0; n < 8; ++n) frames.push_back(Moving(n));
    // Index 4 now repeats index 3, and the later frames move up by one.
    frames.insert(frames.begin() + 4, frames[3]);  // a frame that changes nothing
    for (const Framebuffer& f : frames) ASSERT_TRUE(w.Add(f));
    const ReadBack gif = Read(Encode(w, 15));
    EXPECT_EQ(gif.width, 16);
    EXPECT_EQ(gif.height, 12);
    EXPECT_TRUE(gif.loopsForever);
    ASSERT_EQ(gif.pictures.size(), frames.size() + 1);
    for (size_t i = 0; i < frames.size(); ++i) EXPECT_SAME_PICTURE(gif.pictures[i], frames[i]) << "frame " << i;
    // The closing image shows the last frame again.
    EXPECT_EQ(gif.pictures.back(), frames.back());
    for (int d : gif.disposals) EXPECT_EQ(d, DISPOSE_DO_NOT);
    EXPECT_EQ(gif.rects[0], (RectInt{0, 0, 16, 12}));
    // Frame 1 changes the counter pixel and the block's two edge columns: that bounding rectangle only.
    EXPECT_EQ(gif.rects[1], (RectInt{0, 0, 4, 7}));
    // A frame without changes still needs an image to carry its delay, but one pixel is enough.
    EXPECT_LE(gif.rects[4].width * gif.rects[4].height, 1);
}

TEST(GifWriter, TheLast900FramesOf950AreKeptThenTheClosingOne) {
    GifWriter w(Small());
    for (int n = 0; n < 950; ++n) ASSERT_TRUE(w.Add(Moving(n)));
    const ReadBack gif = Read(Encode(w, 30));
    ASSERT_EQ(gif.pictures.size(), 901u);
    // Frames 0 to 49 have been dropped, so picture i is frame 50 + i. The first kept picture must
    // already be complete, although its frame was recorded as changes to dropped ones. Every 37th
    // is compared to keep the test short.
    for (int i = 0; i < 900; i += 37) EXPECT_SAME_PICTURE(gif.pictures[size_t(i)], Moving(50 + i)) << "frame " << i;
    EXPECT_EQ(gif.pictures[899], Moving(949));
}

TEST(GifWriter, TheByteBudgetFoldsTheOldestFramesWithTheNewestIntact) {
    GifSettings s = Small(64, 64);
    s.byteBudget = 64 * 64 * 4 * 2 + 2000;  // the two whole frames and a little
    // A whole frame takes 64 * 64 * 4 = 16384 bytes, so the limit of 34768 cannot hold twelve
    // frames of noise.
    GifWriter w(s);
    auto noisy = [](int n) {
        Framebuffer f(64, 64);
        uint32_t seed = 12345u + uint32_t(n) * 7919u;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // Fixed arithmetic with unsigned wrap-around, so noisy(n) can be rebuilt for the
                // comparison below. Keeping the top four bits of red allows at most 16 colours,
                // which the table can hold exactly, while most pixels still change from frame to
                // frame.
                seed = seed * 1664525u + 1013904223u;
                f.SetPixel(x, y, {uint8_t(seed >> 24 & 0xF0), 30, 60, 255});
            }
        return f;
    };
    for (int n = 0; n < 12; ++n) ASSERT_TRUE(w.Add(noisy(n)));
    const ReadBack gif = Read(Encode(w, 15));
    EXPECT_TRUE(w.budgetReached());
    ASSERT_GE(gif.pictures.size(), 2u);
    // Twelve frames and the closing image would make 13, so a smaller count proves that some were
    // folded.
    EXPECT_LT(gif.pictures.size(), 13u);
    const size_t kept = gif.pictures.size() - 1;
    // The kept frames are the newest ones: if two remain, they are noisy(10) and noisy(11).
    for (size_t i = 0; i < kept; ++i) EXPECT_SAME_PICTURE(gif.pictures[i], noisy(int(12 - kept + i))) << "frame " << i;
}

TEST(GifWriter, OnlyExactGreenIsTransparentAndEarlyColoursTakeTheNearestEntry) {
    GifWriter w(Small(4, 2));
    Framebuffer early(4, 2, {100, 100, 100, 255});
    early.SetPixel(0, 0, {0, 254, 0, 255});    // near green: opaque, its nearest entry
    early.SetPixel(1, 0, {250, 10, 10, 255});  // only early: nearest is red (240, 0, 0)
    early.SetPixel(2, 0, kGreen);              // transparent: the clear canvas shows
    // The table is built from this final frame, so colours found only in the earlier one must be
    // mapped onto it.
    Framebuffer last(4, 2, {100, 100, 100, 255});
    last.SetPixel(0, 1, {240, 0, 0, 255});
    last.SetPixel(1, 1, {0, 250, 0, 255});
    last.SetPixel(2, 1, kGreen);  // green in the last frame takes no table entry of its own
    ASSERT_TRUE(w.Add(early));
    ASSERT_TRUE(w.Add(last));
    const ReadBack gif = Read(Encode(w, 15));
    ASSERT_EQ(gif.table.size(), 256u);
    EXPECT_EQ(gif.table[255], kGreen);
    // Entries follow the order in which the colours first appear, row by row: grey, red, then the
    // opaque green.
    const std::vector<Color32> used(gif.table.begin(), gif.table.begin() + 3);
    EXPECT_EQ(used, (std::vector<Color32>{{100, 100, 100, 255}, {240, 0, 0, 255}, {0, 250, 0, 255}}));
    const Framebuffer& first = gif.pictures[0];
    EXPECT_EQ(first.GetPixel(0, 0), (Color32{0, 250, 0, 255}));
    // (250, 10, 10) is at a squared distance of 300 from red and 38700 from grey.
    EXPECT_EQ(first.GetPixel(1, 0), (Color32{240, 0, 0, 255}));
    EXPECT_EQ(first.GetPixel(2, 0), (Color32{0, 0, 0, 0}));
    EXPECT_EQ(gif.indexes[0][2], -1) << "green is never drawn";
    // The pixel was grey in the first frame, and transparent means no change, so grey remains.
    EXPECT_EQ(gif.pictures[1].GetPixel(2, 1), (Color32{100, 100, 100, 255})) << "green shows what was there";
    EXPECT_EQ(gif.pictures[1].GetPixel(0, 1), (Color32{240, 0, 0, 255}));
}

TEST(GifWriter, ManyColoursAreQuantisedTo255AndEachPixelTakesItsNearestEntry) {
    GifWriter w(Small(40, 40));
    Framebuffer f(40, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) f.SetPixel(x, y, {uint8_t(x * 6), uint8_t(y * 6), uint8_t((x + y) * 3), 255});
    f.SetPixel(5, 5, kGreen);
    ASSERT_TRUE(w.Add(f));
    const ReadBack gif = Read(Encode(w, 15));
    ASSERT_EQ(gif.pictures.size(), 2u);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const int v = gif.indexes[0][size_t(y) * 40 + x];
            if (x == 5 && y == 5) {
                EXPECT_EQ(v, -1);
                continue;
            }
            ASSERT_GE(v, 0);
            ASSERT_LT(v, 255);
            const Color32 c = f.GetPixel(x, y);
            auto d = [&](Color32 p) {
                return (c.r - p.r) * (c.r - p.r) + (c.g - p.g) * (c.g - p.g) + (c.b - p.b) * (c.b - p.b);
            };
            // Lower entries must be strictly farther and higher ones may tie, so equal distances
            // go to the lowest index. Entry 255 is left out because it stands for transparency.
            for (int i = 0; i < v; ++i) ASSERT_GT(d(gif.table[size_t(i)]), d(gif.table[size_t(v)]));
            for (int i = v + 1; i < 255; ++i) ASSERT_GE(d(gif.table[size_t(i)]), d(gif.table[size_t(v)]));
        }
}

TEST(GifWriter, FullSizeFramesAndTheCasesWithoutAFile) {
    {
        GifWriter w;
        Framebuffer f(800, 800, {10, 20, 30, 255});
        // A frame of the wrong size is refused and leaves no trace: the count of 2 below is one
        // frame plus the closing image.
        EXPECT_FALSE(w.Add(Framebuffer(801, 800)));
        ASSERT_TRUE(w.Add(f));
        const ReadBack gif = Read(Encode(w, 15));
        EXPECT_EQ(gif.width, 800);
        EXPECT_EQ(gif.height, 800);
        EXPECT_EQ(gif.pictures.size(), 2u);
        EXPECT_FALSE(w.Add(f)) << "no frame after the end";
    }
    {
        GifWriter w(Small());
        // Encode also expects no error here, so ending without frames counts as a normal finish.
        EXPECT_TRUE(Encode(w, 15).empty()) << "no frame, no file";
    }
}

TEST(GifWriter, DestroyedWhileWorkingStopsBetweenFrames) {
    // Runs once with frames still being added and once with the file being written, so both stages
    // are interrupted.
    for (bool finished : {false, true}) {
        auto w = std::make_unique<GifWriter>(Small(200, 200));
        for (int n = 0; n < 40; ++n) ASSERT_TRUE(w->Add(Moving(n, 200, 200)));
        if (finished) w->Finish(15);
        w.reset();  // joins; a worker left writing would be caught by the sanitizers
    }
    GifWriter w(Small());
    // After Stop the writer takes no more frames, even though none was ever added.
    w.Stop();
    EXPECT_FALSE(w.Add(Moving(0)));
}

}  // namespace
