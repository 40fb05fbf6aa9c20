// A full room: a 1600 x 800 frame with about 500 alpha sprites of 16 to 64 pixels, some clipped by
// sprite masks and some drawn as depth-split slices, rendered by World::Step as the game does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/band_pool.h"
#include "engine/render/camera.h"
#include "engine/render/draw.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"

#include "blit_floor.h"

using namespace engine;

namespace {

// Pixel-art-like sprite: an opaque rounded blob with a one-pixel translucent rim, clear corners.
std::shared_ptr<Sprite> blob(int w, int h, uint32_t seed) {
    auto tex = std::make_shared<Texture>(w, h);
    float cx = w / 2.0f, cy = h / 2.0f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float dx = (x + 0.5f - cx) / cx, dy = (y + 0.5f - cy) / cy;
            float d = dx * dx * dx * dx + dy * dy * dy * dy;  // squircle
            uint8_t a = d < 0.8f ? 255 : d < 1.0f ? 128 : 0;
            uint8_t shade = uint8_t(90 + (seed * 37 + x * 3 + y * 5) % 120);
            tex->SetPixel(x, y, {shade, uint8_t(shade / 2 + 40), uint8_t(200 - shade / 2), a});
        }
    return Sprite::Create(tex, {0, 0, w, h}, {0.5f, 0});
}

struct Room {
    World world;
    std::shared_ptr<RenderTarget> target = std::make_shared<RenderTarget>(1600, 800);
    int64_t spritePixels = 0;
    Camera* cam = nullptr;
    Object* moving = nullptr;  // the first sprite

    explicit Room(float orthographicSize = 4.0f, int count = 500) {
        Object* cam = world.CreateObject("Camera");
        cam->transform().set_position({0, 0, -10});
        auto* c = cam->AddComponent<Camera>();
        c->set_orthographicSize(orthographicSize);  // 4: 100 pixels per unit, 2: pixel scale 2
        c->set_targetTexture(target);
        this->cam = c;
        std::vector<std::shared_ptr<Sprite>> sprites;
        for (int i = 0; i < 16; ++i) sprites.push_back(blob(16 + (i * 13) % 49, 16 + (i * 29) % 49, uint32_t(i)));
        auto split = std::make_shared<Material>(Shader::Find("Sprites/DepthSplit"));
        uint32_t rng = 12345;
        auto next = [&rng] {
            rng = rng * 1664525u + 1013904223u;
            return rng >> 8;
        };
        for (int i = 0; i < 8; ++i) {  // masks: floors of a few zones
            Object* o = world.CreateObject("mask");
            o->transform().set_position(
                {float(int(next() % 1400) - 700) / 100.0f, float(int(next() % 600) - 300) / 100.0f, 0});
            o->AddComponent<SpriteMask>()->set_sprite(blob(96, 64, 99));
        }
        for (int i = 0; i < count; ++i) {
            Object* o = world.CreateObject("item");
            // Whole pixels, as the game snaps everything.
            o->transform().set_position({float(int(next() % 1600) - 800) / 100.0f,
                                         float(int(next() % 800) - 400) / 100.0f, float(next() % 100) / 10.0f});
            if (!moving) moving = o;
            auto* r = o->AddComponent<SpriteRenderer>();
            r->set_sprite(sprites[next() % sprites.size()]);
            r->set_sortingOrder(int(next() % 4));
            if (i % 10 == 3) r->set_maskInteraction(SpriteMaskInteraction::VisibleInsideMask);
            if (i % 10 == 7) r->set_maskInteraction(SpriteMaskInteraction::VisibleOutsideMask);
            if (i % 10 == 5) {
                r->set_sharedMaterial(split);
                MaterialPropertyBlock b;
                b.SetFloat("_SplitStart", -0.1f);
                b.SetFloat("_SplitEnd", 0.07f);
                r->SetPropertyBlock(b);
            }
            if (i % 25 == 0) r->set_color({1, 1, 1, 0.5f});
            spritePixels += int64_t(r->sprite()->width()) * r->sprite()->height();
        }
    }
};

