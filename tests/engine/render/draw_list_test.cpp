// Frames that redraw only what changed, and frames drawn in bands on several threads, must give
// the pixels of a whole redraw on one thread, whatever moves.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/draw.h"
#include "engine/render/line_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/render/render_world.h"
#include "engine/render/sorting_group.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"

using namespace engine;

namespace {

struct Lcg {
    uint32_t s;
    uint32_t operator()() { return (s = s * 1664525u + 1013904223u) >> 8; }
    float unit() { return float((*this)() % 1000) / 1000.0f; }
};

std::shared_ptr<Sprite> blob(int w, int h, uint32_t seed) {
    auto tex = std::make_shared<Texture>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float dx = (x + 0.5f) / w * 2 - 1, dy = (y + 0.5f) / h * 2 - 1;
            float d = dx * dx + dy * dy;
            uint8_t a = d < 0.6f ? 255 : d < 1.0f ? 120 : 0;
            tex->SetPixel(x, y, {uint8_t(40 + seed * 31 % 200), uint8_t(x * 9), uint8_t(y * 7), a});
        }
    return Sprite::Create(tex, {0, 0, w, h}, {0.5f, 0.5f});
}

// A room of sprites with masks, a sorting group, split and tinted sprites, rendered into its
// own target; the same seed builds the same room.
struct Room {
    World world;
    std::shared_ptr<RenderTarget> target = std::make_shared<RenderTarget>(160, 120);
    Camera* camera = nullptr;
    std::vector<SpriteRenderer*> sprites;
    std::vector<Object*> masks;
    Lcg rng;

    Object* backdrop = nullptr;
    // Sprites drawn with a rim outside their own pixels (see RimsByTag).
    std::shared_ptr<Material> outlined = [] {
        auto m = std::make_shared<Material>(Shader::Find("Sprites/Default"));
        m->SetOverrideTag("Outline", "Rim");
        return m;
    }();

