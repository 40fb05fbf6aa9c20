/*
 * Encodes frames to an H.264 MP4 on a worker thread. Add turns a caller's RGBA rows into YUV 4:2:0
 * in a picture from a fixed pool and queues it; Run takes queued pictures in order, encodes them
 * and hands them back, so a slow encoder makes Add wait instead of letting memory grow. Start must
 * succeed before Add accepts anything, and Finish lets the worker empty the queue, write the
 * trailer and set done. One mutex and one condition variable serve both sides. A recording that
 * fails or is stopped before Finish leaves no file behind.
 */
#include "engine/media/mp4_recorder.h"

#include "engine/media/av_output.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <unistd.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace engine {

namespace mp4 {

namespace {

// BT.601, limited range, as players expect of H.264 without colour tags; chroma from each 2 x 2 block's
// mean, in whole-number arithmetic that the vector path below repeats exactly.
inline uint8_t Luma(uint32_t p) {
    const int r = p & 0xFF, g = p >> 8 & 0xFF, b = p >> 16 & 0xFF;
    // The weights sum to 220, so white gives (220 * 255 + 128) >> 8 = 219, plus 16 = 235, and
    // black gives 16: the result stays in 16..235 without a clamp.
    return uint8_t(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
}

// Rows y and y + 1 from column x on, one pixel pair at a time.
void ConvertPairs(const uint32_t* r0, const uint32_t* r1, int x, int width, uint8_t* y0, uint8_t* y1, uint8_t* u,
                  uint8_t* v) {
    // The width must be even, since each step reads and writes column x + 1 too.
    for (; x < width; x += 2) {
        const uint32_t a = r0[x], b = r0[x + 1], c = r1[x], d = r1[x + 1];
        y0[x] = Luma(a), y0[x + 1] = Luma(b);
        y1[x] = Luma(c), y1[x + 1] = Luma(d);
        const int R = int(a & 0xFF) + int(b & 0xFF) + int(c & 0xFF) + int(d & 0xFF);
        const int G = int(a >> 8 & 0xFF) + int(b >> 8 & 0xFF) + int(c >> 8 & 0xFF) + int(d >> 8 & 0xFF);
        const int B = int(a >> 16 & 0xFF) + int(b >> 16 & 0xFF) + int(c >> 16 & 0xFF) + int(d >> 16 & 0xFF);
        // R, G and B are sums over four pixels, so the shift is 10 rather than 8 and the rounding
        // 512 rather than 128. The colour weights sum to zero, which puts any grey at exactly 128.
        // A pure blue block has B = 1020: (114240 + 512) >> 10 = 112, so U = 240.
        u[x / 2] = uint8_t(((-38 * R - 74 * G + 112 * B + 512) >> 10) + 128);
        v[x / 2] = uint8_t(((112 * R - 94 * G - 18 * B + 512) >> 10) + 128);
    }
}

#ifdef __SSE2__
// Eight pixels of two rows a step. Alpha is replaced by 1 so that its weight carries the rounding:
// 128 in the luma sum, and 4 x 128 = 512 in a chroma block's.
int ConvertSse2(const uint32_t* r0, const uint32_t* r1, int width, uint8_t* y0, uint8_t* y1, uint8_t* u, uint8_t* v) {
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF), one = _mm_set1_epi32(0x01000000), zero = _mm_setzero_si128();
    const __m128i lumaW = _mm_setr_epi16(66, 129, 25, 128, 66, 129, 25, 128);
    const __m128i uW = _mm_setr_epi16(-38, -74, 112, 128, -38, -74, 112, 128);
    const __m128i vW = _mm_setr_epi16(112, -94, -18, 128, 112, -94, -18, 128);
    const __m128i sixteen = _mm_set1_epi32(16), mid = _mm_set1_epi32(128);
    // The sums of neighbouring 32-bit lanes of a and b: [a0+a1, a2+a3, b0+b1, b2+b3].
    auto pairSums = [](__m128i a, __m128i b) {
        const __m128 fa = _mm_castsi128_ps(a), fb = _mm_castsi128_ps(b);
        // The first shuffle gathers the even lanes of both inputs and the second the odd ones;
        // adding them stands in for a horizontal add, which SSE2 lacks.
        return _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(fa, fb, _MM_SHUFFLE(2, 0, 2, 0))),
                             _mm_castps_si128(_mm_shuffle_ps(fa, fb, _MM_SHUFFLE(3, 1, 3, 1))));
    };
    // Four lumas from two pixels' 16-bit channels each.
    auto lumas = [&](__m128i lo, __m128i hi) {
        const __m128i sum = pairSums(_mm_madd_epi16(lo, lumaW), _mm_madd_epi16(hi, lumaW));
        // A logical shift will do here because luma sums are never negative; the chroma sums below
        // can be, and need the arithmetic shift to round as the scalar >> does.
        return _mm_add_epi32(_mm_srli_epi32(sum, 8), sixteen);
    };
    // [U0, U1, V0, V1] of two 2 x 2 blocks: the blocks' channel sums in lanes 0-3 and 4-7.
    auto chroma = [&](__m128i blocks) {
        const __m128i sum = pairSums(_mm_madd_epi16(blocks, uW), _mm_madd_epi16(blocks, vW));
        return _mm_add_epi32(_mm_srai_epi32(sum, 10), mid);
    };
    int x = 0;
    // Only whole groups of eight are handled, so no load or store passes the row's end. For a
    // width of 20 this returns 16, and ConvertPairs does columns 16 to 19.
    for (; x + 8 <= width; x += 8) {
        __m128i yRow0[2], yRow1[2], uv[2];
        for (int k = 0; k < 2; ++k) {
            const __m128i p = _mm_or_si128(
                _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + x + 4 * k)), rgb), one);
            const __m128i q = _mm_or_si128(
                _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + x + 4 * k)), rgb), one);
            const __m128i pLo = _mm_unpacklo_epi8(p, zero), pHi = _mm_unpackhi_epi8(p, zero);
            const __m128i qLo = _mm_unpacklo_epi8(q, zero), qHi = _mm_unpackhi_epi8(q, zero);
            yRow0[k] = lumas(pLo, pHi);
            yRow1[k] = lumas(qLo, qHi);
            // Column sums, then each pixel pair's: a block's channels in the low four lanes.
            const __m128i cLo = _mm_add_epi16(pLo, qLo), cHi = _mm_add_epi16(pHi, qHi);
            // Shifting right by 8 bytes brings the second pixel's column sums down onto the
            // first's. A block sum is at most 4 * 255 = 1020, well within 16 bits.
            const __m128i bLo = _mm_add_epi16(cLo, _mm_srli_si128(cLo, 8)),
                          bHi = _mm_add_epi16(cHi, _mm_srli_si128(cHi, 8));
            uv[k] = chroma(_mm_unpacklo_epi64(bLo, bHi));
        }
        // The packs saturate, but lumas and chromas already fit a byte, so no value changes on the
        // way down from 32 bits.
        const __m128i l0 = _mm_packs_epi32(yRow0[0], yRow0[1]), l1 = _mm_packs_epi32(yRow1[0], yRow1[1]);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(y0 + x), _mm_packus_epi16(l0, l0));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(y1 + x), _mm_packus_epi16(l1, l1));
        // [U0 U1 U2 U3 V0 V1 V2 V3] as bytes.
        const __m128i us = _mm_unpacklo_epi64(uv[0], uv[1]), vs = _mm_unpackhi_epi64(uv[0], uv[1]);
        const __m128i packed = _mm_packs_epi32(us, vs);
        const __m128i bytes = _mm_packus_epi16(packed, packed);
        const uint32_t uBytes = uint32_t(_mm_cvtsi128_si32(bytes)),
                       vBytes = uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(bytes, 4)));
        // Four chroma bytes per eight pixels; memcpy puts no alignment demand on the planes.
        std::memcpy(u + x / 2, &uBytes, 4);
        std::memcpy(v + x / 2, &vBytes, 4);
    }
    return x;
}
#endif

}  // namespace