void drawWhole(Room& room) {
    room.cam->drawList().RedrawAll();
    room.world.Step(1.0f / 60.0f);
    benchmark::DoNotOptimize(room.target->image().data());
}

// The frame drawn whole every time (a still frame would not be drawn at all), with the draw list
// kept, on one thread, interleaved frame by frame with its floor and peers drawing the same pixels
// (see blit_floor.h): the Time column is ours, the counters give each one's median and our ratio
// to it. The floor's frame is checked against ours once.
void renderWithPeers(benchmark::State& state, Room& room) {
    RenderSystem::SetThreadCount(1);
    BlitRecording rec;
    RecordBlits(&rec);
    drawWhole(room);
    RecordBlits(nullptr);
    const Framebuffer& ours = room.target->image();
    const uint32_t clear = PackColor(Color32(room.cam->backgroundColor()));
    Framebuffer floorFrame(ours.width(), ours.height());
    const bool floorOk = bench::HaveAvx2() && rec.others == 0;
    if (floorOk) {
        bench::FloorFrame(floorFrame, clear, rec.blits);
        if (!(floorFrame == ours)) {
            state.SkipWithError("the floor's frame differs from the renderer's");
            return;
        }
    }
    bench::PixmanPeer pixman(ours.width(), ours.height(), rec.blits);
    bench::SdlPeer sdl(ours.width(), ours.height(), rec.blits);
    std::vector<double> tOurs, tFloor, tPixman, tSdl, tOnePass;
    for (auto _ : state) {
        const double t = bench::TimeMs([&] { drawWhole(room); });
        tOurs.push_back(t);
        state.SetIterationTime(t / 1000);
        // Ours again with each region drawn in one pass, not in tiles of rows.
        CameraDrawList::SetRowTiles(false);
        tOnePass.push_back(bench::TimeMs([&] { drawWhole(room); }));
        CameraDrawList::SetRowTiles(true);
        if (floorOk) tFloor.push_back(bench::TimeMs([&] { bench::FloorFrame(floorFrame, clear, rec.blits); }));
        tPixman.push_back(bench::TimeMs([&] { pixman.Frame(clear); }));
        if (sdl.ok()) tSdl.push_back(bench::TimeMs([&] { sdl.Frame(UnpackColor(clear)); }));
        benchmark::DoNotOptimize(floorFrame.data());
        benchmark::DoNotOptimize(pixman.bits());
    }
    const double mine = bench::Median(tOurs);
    state.counters["ours_ms"] = mine;
    auto peer = [&](const char* name, const std::vector<double>& t) {
        if (t.empty()) return;
        state.counters[std::string(name) + "_ms"] = bench::Median(t);
        state.counters[std::string("vs_") + name] = mine / bench::Median(t);
    };
    peer("floor", tFloor);
    peer("pixman", tPixman);
    peer("sdl", tSdl);
    peer("one_pass", tOnePass);
}