    // With a backdrop: an opaque sprite at the lowest order, a little larger than the frame,
    // that sometimes covers it (the clear can go) and sometimes leaves an edge.
    explicit Room(uint32_t seed, bool withBackdrop = false) : rng{seed} {
        Object* cam = world.CreateObject("Camera");
        cam->transform().set_position({0, 0, -10});
        camera = cam->AddComponent<Camera>();
        camera->set_orthographicSize(0.6f);  // 100 pixels per unit
        camera->set_targetTexture(target);
        std::vector<std::shared_ptr<Sprite>> art;
        for (int i = 0; i < 6; ++i) art.push_back(blob(6 + i * 5, 5 + (i * 7) % 20, uint32_t(i)));
        auto split = std::make_shared<Material>(Shader::Find("Sprites/DepthSplit"));
        for (int i = 0; i < 3; ++i) {
            Object* o = world.CreateObject("mask");
            o->transform().set_position(position());
            o->AddComponent<SpriteMask>()->set_sprite(blob(40, 30, 9));
            masks.push_back(o);
        }
        if (withBackdrop) {
            backdrop = world.CreateObject("backdrop");
            backdrop->transform().set_position({0, 0, 9});
            auto tex = std::make_shared<Texture>(164, 124);
            for (int y = 0; y < 124; ++y)
                for (int x = 0; x < 164; ++x) tex->SetPixel(x, y, {uint8_t(x), uint8_t(y), 90, 255});
            auto* r = backdrop->AddComponent<SpriteRenderer>();
            r->set_sprite(Sprite::Create(tex, {0, 0, 164, 124}, {0.5f, 0.5f}));
            r->set_sortingOrder(-1);
        }
        Object* group = world.CreateObject("group");
        group->AddComponent<SortingGroup>()->set_sortingOrder(1);
        for (int i = 0; i < 60; ++i) {
            Object* o = world.CreateObject("item");
            if (i % 9 == 4) o->transform().SetParent(&group->transform(), false);
            o->transform().set_position(position());
            auto* r = o->AddComponent<SpriteRenderer>();
            r->set_sprite(art[rng() % art.size()]);
            r->set_sortingOrder(int(rng() % 3));
            if (i % 7 == 3) r->set_maskInteraction(SpriteMaskInteraction::VisibleInsideMask);
            if (i % 7 == 5) r->set_maskInteraction(SpriteMaskInteraction::VisibleOutsideMask);
            if (i % 8 == 6) {
                r->set_sharedMaterial(split);
                MaterialPropertyBlock b;
                b.SetFloat("_SplitStart", -0.05f);
                b.SetFloat("_SplitEnd", 0.03f);
                r->SetPropertyBlock(b);
            }
            if (i % 10 == 0) r->set_color({1, 1, 1, 0.5f});
            if (i % 11 == 2) r->set_sharedMaterial(outlined);
            sprites.push_back(r);
        }
    }
    Vector3 position() {
        return {float(int(rng() % 200) - 100) / 100.0f, float(int(rng() % 160) - 80) / 100.0f,
                float(rng() % 50) / 10.0f};
    }
    // One frame's changes: a few moves, a recolour, an order change, a sprite hidden or shown,
    // now and then a mask moved.
    void Change() {
        int moves = int(rng() % 4);
        for (int i = 0; i < moves; ++i) sprites[rng() % sprites.size()]->transform().set_position(position());
        if (rng() % 3 == 0)
            sprites[rng() % sprites.size()]->set_color({rng.unit(), 1, rng.unit(), 0.4f + rng.unit() * 0.6f});
        if (rng() % 4 == 0) sprites[rng() % sprites.size()]->set_sortingOrder(int(rng() % 3));
        if (rng() % 5 == 0) {
            SpriteRenderer* r = sprites[rng() % sprites.size()];
            r->set_enabled(!r->enabled());
        }
        if (rng() % 9 == 0) masks[rng() % masks.size()]->transform().set_position(position());
        if (rng() % 4 == 0) {
            // A rim put on or taken off.
            SpriteRenderer* r = sprites[rng() % sprites.size()];
            r->set_sharedMaterial(r->sharedMaterial() == outlined ? nullptr : outlined);
        }
        if (backdrop && rng() % 6 == 0)
            backdrop->transform().set_position(
                {float(int(rng() % 7) - 3) / 100.0f, float(int(rng() % 7) - 3) / 100.0f, 9});
    }
    const Framebuffer& image() const { return target->image(); }
};

// The first pixel where two images differ, or -1.
long firstDifference(const Framebuffer& a, const Framebuffer& b) {
    const size_t n = size_t(a.width()) * size_t(a.height());
    for (size_t i = 0; i < n; ++i)
        if (a.data()[i] != b.data()[i]) return long(i);
    return -1;
}

bool whole(const Room& r) {
    const auto& d = r.camera->drawList().drawnRects();
    return d.size() == 1 && d[0] == RectInt{0, 0, 160, 120};
}

}  // namespace

// Materials tagged "Outline" get a rim of four pixels, wider than the two a sprite's rectangle keeps
// around its pixels, so a rectangle that left the rim out would leave rim pixels behind.
struct RimsByTag {
    OutlineChooser previous = SetOutlineChooser([](const DrawContext& ctx, SpriteDrawOptions& o) {
        if (ctx.GetTag("Outline").empty()) return;
        o.outline = OutlineStyle::Rim;
        o.outlineColor = {1, 0.2f, 0.2f, 1};
        o.outlineWidth = 4;
    });
    ~RimsByTag() { SetOutlineChooser(previous); }
};