void RgbaToYuv420(const uint32_t* rgba, int width, int height, uint8_t* const planes[3], const int strides[3],
                  int rgbaStride) {
    // rgbaStride counts pixels, not bytes, and zero or less means tightly packed rows. The plane
    // strides are in bytes.
    if (rgbaStride <= 0) rgbaStride = width;
    // Rows go in pairs because two share one chroma row; an odd last row is left out.
    for (int y = 0; y + 1 < height; y += 2) {
        const uint32_t* r0 = rgba + size_t(y) * size_t(rgbaStride);
        const uint32_t* r1 = r0 + rgbaStride;
        uint8_t* y0 = planes[0] + size_t(y) * size_t(strides[0]);
        uint8_t* y1 = y0 + strides[0];
        uint8_t* u = planes[1] + size_t(y / 2) * size_t(strides[1]);
        uint8_t* v = planes[2] + size_t(y / 2) * size_t(strides[2]);
        int x = 0;
#ifdef __SSE2__
        x = ConvertSse2(r0, r1, width, y0, y1, u, v);
#endif
        ConvertPairs(r0, r1, x, width, y0, y1, u, v);
    }
}

// The scalar path for every column, over tightly packed rows. RgbaToYuv420 must give the same
// bytes, so a change to the arithmetic has to be made in both paths.
void RgbaToYuv420Reference(const uint32_t* rgba, int width, int height, uint8_t* const planes[3],
                           const int strides[3]) {
    for (int y = 0; y + 1 < height; y += 2) {
        const uint32_t* r0 = rgba + size_t(y) * size_t(width);
        ConvertPairs(r0, r0 + width, 0, width, planes[0] + size_t(y) * size_t(strides[0]),
                     planes[0] + size_t(y + 1) * size_t(strides[0]), planes[1] + size_t(y / 2) * size_t(strides[1]),
                     planes[2] + size_t(y / 2) * size_t(strides[2]));
    }
}

}  // namespace mp4