// The same frame on n threads in bands, interleaved with one-thread frames: `gain` is one
// thread's median over n threads' (wall time). The floor is drawn the same two ways, its n bands
// of equal rows on the renderer's own band threads: `floor_gain` is what n threads gain on the
// cores this run has, so `gain` is judged against it. The draw list's two halves are timed apart
// too, in the same loop: `prepare_ms`, the walk that finds what changed (one thread, before any
// band), and the drawing on n threads and on one (`draw_gain`: what the bands gain on the work
// they divide); what the frame spends outside the drawing is `outside_draw_ms`.
void renderBanded(benchmark::State& state, Room& room) {
    const int n = int(state.range(0));
    RenderSystem::SetThreadCount(1);
    BlitRecording rec;
    RecordBlits(&rec);
    drawWhole(room);
    RecordBlits(nullptr);
    const uint32_t clear = PackColor(Color32(room.cam->backgroundColor()));
    Framebuffer floorFrame(room.target->image().width(), room.target->image().height());
    const bool floorOk = bench::HaveAvx2() && rec.others == 0;
    auto floorBands = [&] {
        BandPool* pool = RenderBandPool();
        const int h = floorFrame.height();
        auto band = [&](int b) { bench::FloorBand(floorFrame, clear, rec.blits, h * b / n, h * (b + 1) / n); };
        pool->Run(band);
    };
    CameraDrawList& list = room.cam->drawList();
    std::vector<double> tOne, tMany, tFloorOne, tFloorMany, tPrepare, tDrawOne, tDrawMany;
    for (auto _ : state) {
        RenderSystem::SetThreadCount(n);
        const double t = bench::TimeMs([&] { drawWhole(room); });
        tMany.push_back(t);
        state.SetIterationTime(t / 1000);
        if (floorOk) tFloorMany.push_back(bench::TimeMs(floorBands));
        list.RedrawAll();
        tPrepare.push_back(bench::TimeMs([&] { list.Prepare(*room.cam); }));
        tDrawMany.push_back(bench::TimeMs([&] { list.Draw(*room.cam, true); }));
        RenderSystem::SetThreadCount(1);
        tOne.push_back(bench::TimeMs([&] { drawWhole(room); }));
        if (floorOk) tFloorOne.push_back(bench::TimeMs([&] { bench::FloorFrame(floorFrame, clear, rec.blits); }));
        list.RedrawAll();
        list.Prepare(*room.cam);
        tDrawOne.push_back(bench::TimeMs([&] { list.Draw(*room.cam, true); }));
        benchmark::DoNotOptimize(floorFrame.data());
    }
    state.counters["one_thread_ms"] = bench::Median(tOne);
    state.counters["gain"] = bench::Median(tOne) / bench::Median(tMany);
    state.counters["prepare_ms"] = bench::Median(tPrepare);
    state.counters["draw_gain"] = bench::Median(tDrawOne) / bench::Median(tDrawMany);
    state.counters["outside_draw_ms"] = bench::Median(tOne) - bench::Median(tDrawOne);
    if (floorOk) {
        state.counters["floor_ms"] = bench::Median(tFloorMany);
        state.counters["floor_one_ms"] = bench::Median(tFloorOne);
        state.counters["floor_gain"] = bench::Median(tFloorOne) / bench::Median(tFloorMany);
    }
}

void renderWhole(benchmark::State& state, Room& room) {
    if (state.range(0) == 1) renderWithPeers(state, room);
    else
        renderBanded(state, room);
}

void BM_RenderRoom(benchmark::State& state) {
    Room room;
    renderWhole(state, room);
    state.SetLabel("1600x800, 500 sprites, 8 masks");
}
// Milliseconds per frame; the bands' time is wall time.
BENCHMARK(BM_RenderRoom)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseManualTime();

// 5000 sprites, drawn whole every frame, on 1 and 4 threads.
void BM_RenderRoom5000(benchmark::State& state) {
    Room room(4.0f, 5000);
    renderWhole(state, room);
}
BENCHMARK(BM_RenderRoom5000)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseManualTime();

// The room standing still: the frame finds nothing changed and draws nothing.
void BM_RenderRoomStill(benchmark::State& state) {
    Room room;
    room.world.Step(1.0f / 60.0f);
    for (auto _ : state) {
        room.world.Step(1.0f / 60.0f);
        benchmark::DoNotOptimize(room.target->image().data());
    }
}
BENCHMARK(BM_RenderRoomStill)->Unit(benchmark::kMicrosecond);

// One sprite of the room moving each frame: its old and new rectangles are drawn again.
void BM_RenderRoomOneMoving(benchmark::State& state) {
    Room room;
    room.world.Step(1.0f / 60.0f);
    Transform& t = room.moving->transform();
    const Vector3 start = t.position();
    int step = 0;
    for (auto _ : state) {
        t.set_position(start + Vector3{float(step++ % 40) / 100.0f, 0, 0});
        room.world.Step(1.0f / 60.0f);
        benchmark::DoNotOptimize(room.target->image().data());
    }
}
BENCHMARK(BM_RenderRoomOneMoving)->Unit(benchmark::kMicrosecond);

// The same room at pixel scale 2 (every art pixel 2 x 2): the quarter of it in view fills the frame.
void BM_RenderRoomPixelScale2(benchmark::State& state) {
    Room room(2.0f);
    renderWithPeers(state, room);
}
BENCHMARK(BM_RenderRoomPixelScale2)->Unit(benchmark::kMillisecond)->UseManualTime();