// The frame as the world draws it (dirty rectangles, or nothing when nothing changed) against the
// same room drawn whole each frame, over random changes.
TEST(DrawList, DirtyRectanglesGiveTheWholeRedrawsPixels) {
    const RimsByTag rims;
    for (bool backdrop : {false, true}) {
        SCOPED_TRACE(backdrop ? "over an opaque backdrop" : "over the clear");
        Room partial(7, backdrop), reference(7, backdrop);
        int partialFrames = 0, stillFrames = 0;
        for (int frame = 0; frame < 120; ++frame) {
            if (frame % 5 != 4) partial.Change(), reference.Change();  // every fifth frame stands still
            const uint64_t draws = partial.camera->drawList().draws();
            partial.world.Step(1.0f / 60.0f);
            RenderSystem::RenderCamera(*reference.camera);
            ASSERT_EQ(firstDifference(partial.image(), reference.image()), -1) << "frame " << frame;
            if (partial.camera->drawList().draws() == draws) ++stillFrames;
            else if (!whole(partial))
                ++partialFrames;
        }
        // The comparison did go through the dirty and the still paths.
        EXPECT_GT(partialFrames, 4);
        EXPECT_GT(stillFrames, 10);
    }
}

// Bands on four threads, whole frames and dirty ones, against one thread.
TEST(DrawList, BandsOnThreadsGiveOneThreadsPixels) {
    Room banded(11, true), reference(11, true);
    for (int frame = 0; frame < 60; ++frame) {
        banded.Change(), reference.Change();
        RenderSystem::SetThreadCount(4);
        banded.world.Step(1.0f / 60.0f);
        RenderSystem::SetThreadCount(1);
        RenderSystem::RenderCamera(*reference.camera);
        ASSERT_EQ(firstDifference(banded.image(), reference.image()), -1) << "frame " << frame;
    }
}

// Regions of kept blits drawn in tiles of rows (sprites and masks across the tiles' edges), on one
// thread and in bands, against the same frames drawn in one pass.
TEST(DrawList, RowTilesGiveOnePassPixels) {
    Room tiled(13, false), reference(13, false);
    for (Room* r : {&tiled, &reference})
        for (SpriteRenderer* s : r->sprites) s->set_sharedMaterial(nullptr);  // rims draw themselves
    for (int frame = 0; frame < 24; ++frame) {
        for (Room* r : {&tiled, &reference}) {
            Lcg pick{uint32_t(frame) * 77u + 1u};
            for (int i = 0; i < 3; ++i) r->sprites[pick() % r->sprites.size()]->transform().set_position(r->position());
            if (frame % 4 == 0) r->masks[pick() % r->masks.size()]->transform().set_position(r->position());
        }
        RenderSystem::SetThreadCount(frame % 2 ? 4 : 1);
        tiled.camera->drawList().RedrawAll();
        tiled.world.Step(1.0f / 60.0f);
        RenderSystem::SetThreadCount(1);
        CameraDrawList::SetRowTiles(false);
        reference.camera->drawList().RedrawAll();
        RenderSystem::RenderCamera(*reference.camera);
        CameraDrawList::SetRowTiles(true);
        ASSERT_EQ(firstDifference(tiled.image(), reference.image()), -1) << "frame " << frame;
    }
}

// Workers that went to sleep between frames (a game frame is far longer than their wait) wake for
// the next one and draw their bands; frames drawn back to back find them awake.
TEST(DrawList, BandWorkersWakeForFramesAfterAPause) {
    Room banded(12, true), reference(12, true);
    std::vector<Framebuffer> want;
    for (int frame = 0; frame < 12; ++frame) {
        reference.Change();
        RenderSystem::RenderCamera(*reference.camera);
        want.push_back(reference.image());
    }
    RenderSystem::SetThreadCount(4);
    for (int frame = 0; frame < 12; ++frame) {
        banded.Change();
        if (frame % 3 == 1) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        banded.world.Step(1.0f / 60.0f);
        ASSERT_EQ(firstDifference(banded.image(), want[size_t(frame)]), -1) << "frame " << frame;
    }
    RenderSystem::SetThreadCount(1);
}

