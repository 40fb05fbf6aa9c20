#include "engine/media/mp4_recorder.h"

#include "engine/media/av_output.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace engine {

namespace mp4 {

void RgbaToYuv420(const uint32_t* rgba, int width, int height, uint8_t* const planes[3], const int strides[3]) {
    // BT.601, limited range, as players expect of H.264 without colour tags; chroma from each 2 x 2 block's
    // mean. Plain loops over whole rows, which the compiler vectorises.
    for (int y = 0; y < height; y += 2) {
        const uint32_t* r0 = rgba + size_t(y) * width;
        const uint32_t* r1 = r0 + width;
        uint8_t* y0 = planes[0] + size_t(y) * strides[0];
        uint8_t* y1 = y0 + strides[0];
        uint8_t* u = planes[1] + size_t(y / 2) * strides[1];
        uint8_t* v = planes[2] + size_t(y / 2) * strides[2];
        auto luma = [](uint32_t p) {
            const int r = p & 0xFF, g = p >> 8 & 0xFF, b = p >> 16 & 0xFF;
            return uint8_t(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
        };
        for (int x = 0; x < width; ++x) {
            y0[x] = luma(r0[x]);
            y1[x] = luma(r1[x]);
        }
        for (int x = 0; x < width / 2; ++x) {
            const uint32_t a = r0[2 * x], b = r0[2 * x + 1], c = r1[2 * x], d = r1[2 * x + 1];
            const int R = int(a & 0xFF) + int(b & 0xFF) + int(c & 0xFF) + int(d & 0xFF);
            const int G = int(a >> 8 & 0xFF) + int(b >> 8 & 0xFF) + int(c >> 8 & 0xFF) + int(d >> 8 & 0xFF);
            const int B = int(a >> 16 & 0xFF) + int(b >> 16 & 0xFF) + int(c >> 16 & 0xFF) + int(d >> 16 & 0xFF);
            u[x] = uint8_t(((-38 * R - 74 * G + 112 * B + 512) >> 10) + 128);
            v[x] = uint8_t(((112 * R - 94 * G - 18 * B + 512) >> 10) + 128);
        }
    }
}

}  // namespace mp4

namespace {
using av::Error;

struct Pending {
    std::vector<uint32_t> pixels;  // rows of the recording's width, top first
    int64_t stamp = 0;
};
}  // namespace

struct Mp4Recorder::State : av::Output {
    Mp4Settings settings;
    std::string path;
    bool headerWritten = false;

    mutable std::mutex mutex;
    std::condition_variable changed;
    std::deque<Pending> queue;
    int64_t lastStamp = -1;
    bool started = false, finishing = false, stop = false, done = false;
    std::string error;
    std::atomic<int64_t> written{0};
    std::thread worker;

    ~State() { Close(); }

    void Close() { Free(); }

    std::string Encode(const Pending& p) {
        int rc = av_frame_make_writable(frame);
        if (rc < 0) return "frame: " + Error(rc);
        mp4::RgbaToYuv420(p.pixels.data(), settings.width, settings.height, frame->data, frame->linesize);
        frame->pts = p.stamp;
        rc = Drain(frame);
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
                if (stop) break;
                if (queue.empty()) break;  // finishing with everything taken
                p = std::move(queue.front());
                queue.pop_front();
            }
            changed.notify_all();
            if (failure.empty()) failure = Encode(p);
        }
        bool stopped;
        {
            std::lock_guard lock(mutex);
            stopped = stop && !finishing;
        }
        if (failure.empty() && !stopped) {
            int rc = Drain(nullptr);
            if (rc < 0) failure = "flush: " + Error(rc);
            else if ((rc = av_write_trailer(format)) < 0)
                failure = "trailer: " + Error(rc);
        }
        if (format && format->pb) {
            int rc = avio_closep(&format->pb);
            if (rc < 0 && failure.empty()) failure = "close: " + Error(rc);
        }
        if (stopped && failure.empty()) failure = "stopped";
        if (!failure.empty()) ::unlink(path.c_str());
        std::lock_guard lock(mutex);
        error = failure;
        done = true;
    }
};

Mp4Recorder::Mp4Recorder() : m(std::make_unique<State>()) {}

Mp4Recorder::~Mp4Recorder() {
    {
        std::lock_guard lock(m->mutex);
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
    s.settings.width &= ~1;
    s.settings.height &= ~1;
    s.settings.queueFrames = std::max(1, settings.queueFrames);
    s.path = path;
    auto fail = [&](const std::string& why) {
        s.error = why;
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
    s.frame = av_frame_alloc();
    s.packet = av_packet_alloc();
    if (!s.stream || !s.codec || !s.frame || !s.packet) return fail("out of memory");
    AVCodecContext* c = s.codec;
    c->width = s.settings.width;
    c->height = s.settings.height;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->time_base = AVRational{1, s.settings.framesPerSecond};
    c->framerate = AVRational{s.settings.framesPerSecond, 1};
    c->bit_rate = s.settings.bitRate;
    c->gop_size = s.settings.keyFrameInterval;
    c->thread_count = s.settings.threads;
    c->profile = FF_PROFILE_H264_HIGH;
    if (s.format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(c->priv_data, "preset", "veryfast", 0);
    av_opt_set(c->priv_data, "profile", "high", 0);
    if ((rc = avcodec_open2(c, codec, nullptr)) < 0) return fail("libx264: " + Error(rc));
    if ((rc = avcodec_parameters_from_context(s.stream->codecpar, c)) < 0) return fail("stream: " + Error(rc));
    s.stream->time_base = c->time_base;
    s.stream->avg_frame_rate = c->framerate;
    s.frame->format = c->pix_fmt;
    s.frame->width = c->width;
    s.frame->height = c->height;
    if ((rc = av_frame_get_buffer(s.frame, 0)) < 0) return fail("frame: " + Error(rc));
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
    s.worker = std::thread([st = m.get()] { st->Run(); });
    return true;
}

bool Mp4Recorder::Add(const Framebuffer& frame, double seconds) {
    State& s = *m;
    const int w = s.settings.width, h = s.settings.height;
    if (!s.started || frame.width() < w || frame.height() < h) return false;
    const int64_t stamp = std::llround(seconds * s.settings.framesPerSecond);
    {
        std::lock_guard lock(s.mutex);
        if (s.finishing || s.stop || stamp <= s.lastStamp) return false;
        s.lastStamp = stamp;
    }
    Pending p;
    p.stamp = stamp;
    p.pixels.resize(size_t(w) * h);
    for (int y = 0; y < h; ++y) std::copy_n(frame.row(y), w, p.pixels.data() + size_t(y) * w);
    std::unique_lock lock(s.mutex);
    s.changed.wait(lock, [&] { return s.stop || static_cast<int>(s.queue.size()) < s.settings.queueFrames; });
    if (s.stop) return false;
    s.queue.push_back(std::move(p));
    lock.unlock();
    s.changed.notify_all();
    return true;
}

void Mp4Recorder::Finish() {
    {
        std::lock_guard lock(m->mutex);
        m->finishing = true;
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
int Mp4Recorder::width() const { return m->settings.width; }
int Mp4Recorder::height() const { return m->settings.height; }
int64_t Mp4Recorder::framesWritten() const { return m->written; }

}  // namespace engine
