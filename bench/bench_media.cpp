// Replay exports: the GIF writer from the first hand-off to the finished bytes against giflib alone
// writing the same frames already indexed (whole frames and changed rectangles), every pixel changing,
// the memory a 900-frame capture keeps; the MP4 recorder (hand-off, conversion, encoding, mux) against
// libx264 alone on the same frames already in yuv420p. Run on one core: taskset -c N, OMP_NUM_THREADS=1.
#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <sys/resource.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/media/gif_writer.h"
#include "engine/media/mp4_recorder.h"

using namespace engine;

namespace {

// A room-like picture: shaded walls and floor in some hundreds of colours, and three items that move a
// few pixels a frame (what a replay step changes).
Framebuffer RoomFrame(int n, int w = 800, int h = 800) {
    Framebuffer f(w, h);
    for (int y = 0; y < h; ++y) {
        uint32_t* row = f.row(y);
        for (int x = 0; x < w; ++x) {
            const int shade = (x / 8 + y / 5) % 60;
            const bool floor = y > h / 2 + (x - w / 2) / 4;
            row[x] = PackColor(floor ? Color32{uint8_t(120 + shade), uint8_t(90 + shade / 2), 60, 255}
                                     : Color32{200, uint8_t(180 + shade / 3), uint8_t(150 + shade), 255});
        }
    }
    for (int k = 0; k < 3; ++k) {
        const int x = (100 + k * 230 + n * (k + 2)) % (w - 48), y = 200 + k * 150;
        f.FillRect({x, y, 48, 40}, PackColor({uint8_t(40 + k * 60), 70, uint8_t(200 - k * 50), 255}));
        f.FillRect({x + 6, y + 6, 20, 12}, PackColor({250, 240, 230, 255}));
    }
    return f;
}

Framebuffer Noise(int n, int w = 800, int h = 800) {
    Framebuffer f(w, h);
    uint32_t s = 2654435761u * uint32_t(n + 1);
    for (int i = 0; i < w * h; ++i) {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        f.data()[i] = (s & 0xFFFFFF) | 0xFF000000u;
    }
    return f;
}

std::vector<Framebuffer> Frames(int count, Framebuffer (*make)(int, int, int), int w = 800, int h = 800) {
    std::vector<Framebuffer> v;
    v.reserve(size_t(count));
    for (int i = 0; i < count; ++i) v.push_back(make(i, w, h));
    return v;
}

size_t Gif(const std::vector<Framebuffer>& frames, const GifSettings& s = {}) {
    GifWriter w(s);
    for (const Framebuffer& f : frames) w.Add(f);
    w.Finish(15);
    while (!w.done()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    return w.TakeBytes().size();
}

void BM_GifReplayFrames(benchmark::State& state) {
    const auto frames = Frames(300, RoomFrame);
    size_t bytes = 0;
    for (auto _ : state) bytes = Gif(frames);
    state.counters["frames/s"] = benchmark::Counter(300.0 * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_GifReplayFrames)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_GifEveryPixelChanging(benchmark::State& state) {
    const auto frames = Frames(30, Noise);
    for (auto _ : state) benchmark::DoNotOptimize(Gif(frames));
    state.counters["frames/s"] = benchmark::Counter(30.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GifEveryPixelChanging)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The floor: giflib writing the frames already indexed by their own colours, whole frames (arg 0) or the
// rectangles that changed with the unchanged pixels transparent (arg 1), as the writer's file has them.
int Append(GifFileType* f, const GifByteType* d, int n) {
    static_cast<std::vector<uint8_t>*>(f->UserData)
        ->insert(static_cast<std::vector<uint8_t>*>(f->UserData)->end(), d, d + n);
    return n;
}
void BM_GiflibFloor(benchmark::State& state) {
    const bool rects = state.range(0) == 1;
    const auto frames = Frames(300, RoomFrame);
    std::vector<std::vector<uint8_t>> indexed;
    std::unordered_map<uint32_t, uint8_t> table;
    for (size_t k = 0; k < frames.size(); ++k) {
        const Framebuffer& f = frames[k];
        std::vector<uint8_t> v(size_t(800) * 800);
        for (size_t i = 0; i < v.size(); ++i) {
            if (rects && k > 0 && f.data()[i] == frames[k - 1].data()[i]) {
                v[i] = 255;
                continue;
            }
            auto it = table.try_emplace(f.data()[i], uint8_t(table.size() % 255)).first;
            v[i] = it->second;
        }
        indexed.push_back(std::move(v));
    }
    std::vector<RectInt> changed(frames.size(), RectInt{0, 0, 800, 800});
    if (rects)
        for (size_t i = 1; i < frames.size(); ++i) {
            int top = 800, bottom = -1, left = 800, right = -1;
            for (int y = 0; y < 800; ++y)
                for (int x = 0; x < 800; ++x)
                    if (frames[i].row(y)[x] != frames[i - 1].row(y)[x]) {
                        top = std::min(top, y), bottom = std::max(bottom, y);
                        left = std::min(left, x), right = std::max(right, x);
                    }
            changed[i] = bottom < 0 ? RectInt{0, 0, 1, 1} : RectInt{left, top, right - left + 1, bottom - top + 1};
        }
    for (auto _ : state) {
        std::vector<uint8_t> out;
        int err = 0;
        GifFileType* g = EGifOpen(&out, Append, &err);
        ColorMapObject* map = GifMakeMapObject(256, nullptr);
        EGifPutScreenDesc(g, 800, 800, 8, 0, map);
        GifFreeMapObject(map);
        std::vector<uint8_t> line(800);
        for (size_t i = 0; i < frames.size(); ++i) {
            const RectInt r = changed[i];
            EGifPutImageDesc(g, r.x, r.y, r.width, r.height, false, nullptr);
            for (int y = 0; y < r.height; ++y) {
                std::memcpy(line.data(), indexed[i].data() + size_t(r.y + y) * 800 + r.x, size_t(r.width));
                EGifPutLine(g, line.data(), r.width);
            }
        }
        EGifCloseFile(g, &err);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["ms/frame"] = benchmark::Counter(double(frames.size()) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GiflibFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

long PeakRssKiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// What a 900-frame capture (950 frames handed over) adds to the peak resident set, frames made one at a
// time as the capture step makes them; and every pixel changing under the byte budget. Run each alone
// (--benchmark_filter) so the peak is its own.
void BM_GifCaptureMemory(benchmark::State& state) {
    const bool noise = state.range(0) == 1;
    const int count = noise ? 300 : 950;
    long added = 0;
    size_t held = 0;
    for (auto _ : state) {
        Framebuffer frame = noise ? Noise(0) : RoomFrame(0);
        const long before = PeakRssKiB();
        GifWriter w;
        for (int i = 0; i < count; ++i) {
            frame = noise ? Noise(i) : RoomFrame(i);
            w.Add(frame);
        }
        // The kept frames, before the file is written.
        while (w.framesKept() < std::min(count, 900)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        held = w.bytesHeld();
        added = PeakRssKiB() - before;
        w.Stop();
    }
    state.counters["peak MB added"] = double(added) / 1024.0;
    state.counters["MB held"] = double(held) / 1e6;
}
BENCHMARK(BM_GifCaptureMemory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The frames in yuv420p (the recorder's own conversion), for the encoder alone.
std::vector<AVFrame*> ToYuv(const std::vector<Framebuffer>& frames, int w, int h) {
    std::vector<AVFrame*> yuv;
    for (const Framebuffer& f : frames) {
        AVFrame* y = av_frame_alloc();
        y->format = AV_PIX_FMT_YUV420P;
        y->width = w;
        y->height = h;
        av_frame_get_buffer(y, 0);
        mp4::RgbaToYuv420(f.data(), w, h, y->data, y->linesize);
        yuv.push_back(y);
    }
    return yuv;
}

// The floor: libx264 through libavcodec alone, the recorder's settings, one thread, on frames already in
// yuv420p; packets are dropped. Seconds for all of them.
double X264Alone(const std::vector<AVFrame*>& yuv, int w, int h) {
    const auto t0 = std::chrono::steady_clock::now();
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    AVCodecContext* c = avcodec_alloc_context3(codec);
    c->width = w;
    c->height = h;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->time_base = {1, 30};
    c->framerate = {30, 1};
    c->bit_rate = 10'000'000;
    c->gop_size = 60;
    c->thread_count = 1;
    c->profile = FF_PROFILE_H264_HIGH;
    av_opt_set(c->priv_data, "preset", "veryfast", 0);
    av_opt_set(c->priv_data, "profile", "high", 0);
    avcodec_open2(c, codec, nullptr);
    AVPacket* p = av_packet_alloc();
    auto drain = [&](AVFrame* f) {
        avcodec_send_frame(c, f);
        while (avcodec_receive_packet(c, p) == 0) av_packet_unref(p);
    };
    for (size_t i = 0; i < yuv.size(); ++i) {
        yuv[i]->pts = int64_t(i);
        drain(yuv[i]);
    }
    drain(nullptr);
    av_packet_free(&p);
    avcodec_free_context(&c);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// MP4: 300 frames through the recorder on one encoder thread (hand-off with its conversion, encoding,
// mux). The floor, libx264 alone on the same frames, is measured in the same run, one pass of it before
// each timed pass of the recorder, so that both see the same load; the fastest pass of each is compared.
void BM_Mp4Recorder(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    const auto frames = Frames(300, RoomFrame, w, h);
    auto yuv = ToYuv(frames, w, h);
    const std::string path =
        (std::filesystem::temp_directory_path() / ("bench-media-" + std::to_string(::getpid()) + ".mp4")).string();
    double best = 1e9, floorBest = 1e9;
    for (auto _ : state) {
        state.PauseTiming();
        floorBest = std::min(floorBest, X264Alone(yuv, w, h));
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        Mp4Recorder rec;
        Mp4Settings s;
        s.width = w;
        s.height = h;
        s.threads = 1;
        rec.Start(path, s);
        for (size_t i = 0; i < frames.size(); ++i) rec.Add(frames[i], double(i) / 30.0);
        rec.Finish();
        while (!rec.done()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (!rec.error().empty()) state.SkipWithError(rec.error().c_str());
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    for (AVFrame* y : yuv) av_frame_free(&y);
    std::filesystem::remove(path);
    const double fps = 300.0 / best, floorFps = 300.0 / floorBest;
    state.counters["frames/s"] = fps;
    state.counters["x264 alone frames/s"] = floorFps;
    state.counters["ratio"] = fps / floorFps;
    state.SetLabel(fps >= (h > 800 ? 30 : 60) ? "goal met" : "below the goal");
}
BENCHMARK(BM_Mp4Recorder)
    ->Args({1600, 800})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// The conversion to yuv420p per frame: libswscale's and the recorder's own (the vector path and the
// plain one it must equal).
void BM_Yuv420Conversion(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    const Framebuffer f = RoomFrame(0, w, h);
    AVFrame* y = av_frame_alloc();
    y->format = AV_PIX_FMT_YUV420P;
    y->width = w;
    y->height = h;
    av_frame_get_buffer(y, 0);
    SwsContext* sws = sws_getContext(w, h, AV_PIX_FMT_RGBA, w, h, AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr,
                                     nullptr);
    const uint8_t* src[1] = {f.bytes()};
    const int stride[1] = {w * 4};
    auto time = [&](auto&& convert) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 20; ++i) convert();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / 20;
    };
    const double swsMs = time([&] { sws_scale(sws, src, stride, 0, h, y->data, y->linesize); });
    const double plainMs = time([&] { mp4::RgbaToYuv420Reference(f.data(), w, h, y->data, y->linesize); });
    for (auto _ : state) mp4::RgbaToYuv420(f.data(), w, h, y->data, y->linesize);
    state.counters["sws ms"] = swsMs;
    state.counters["plain ms"] = plainMs;
    sws_freeContext(sws);
    av_frame_free(&y);
}
BENCHMARK(BM_Yuv420Conversion)->Args({1600, 800})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

}  // namespace