// A still frame is not drawn again; the presenter learns which rows a change touched.
TEST(DrawList, StillFramesAreNotDrawnAndChangedRowsAreTold) {
    World world;
    Object* cam = world.CreateObject("Camera");
    cam->transform().set_position({0, 0, -10});
    auto* c = cam->AddComponent<Camera>();
    c->set_orthographicSize(2.0f);  // 800 x 400 main framebuffer: 100 pixels per unit
    Object* o = world.CreateObject("s");
    o->transform().set_position({0, 0, 0});
    auto* r = o->AddComponent<SpriteRenderer>();
    r->set_sprite(blob(10, 10, 1));
    RenderWorld& rw = RenderWorld::Of(world);
    world.Step(0.01f);
    EXPECT_EQ(rw.TakeChangedRows(), nullptr);  // the first frame: rows not known yet
    Framebuffer& fb = rw.framebuffer;
    fb.SetPixel(3, 3, {1, 2, 3, 255});  // a marker a redraw would clear
    world.Step(0.01f);
    EXPECT_EQ(fb.GetPixel(3, 3), Color32(1, 2, 3, 255));
    const uint8_t* rows = rw.TakeChangedRows();
    ASSERT_NE(rows, nullptr);
    for (int y = 0; y < fb.height(); ++y) ASSERT_EQ(rows[y], 0) << y;

    o->transform().set_position({0, 0.5f, 0});  // 50 pixels up
    world.Step(0.01f);
    EXPECT_EQ(fb.GetPixel(3, 3), Color32(1, 2, 3, 255));  // far from the sprite: left alone
    rows = rw.TakeChangedRows();
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows[0], 0);
    EXPECT_EQ(rows[200], 1);  // where it was
    EXPECT_EQ(rows[150], 1);  // where it is
    EXPECT_EQ(rows[399], 0);

    Shader::SetGlobalFloat("_SomethingGlobal", 1);  // globals may change any shader: all again
    world.Step(0.01f);
    EXPECT_NE(fb.GetPixel(3, 3), Color32(1, 2, 3, 255));
}

// A sprite recoloured in place, or moved a little, draws its pixels once: overlapping dirty
// rectangles merge into one, and rectangles apart stay apart.
TEST(DrawList, OverlappingDirtyRectanglesAreDrawnOnce) {
    World world;
    Object* cam = world.CreateObject("Camera");
    cam->transform().set_position({0, 0, -10});
    auto* c = cam->AddComponent<Camera>();
    c->set_orthographicSize(2.0f);  // 100 pixels per unit
    Object* o = world.CreateObject("s");
    auto* r = o->AddComponent<SpriteRenderer>();
    r->set_sprite(blob(10, 10, 1));
    Object* far = world.CreateObject("far");
    far->transform().set_position({3, 1, 0});
    auto* f = far->AddComponent<SpriteRenderer>();
    f->set_sprite(blob(10, 10, 2));
    world.Step(0.01f);
    world.Step(0.01f);
    const auto& drawn = c->drawList().drawnRects();

    r->set_color({1, 0.5f, 0.5f, 1});
    world.Step(0.01f);
    ASSERT_EQ(drawn.size(), 1u);
    const RectInt once = drawn[0];

    o->transform().set_position({0.03f, 0, 0});  // 3 pixels across
    world.Step(0.01f);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].width, once.width + 3);
    EXPECT_EQ(drawn[0].height, once.height);

    o->transform().set_position({0.03f, 0.5f, 0});  // 50 pixels up: apart, but near enough to merge
    f->set_color({0.5f, 1, 1, 1});
    world.Step(0.01f);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].height, once.height + 50);

    o->transform().set_position({0.03f, -1.0f, 0});  // 150 pixels down: old and new far apart
    f->set_color({1, 1, 0.5f, 1});
    world.Step(0.01f);
    EXPECT_EQ(drawn.size(), 3u);
}