namespace {
using av::Error;

// A frame converted at the hand-off, waiting for the encoder.
struct Pending {
    AVFrame* picture = nullptr;  // one of the recorder's own, yuv420p
    // In frame periods: at 30 frames per second, stamp 45 is 1.5 s.
    int64_t stamp = 0;
};
}  // namespace

struct Mp4Recorder::State : av::Output {
    Mp4Settings settings;
    std::string path;
    bool headerWritten = false;

    // Guards the queue, the free list, lastStamp, the finishing, stop and done flags, and the
    // worker's error. Settings and path are filled in by Start before the worker exists.
    mutable std::mutex mutex;
    // Signals both ways: the worker waits on it for frames or an end, Add for a free picture. Both
    // may be waiting for different things, hence notify_all.
    std::condition_variable changed;
    std::deque<Pending> queue;
    // The pictures no one is filling or encoding: the hand-off takes one, the encoder gives it back.
    // There are as many as the queue holds, so a full queue is an empty pool.
    std::vector<AVFrame*> free;
    std::vector<AVFrame*> pictures;  // all of them, for freeing
    // Starts at -1 so that stamp 0 is accepted as the first; negative times are refused.
    int64_t lastStamp = -1;
    bool started = false, finishing = false, stop = false, done = false;
    std::string error;
    // Atomic so that framesWritten can read it without the mutex while the worker counts.
    std::atomic<int64_t> written{0};
    std::thread worker;

    ~State() { Close(); }

    void Close() {
        // Pictures are freed through this list alone; the free list holds the same pointers and is
        // just cleared. The worker must have ended by now.
        for (AVFrame*& f : pictures) av_frame_free(&f);
        pictures.clear();
        free.clear();
        Free();
    }

    std::string Encode(const Pending& p) {
        p.picture->pts = p.stamp;
        const int rc = Drain(p.picture);
        if (rc < 0) return "encode: " + Error(rc);
        ++written;
        return {};
    }