// The blit alone: one 64 x 64 alpha sprite, unrotated, at 1:1.
void BM_BlitSprite64(benchmark::State& state) {
    World world;
    auto target = std::make_shared<RenderTarget>(256, 256);
    Object* cam = world.CreateObject("Camera");
    cam->transform().set_position({0, 0, -10});
    auto* c = cam->AddComponent<Camera>();
    c->set_orthographicSize(1.28f);
    c->set_targetTexture(target);
    c->set_clearFlags(CameraClearFlags::Nothing);
    Object* o = world.CreateObject("s");
    o->AddComponent<SpriteRenderer>()->set_sprite(blob(64, 64, 1));
    for (auto _ : state) c->Render();
    state.counters["pixels_per_s"] = benchmark::Counter(double(state.iterations()) * 64 * 64,
                                                        benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BlitSprite64);

}  // namespace

// The room through each blending path in turn, frame by frame, so that every path sees the same
// machine load: the median frame of each, in ms, and its ratio to the scalar reference.
void BM_RenderRoomBlendPaths(benchmark::State& state) {
    const BlendPath before = GetBlendPath();
    std::vector<BlendPath> paths{BlendPath::Scalar, BlendPath::Sse2};
    if (SetBlendPath(BlendPath::Avx2)) paths.push_back(BlendPath::Avx2);
    std::vector<std::vector<double>> samples(paths.size());
    Room room;
    for (auto _ : state) {
        for (size_t i = 0; i < paths.size(); ++i) {
            SetBlendPath(paths[i]);
            auto t0 = std::chrono::steady_clock::now();
            room.cam->drawList().RedrawAll();
            room.world.Step(1.0f / 60.0f);
            benchmark::DoNotOptimize(room.target->image().data());
            samples[i].push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
    }
    auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const double scalar = median(samples[0]);
    for (size_t i = 0; i < paths.size(); ++i) {
        const double m = median(samples[i]);
        state.counters[std::string(BlendPathName(paths[i])) + "_ms"] = m;
        if (i > 0) state.counters[std::string(BlendPathName(paths[i])) + "_vs_scalar"] = m / scalar;
    }
    SetBlendPath(before);
}
BENCHMARK(BM_RenderRoomBlendPaths)->Unit(benchmark::kMillisecond);

// A full-screen magnified picture drawn straight through DrawSprite into a 1600 x 800 frame, as a
// stage draws its backdrop: the first argument picks the case (0 an opaque checker at scale 6,
// 1 a picture with clear and translucent texels at scale 6, 2 the opaque checker at scale 5.5,
// 3 the translucent picture at 5.5), the second the path (0 the scalar reference, 1 the best).
void BM_DrawMagnified(benchmark::State& state) {
    const int which = int(state.range(0));
    const bool whole = which < 2, translucent = which % 2 == 1;
    const float k = whole ? 6.0f : 5.5f;
    const int w = int(1600 / k) + 1, h = int(800 / k) + 1;
    auto tex = std::make_shared<Texture>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool dark = ((x / 8) + (y / 8)) % 2 == 0;
            const uint8_t a = !translucent ? 255 : (x * 7 + y * 3) % 11 == 0 ? 0 : (x + y) % 5 == 0 ? 128 : 255;
            tex->SetPixel(x, y, {uint8_t(dark ? 60 : 200), uint8_t(dark ? 70 : 190), uint8_t(x), a});
        }
    auto sprite = Sprite::Create(tex, {0, 0, w, h});
    Framebuffer fb(1600, 800, {10, 20, 30, 255});
    const BlendPath before = GetBlendPath();
    if (state.range(1) == 0) SetBlendPath(BlendPath::Scalar);
    state.SetLabel(BlendPathName(GetBlendPath()));
    const Affine2 map{k, 0, 0, k, 0, 0};
    for (auto _ : state) {
        DrawContext ctx;
        ctx.target = &fb;
        DrawSprite(ctx, *sprite, map, {});
        benchmark::DoNotOptimize(fb.row(0));
    }
    SetBlendPath(before);
}
BENCHMARK(BM_DrawMagnified)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMillisecond);