// UI phases with probes: unchanged UI over an unchanged scene draws nothing; without a probe a
// phase draws every frame; removing it draws the frame whole again.
TEST(DrawList, UiPhasesRedrawWhenTheirProbeSaysSo) {
    World world;
    Object* cam = world.CreateObject("Camera");
    cam->transform().set_position({0, 0, -10});
    cam->AddComponent<Camera>()->set_orthographicSize(2.0f);
    RenderWorld& rw = RenderWorld::Of(world);
    int runs = 0;
    bool dirty = false;
    auto h = rw.phases.AddOverlay(
        [&](Framebuffer& f) {
            ++runs, f.SetPixel(0, 0, {9, 9, 9, 255});
        },
        0, [&] { return std::exchange(dirty, false); });
    world.Step(0.01f);
    world.Step(0.01f);
    EXPECT_EQ(runs, 1);
    dirty = true;
    world.Step(0.01f);
    EXPECT_EQ(runs, 2);
    rw.phases.Remove(h);
    world.Step(0.01f);
    EXPECT_NE(rw.framebuffer.GetPixel(0, 0), Color32(9, 9, 9, 255));  // the UI's pixel went with it
    rw.phases.AddOverlay([&](Framebuffer&) { ++runs; });
    world.Step(0.01f);
    world.Step(0.01f);
    EXPECT_EQ(runs, 4);
}

// Texts and lines track their own changes: a change is drawn, a still frame is not, and each
// stepped frame equals a whole redraw of the same state.
TEST(DrawList, TextsAndLinesRedrawWhatTheyChange) {
    World world;
    Object* cam = world.CreateObject("Camera");
    cam->transform().set_position({0, 0, -10});
    auto* c = cam->AddComponent<Camera>();
    c->set_orthographicSize(2.0f);
    Object* t = world.CreateObject("text");
    auto* text = t->AddComponent<TextMesh>();
    text->set_text("AB");
    Object* l = world.CreateObject("line");
    auto* line = l->AddComponent<LineRenderer>();
    line->SetPositions({{-1, 0, 1}, {1, 0.2f, 1}});
    line->set_startWidth(0.05f), line->set_endWidth(0.05f);
    Object* s = world.CreateObject("sprite");
    s->AddComponent<SpriteRenderer>()->set_sprite(blob(30, 30, 3));
    Framebuffer& fb = RenderWorld::Of(world).framebuffer;
    struct Case {
        const char* what;
        std::function<void()> change;
        bool draws;
    } cases[] = {
        {"nothing", [] {}, false},
        {"text", [&] { text->set_text("ABC"); }, true},
        {"text colour",
         [&] {
             text->set_color({1, 0, 0, 1});
         },
         true},
        {"text depth", [&] { text->set_offsetZ(-5); }, true},  // now in front of the sprite
        {"line point",
         [&] {
             line->SetPosition(1, {1, -0.4f, 1});
         },
         true},
        {"line colour",
         [&] {
             line->set_endColor({0, 1, 0, 0.5f});
         },
         true},
        {"nothing again", [] {}, false},
    };
    world.Step(0.01f);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const uint64_t draws = c->drawList().draws();
        k.change();
        world.Step(0.01f);
        EXPECT_EQ(c->drawList().draws() != draws, k.draws);
        Framebuffer stepped = fb;
        RenderSystem::RenderCamera(*c);
        EXPECT_EQ(firstDifference(stepped, fb), -1);
    }
}