    void Run() {
        std::string failure;
        for (;;) {
            Pending p;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return stop || finishing || !queue.empty(); });
                // Stop is tested before the queue, so it abandons queued frames, whereas finishing
                // ends the loop only once the queue is empty.
                if (stop) break;
                if (queue.empty()) break;  // finishing with everything taken
                p = queue.front();
                queue.pop_front();
            }
            // After a failure the loop keeps taking frames without encoding them, so their
            // pictures still return to the pool and Add doesn't wait forever. The first message is
            // the one kept.
            if (failure.empty()) failure = Encode(p);
            {
                std::lock_guard lock(mutex);
                free.push_back(p.picture);
            }
            changed.notify_all();
        }
        bool stopped;
        {
            std::lock_guard lock(mutex);
            // A stop that follows Finish, as when the recorder is destroyed early, doesn't count
            // as stopped: the file is still flushed and completed with the frames encoded so far.
            stopped = stop && !finishing;
        }
        if (failure.empty() && !stopped) {
            // The null picture flushes frames the encoder is still holding back; they must be
            // written before the trailer.
            int rc = Drain(nullptr);
            if (rc < 0) failure = "flush: " + Error(rc);
            else if ((rc = av_write_trailer(format)) < 0)
                failure = "trailer: " + Error(rc);
        }
        if (format && format->pb) {
            // Closed here rather than in Close, so that a late write error is still reported and
            // the file is complete before done is set.
            int rc = avio_closep(&format->pb);
            if (rc < 0 && failure.empty()) failure = "close: " + Error(rc);
        }
        if (stopped && failure.empty()) failure = "stopped";
        if (!failure.empty()) ::unlink(path.c_str());
        std::lock_guard lock(mutex);
        // Set together with done under one lock, so whoever sees done also finds the final
        // message. An empty one means the file was kept.
        error = failure;
        done = true;
    }
};

Mp4Recorder::Mp4Recorder() : m(std::make_unique<State>()) {}

Mp4Recorder::~Mp4Recorder() {
    {
        std::lock_guard lock(m->mutex);
        // Set under the mutex so the worker can't miss it between testing its condition and going
        // to sleep. The join must come before the State is freed, because the worker runs on a
        // pointer to it.
        m->stop = true;
    }
    m->changed.notify_all();
    if (m->worker.joinable()) m->worker.join();
}

bool Mp4Recorder::Start(const std::string& path, const Mp4Settings& settings) {
    State& s = *m;
    if (s.started) {
        s.error = "already started";
        return false;
    }
    s.settings = settings;
    // 4:2:0 needs even sides, so they are rounded down: 801 becomes 800, and 1 becomes 0, which is
    // refused below.
    s.settings.width &= ~1;
    s.settings.height &= ~1;
    s.settings.queueFrames = std::max(1, settings.queueFrames);
    s.path = path;
    auto fail = [&](const std::string& why) {
        s.error = why;
        // Noted before Close releases the format. A failure before the file was opened leaves
        // whatever already stood at the path alone.
        const bool opened = s.format && s.format->pb;
        s.Close();
        if (opened) ::unlink(path.c_str());
        return false;
    };
    if (s.settings.width < 2 || s.settings.height < 2)
        return fail("a video of " + std::to_string(settings.width) + "x" + std::to_string(settings.height));
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) return fail("no H.264 encoder (libx264)");
    int rc = avformat_alloc_output_context2(&s.format, nullptr, "mp4", path.c_str());
    if (rc < 0 || !s.format) return fail("mp4: " + Error(rc));
    s.stream = avformat_new_stream(s.format, nullptr);
    s.codec = avcodec_alloc_context3(codec);
    s.packet = av_packet_alloc();
    if (!s.stream || !s.codec || !s.packet) return fail("out of memory");
    AVCodecContext* c = s.codec;
    c->width = s.settings.width;
    c->height = s.settings.height;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick per frame period, so Add's stamps serve directly as presentation times.
    c->time_base = AVRational{1, s.settings.framesPerSecond};
    c->framerate = AVRational{s.settings.framesPerSecond, 1};
    c->bit_rate = s.settings.bitRate;
    c->gop_size = s.settings.keyFrameInterval;
    c->thread_count = s.settings.threads;
    c->profile = FF_PROFILE_H264_HIGH;
    // MP4 keeps the codec's parameter sets in its header instead of in the stream. This flag and
    // the options below must be set before avcodec_open2.
    if (s.format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(c->priv_data, "preset", "veryfast", 0);
    av_opt_set(c->priv_data, "profile", "high", 0);
    if ((rc = avcodec_open2(c, codec, nullptr)) < 0) return fail("libx264: " + Error(rc));
    // Copied after the encoder is opened, because opening it is what fills in the header data the
    // stream needs.
    if ((rc = avcodec_parameters_from_context(s.stream->codecpar, c)) < 0) return fail("stream: " + Error(rc));
    s.stream->time_base = c->time_base;
    s.stream->avg_frame_rate = c->framerate;
    for (int i = 0; i < s.settings.queueFrames; ++i) {
        AVFrame* f = av_frame_alloc();
        if (!f) return fail("out of memory");
        // Listed before its buffer is allocated, so that fail frees it if the allocation goes
        // wrong.
        s.pictures.push_back(f);
        f->format = c->pix_fmt;
        f->width = c->width;
        f->height = c->height;
        if ((rc = av_frame_get_buffer(f, 0)) < 0) return fail("frame: " + Error(rc));
        s.free.push_back(f);
    }
    // Opened only once the encoder and pictures are ready, so that a failure in their setup
    // doesn't touch the path.
    if ((rc = avio_open(&s.format->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0) return fail(path + ": " + Error(rc));
    // The index goes first, so the video plays while it loads.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "+faststart", 0);
    rc = avformat_write_header(s.format, &options);
    av_dict_free(&options);
    if (rc < 0) return fail("header: " + Error(rc));
    s.headerWritten = true;
    s.started = true;
    s.error.clear();
    // Started last, when all that Run uses is in place. The State stays at one address until the
    // destructor has joined the thread.
    s.worker = std::thread([st = m.get()] { st->Run(); });
    return true;
}

bool Mp4Recorder::Add(const Framebuffer& frame, double seconds) {
    State& s = *m;
    const int w = s.settings.width, h = s.settings.height;
    // A larger frame is accepted and its top left part recorded, so an 801-wide frame fits the
    // 800-wide video made from that size.
    if (!s.started || frame.width() < w || frame.height() < h) return false;
    // Rounded to the nearest frame period: at 30 per second, 0.50 s and 0.51 s both give 15, and
    // the second is refused below as not later than the first.
    const int64_t stamp = std::llround(seconds * s.settings.framesPerSecond);
    {
        std::lock_guard lock(s.mutex);
        if (s.finishing || s.stop || stamp <= s.lastStamp) return false;
        // Claimed before the wait, so a frame dropped further on still uses up its stamp. The
        // queue keeps stamp order as long as one thread calls Add, since the picture is queued
        // under a later lock.
        s.lastStamp = stamp;
    }
    // The frame is converted straight from the caller's rows into a free picture: no copy of it waits.
    std::unique_lock lock(s.mutex);
    s.changed.wait(lock, [&] { return s.stop || !s.free.empty(); });
    if (s.stop) return false;
    Pending p{s.free.back(), stamp};
    s.free.pop_back();
    // Converting outside the lock lets the worker go on taking and returning pictures; this one is
    // in neither list meanwhile, so nobody else touches it.
    lock.unlock();
    // The encoder may still hold a reference to a picture it was given; then it gets a copy of its own.
    if (const int rc = av_frame_make_writable(p.picture); rc < 0) {
        lock.lock();
        s.free.push_back(p.picture);
        return false;
    }
    // The frame's own width is the source stride, which steps over the columns beyond the video's
    // width.
    mp4::RgbaToYuv420(frame.row(0), w, h, p.picture->data, p.picture->linesize, frame.width());
    lock.lock();
    s.queue.push_back(p);
    lock.unlock();
    s.changed.notify_all();
    return true;
}

void Mp4Recorder::Finish() {
    {
        std::lock_guard lock(m->mutex);
        m->finishing = true;
        // Without a started recording no worker will ever set done, so it is set here; a message
        // left by a failed Start is kept. Otherwise this returns at once and the worker finishes
        // on its own.
        if (!m->started) {
            m->done = true;
            if (m->error.empty()) m->error = "not recording";
        }
    }
    m->changed.notify_all();
}

bool Mp4Recorder::done() const {
    std::lock_guard lock(m->mutex);
    return m->done;
}

std::string Mp4Recorder::error() const {
    std::lock_guard lock(m->mutex);
    return m->error;
}

const std::string& Mp4Recorder::path() const { return m->path; }
// After Start, the width and height as rounded down to even, not as asked for.
int Mp4Recorder::width() const { return m->settings.width; }
int Mp4Recorder::height() const { return m->settings.height; }
int64_t Mp4Recorder::framesWritten() const { return m->written; }

}  // namespace engine