// A colour change that draws the same pixels (tints are taken in 8.8 fixed point) leaves the frame
// still; one that moves a step, alone or through the material's colour, draws again.
TEST(DrawList, ColoursWithinOneTintStepDrawNothingAgain) {
    struct Case {
        const char* what;
        float materialAlpha;  // the property block's "_Color" alpha, multiplied in
        float from, to;       // the renderer colour's alpha
        bool drawn;
    } cases[] = {
        {"within a step", 1, 0.5f, 0.5015f, false},
        {"a step", 1, 0.5f, 0.505f, true},
        {"within a step, magnified by the material", 4, 0.5f, 0.5015f, true},
        {"exactly the same", 1, 0.5f, 0.5f, false},
    };
    for (const Case& c : cases) {
        Room room(5);
        SpriteRenderer* r = room.sprites.front();
        MaterialPropertyBlock block;
        block.SetColor("_Color", Color(1, 1, 1, c.materialAlpha));
        r->SetPropertyBlock(block);
        r->set_color({1, 1, 1, c.from});
        room.world.Step(1.0f / 60.0f);
        const uint64_t before = room.camera->drawList().draws();
        r->set_color({1, 1, 1, c.to});
        room.world.Step(1.0f / 60.0f);
        EXPECT_EQ(room.camera->drawList().draws() > before, c.drawn) << c.what;
        EXPECT_EQ(r->color().a, c.to) << c.what;  // the colour is kept either way
    }
}

// A renderer's kept blit follows every change to what it draws: after each change the frame the
// list draws (only the dirty rectangles) equals the frame a new list draws from scratch.
TEST(DrawList, KeptBlitsFollowWhatTheRendererDraws) {
    auto tinted = std::make_shared<Material>(Shader::Find("Sprites/Default"));
    const std::shared_ptr<Sprite> other = blob(17, 9, 3);
    std::unique_ptr<RimsByTag> rims;
    struct Case {
        const char* what;
        std::function<void(SpriteRenderer&)> change;
    } cases[] = {
        {"recoloured",
         [](SpriteRenderer& r) {
             r.set_color({1, 0.3f, 0.2f, 0.8f});
         }},
        {"another sprite", [&](SpriteRenderer& r) { r.set_sprite(other); }},
        {"mirrored", [](SpriteRenderer& r) { r.set_flipX(true), r.set_flipY(true); }},
        {"moved",
         [](SpriteRenderer& r) {
             r.transform().set_position(r.transform().position() + Vector3{0.03f, 0, 0});
         }},
        {"inside the masks",
         [](SpriteRenderer& r) { r.set_maskInteraction(SpriteMaskInteraction::VisibleInsideMask); }},
        {"its shared material's colour",
         [&](SpriteRenderer&) {
             tinted->SetColor("_Color", {0.2f, 1, 1, 0.6f});
         }},
        {"its shared material's shader",
         [&](SpriteRenderer&) { tinted->set_shader(Shader::Find("Sprites/StencilMasked")); }},
        {"split",
         [](SpriteRenderer& r) {
             r.set_sharedMaterial(std::make_shared<Material>(Shader::Find("Sprites/DepthSplit")));
             MaterialPropertyBlock b;
             b.SetFloat("_SplitStart", -0.02f);
             b.SetFloat("_SplitEnd", 0.01f);
             r.SetPropertyBlock(b);
         }},
        {"outlines chosen",
         [&](SpriteRenderer&) {
             if (!rims) rims = std::make_unique<RimsByTag>();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tinted->SetColor("_Color", Color::white());
        tinted->set_shader(Shader::Find("Sprites/Default"));
        Room room(21);
        std::vector<SpriteRenderer*> changed;
        for (size_t i = 0; i < room.sprites.size(); i += 4) {
            changed.push_back(room.sprites[i]);
            if (i % 8 == 0) room.sprites[i]->set_sharedMaterial(tinted);
        }
        room.world.Step(1.0f / 60.0f);
        const Framebuffer before = room.image();
        for (SpriteRenderer* r : changed) c.change(*r);
        room.world.Step(1.0f / 60.0f);
        const Framebuffer got = room.image();
        EXPECT_NE(firstDifference(got, before), -1);  // the change shows
        CameraDrawList fresh;
        fresh.Prepare(*room.camera);
        fresh.Draw(*room.camera, true);
        EXPECT_EQ(firstDifference(got, room.image()), -1);
        rims.reset();
    }
}
