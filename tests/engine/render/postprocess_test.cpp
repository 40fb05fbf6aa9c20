// Post-processing: volume blending by weight and priority, swapped and cleared profiles, the
// built-ins and the three custom effects before and after them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/render/postprocess.h"
#include "engine/math/mathf.h"
#include "engine/render/postprocess_effects.h"
#include "engine/render/postprocess_state.h"
#include "engine/render/render_world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "render_rig.h"

using namespace render_test;

namespace {

// A camera filling a 4 x 4 target with one colour, with a post-processing layer.
struct PostRig {
    Rig rig{4, 4};
    PostProcessLayer* layer;
    explicit PostRig(Color32 fill = {100, 100, 100, 255}) {
        rig.camera->set_backgroundColor(fill);
        layer = rig.camera->gameObject().AddComponent<PostProcessLayer>();
    }
    PostProcessVolume* Volume(const char* name, std::shared_ptr<PostProcessProfile> p, float weight,
                              float priority = 0) {
        auto* v = rig.world.CreateObject(name)->AddComponent<PostProcessVolume>();
        v->set_sharedProfile(std::move(p));
        v->set_weight(weight);
        v->priority = priority;
        return v;
    }
    Color32 Pixel(int x = 1, int y = 1) {
        rig.world.Step(1.0f / 60.0f);
        return rig.target->image().GetPixel(x, y);
    }
};

std::shared_ptr<PostProcessProfile> Exposure(float stops) {
    auto p = std::make_shared<PostProcessProfile>();
    p->AddSettings<ColorGrading>().postExposure.Override(stops);
    return p;
}

std::shared_ptr<Texture> Solid(int w, int h, Color32 c) { return std::make_shared<Texture>(w, h, c); }

// Random numbers for the randomised cases: a linear congruential step, and its top bits as 0..1.
struct Lcg {
    uint32_t state;
    uint32_t next() { return state = state * 1664525u + 1013904223u; }
    float unit() { return float(next() >> 8) / float(1 << 24); }
};

// The fused pass's paths this CPU has: four lanes, and eight when it has AVX2.
std::vector<bool> FusedPaths() {
    std::vector<bool> paths{false};
    if (SetPostProcessWide(true)) paths.push_back(true);
    return paths;
}

// A translucent 60 x 40 box drawn over the frame at box by an overlay, clipped or not; it reports a
// change once after each move (moved set).
RenderPhases::Handle AddBoxOverlay(World& world, const Vector2& box, bool& moved, bool clips) {
    auto draw = [&box](Framebuffer& f, const RectInt* clip) {
        DrawContext dc;
        dc.target = &f;
        if (clip)
            dc.clipX0 = clip->x, dc.clipY0 = clip->y, dc.clipX1 = clip->x + clip->width,
            dc.clipY1 = clip->y + clip->height;
        FillRect(dc, {int(box.x), int(box.y), 60, 40}, Color(1, 1, 1, 0.4f));
    };
    auto changed = [&moved] { return std::exchange(moved, false); };
    RenderPhases& phases = RenderWorld::Of(world).phases;
    return clips ? phases.AddClippedOverlay(draw, 0, changed)
                 : phases.AddOverlay([draw](Framebuffer& f) { draw(f, nullptr); }, 0, changed);
}

}  // namespace

TEST(PostProcessing, VolumesBlendByWeightInPriorityOrder) {
    struct Case {
        const char* name;
        float weightA, priorityA, weightB, priorityB;
        float exposure;  // blended
        uint8_t grey;    // 100 times 2^exposure
    };
    // A brightens by one stop, B darkens by one.
    const Case cases[] = {
        {"A alone", 1, 0, 0, 1, 1, 200},
        {"B half over A", 1, 0, 0.5f, 1, 0, 100},
        {"A over half B", 1, 1, 0.5f, 0, 1, 200},
        {"both half", 0.5f, 0, 0.5f, 1, -0.25f, 84},
    };
    for (const Case& c : cases) {
        PostRig r;
        r.Volume("A", Exposure(1), c.weightA, c.priorityA);
        r.Volume("B", Exposure(-1), c.weightB, c.priorityB);
        EXPECT_EQ(r.Pixel().r, c.grey) << c.name;
        auto* g = static_cast<const ColorGrading*>(r.layer->blended("ColorGrading"));
        ASSERT_NE(g, nullptr) << c.name;
        EXPECT_FLOAT_EQ(g->postExposure.value, c.exposure) << c.name;
    }
}

TEST(PostProcessing, ACameraWithoutALayerOrAVolumeOffItsLayerIsUntouched) {
    PostRig r;
    PostProcessVolume* v = r.Volume("A", Exposure(1), 1);
    v->gameObject().layer = 4;
    r.layer->volumeLayer = ~(1 << 4);
    EXPECT_EQ(r.Pixel(), Color32(100, 100, 100, 255));
    EXPECT_EQ(r.layer->blended("ColorGrading"), nullptr);
    r.layer->volumeLayer = -1;
    EXPECT_EQ(r.Pixel().r, 200);
    r.layer->set_enabled(false);
    EXPECT_EQ(r.Pixel().r, 100);
}

TEST(PostProcessing, ProfilesSwapClearAndCopyOnWrite) {
    PostRig r;
    auto bright = Exposure(1);
    PostProcessVolume* v = r.Volume("filter", bright, 1);
    EXPECT_EQ(PostProcessVolume::Find("filter"), v);
    EXPECT_EQ(r.Pixel().r, 200);
    v->set_profile(Exposure(-1));  // swapped
    EXPECT_EQ(r.Pixel().r, 50);
    v->set_profile(nullptr);  // cleared: nothing runs
    EXPECT_EQ(r.Pixel().r, 100);
    v->set_sharedProfile(bright);
    v->profile()->GetSetting<ColorGrading>()->postExposure.Override(-2);  // the volume's own copy
    EXPECT_EQ(r.Pixel().r, 25);
    EXPECT_FLOAT_EQ(bright->GetSetting<ColorGrading>()->postExposure.value, 1.0f);
    v->set_weight(0);  // a zero weight costs nothing
    EXPECT_EQ(r.Pixel().r, 100);
}

TEST(PostProcessing, CustomEffectsRunBeforeAndAfterTheBuiltIns) {
    // GradRamp (before) turns everything green, grading (built in) turns green grey, SimpleLUT (after)
    // turns everything red: only that order ends in red.
    auto p = std::make_shared<PostProcessProfile>();
    auto& ramp = p->AddSettings<GradRamp>();
    ramp.blend.Override(1);
    ramp.rampTex.Override(Solid(4, 1, {0, 255, 0, 255}));
    p->AddSettings<ColorGrading>().saturation.Override(-100);
    PostRig r({10, 20, 200, 255});
    r.Volume("look", p, 1);
    EXPECT_EQ(r.Pixel(), Color32(182, 182, 182, 255));  // green's Rec.709 luma
    auto& lut = p->AddSettings<SimpleLUT>();
    lut.blend.Override(1);
    lut.lutTex.Override(Solid(4, 2, {255, 0, 0, 255}));
    EXPECT_EQ(r.Pixel(), Color32(255, 0, 0, 255));
    lut.enabled.Override(false);
    EXPECT_EQ(r.Pixel(), Color32(182, 182, 182, 255));
}

TEST(PostProcessing, TheLookupTableMapsAColourToItsEntryAndBlends) {
    // A 2 x 2 x 2 table: entry (r, g, b) at column b*2 + r, row 1 - g from the top.
    auto table = Solid(4, 2, {0, 0, 0, 255});
    for (int b = 0; b < 2; ++b)
        for (int g = 0; g < 2; ++g)
            for (int r = 0; r < 2; ++r)
                table->SetPixel(b * 2 + r, 1 - g, Color32(uint8_t(r * 255), uint8_t(g * 255), uint8_t(b * 255)));
    table->SetPixel(3, 1, {10, 20, 30, 255});  // entry (1, 0, 1): magenta, by hand
    auto p = std::make_shared<PostProcessProfile>();
    auto& lut = p->AddSettings<SimpleLUT>();
    lut.lutTex.Override(table);
    struct Case {
        Color32 in;
        float blend;
        Color32 out;
    };
    const Case cases[] = {
        {{255, 0, 255, 255}, 1, {10, 20, 30, 255}},
        {{255, 0, 255, 255}, 0, {255, 0, 255, 255}},
        {{255, 0, 255, 255}, 0.5f, {133, 10, 143, 255}},
        {{0, 255, 0, 255}, 1, {0, 255, 0, 255}},      // an untouched entry is the identity
        {{255, 0, 128, 255}, 1, {132, 10, 15, 255}},  // halfway between entries (1, 0, 0) and (1, 0, 1)
    };
    for (const Case& c : cases) {
        PostRig r(c.in);
        lut.blend.Override(c.blend);
        r.Volume("lut", p, 1);
        Color32 got = r.Pixel();
        EXPECT_NEAR(got.r, c.out.r, 1) << int(c.in.b) << " blend " << c.blend;
        EXPECT_NEAR(got.g, c.out.g, 1) << int(c.in.b) << " blend " << c.blend;
        EXPECT_NEAR(got.b, c.out.b, 1) << int(c.in.b) << " blend " << c.blend;
    }
}

TEST(PostProcessing, PaletteMatchTakesTheNearestOpaqueColour) {
    auto palette = Solid(4, 1, {0, 0, 0, 255});
    palette->SetPixel(1, 0, {255, 255, 255, 255});
    palette->SetPixel(2, 0, {255, 0, 0, 255});
    palette->SetPixel(3, 0, {0, 255, 0, 0});  // transparent: not in the palette
    auto p = std::make_shared<PostProcessProfile>();
    auto& m = p->AddSettings<PaletteMatch>();
    m.blend.Override(1);
    m.rampTex.Override(palette);
    const std::pair<Color32, Color32> cases[] = {
        {{200, 40, 40, 255}, {255, 0, 0, 255}},
        {{100, 100, 100, 255}, {0, 0, 0, 255}},
        {{20, 240, 20, 255}, {0, 0, 0, 255}},
        {{230, 230, 210, 255}, {255, 255, 255, 255}},
    };
    for (auto& [in, out] : cases) {
        PostRig r(in);
        r.Volume("palette", p, 1);
        EXPECT_EQ(r.Pixel(), out) << int(in.r) << "," << int(in.g) << "," << int(in.b);
    }
}

TEST(PostProcessing, VignetteDarkensCornersAndBloomSpreadsBrightness) {
    auto p = std::make_shared<PostProcessProfile>();
    p->AddSettings<Vignette>().intensity.Override(1);
    {
        PostRig r({200, 200, 200, 255});
        r.rig.target = std::make_shared<RenderTarget>(16, 16);
        r.rig.camera->set_targetTexture(r.rig.target);
        r.Volume("v", p, 1);
        EXPECT_EQ(r.Pixel(8, 8), Color32(200, 200, 200, 255));
        // The corner pixel's centre lies at d = 0.9375: smoothstep(0.6875) = 0.768 of the way to black.
        EXPECT_NEAR(r.rig.target->image().GetPixel(0, 0).r, 46, 1);
        EXPECT_EQ(r.rig.target->image().GetPixel(0, 8), Color32(200, 200, 200, 255));  // d 0.66: inside the clear disc
    }
    auto glow = std::make_shared<PostProcessProfile>();
    glow->AddSettings<Bloom>().intensity.Override(1);
    glow->GetSetting<Bloom>()->threshold.Override(0.5f);
    PostRig r({0, 0, 0, 255});
    r.rig.Add("light", SolidSprite(1, 1, 'W'), r.rig.Px(0, 0));
    r.Volume("b", glow, 1);
    r.rig.world.Step(1.0f / 60.0f);
    const Framebuffer& img = r.rig.target->image();
    EXPECT_EQ(img.GetPixel(0, 0).r, 255);
    EXPECT_GT(img.GetPixel(3, 3).r, 0);  // the glow of the block reaches its far corner
    EXPECT_EQ(img.GetPixel(3, 3).a, 255);
}

TEST(PostProcessing, ProfilesLoadFromJsonWithWarningsForBadEntries) {
    LogCapture log;
    auto p = PostProcessProfile::FromJson(R"({"effects": [
        {"type": "ColorGrading", "saturation": -50, "contrast": "high"},
        {"type": "Vignette", "enabled": false, "color": [1, 0, 0]},
        {"type": "Sparkles"}]})",
                                          "profiles/test.json");
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->settings().size(), 2u);
    auto* g = p->GetSetting<ColorGrading>();
    EXPECT_TRUE(g->enabled.value && g->enabled.overrideState);
    EXPECT_TRUE(g->saturation.overrideState);
    EXPECT_FLOAT_EQ(g->saturation.value, -50);
    EXPECT_FALSE(g->contrast.overrideState);  // bad value: default kept, not overridden
    EXPECT_FALSE(g->postExposure.overrideState);
    auto* v = p->GetSetting<Vignette>();
    EXPECT_FALSE(v->enabled.value);
    EXPECT_EQ(v->color.value, Color(1, 0, 0, 1));
    EXPECT_TRUE(log.Contains("unknown effect \"Sparkles\"", LogLevel::Warning));
    EXPECT_TRUE(log.Contains("ColorGrading.contrast", LogLevel::Warning));
    EXPECT_EQ(PostProcessProfile::FromJson("{", "broken.json"), nullptr);
}

TEST(PostProcessing, EveryProfileInTheGameDataLoadsWithoutWarnings) {
    int profiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Assets::Resolve("profiles"))) {
        if (entry.path().extension() != ".json") continue;
        LogCapture log;
        auto p = LoadPostProcessProfile("profiles/" + entry.path().filename().string());
        ASSERT_NE(p, nullptr) << entry.path();
        EXPECT_FALSE(p->settings().empty()) << entry.path();
        EXPECT_EQ(log.lines().size(), 0u) << entry.path();
        ++profiles;
    }
    EXPECT_GT(profiles, 0);
}

namespace {
// Stands for a scene script that names a volume in its data and drives its weight.
class VolumeDriver : public Component {
    ENGINE_COMPONENT(VolumeDriver)
public:
    Ref<PostProcessVolume> m_layer;
    void fields(Fields& f) override { f("m_layer", m_layer); }
    void Update() override {
        if (m_layer) m_layer->set_weight(0.25f);
    }
};
ENGINE_REGISTER_COMPONENT(VolumeDriver)
}  // namespace

TEST(PostProcessing, SceneDataNamesAVolumeWhoseWeightCodeWrites) {
    World world;
    ASSERT_TRUE(world.LoadSceneFromJson(R"({"objects": [
        {"name": "Dusk", "components": [{"type": "PostProcessVolume", "weight": 2, "priority": 3}]},
        {"name": "Clock", "components": [{"type": "VolumeDriver", "m_layer": {"ref": "Dusk", "component": "PostProcessVolume"}}]}]})",
                                        "clock"));
    EXPECT_TRUE(world.loadErrors().empty());
    PostProcessVolume* v = PostProcessVolume::Find("Dusk");
    ASSERT_NE(v, nullptr);
    EXPECT_FLOAT_EQ(v->weight(), 1.0f);  // clamped
    EXPECT_FLOAT_EQ(v->priority, 3.0f);
    world.Step(0.1f);
    EXPECT_FLOAT_EQ(v->weight(), 0.25f);
}

TEST(PostProcessing, ColourAdjustGivesTheSameAnswerFourAtATimeAndOneByOne) {
    ColorGrading g;
    g.postExposure.Override(0.7f);
    g.contrast.Override(35);
    g.colorFilter.Override(Color(0.9f, 1.1f, 0.8f, 1));
    g.hueShift.Override(-40);
    g.saturation.Override(60);
    const ColorAdjustTable table = ColorAdjustTable::Bake(g);
    // Seven pixels: the first four go through the vector path, the last three one by one; pixels 0-2
    // and 4-6 hold the same colours.
    uint32_t rng = 7;
    for (int round = 0; round < 200; ++round) {
        Framebuffer img(7, 1);
        for (int x = 0; x < 3; ++x) {
            rng = rng * 1664525u + 1013904223u;
            img.row(0)[x] = img.row(0)[x + 4] = rng;
        }
        ApplyColorAdjust(table, img);
        for (int x = 0; x < 3; ++x) ASSERT_EQ(img.row(0)[x], img.row(0)[x + 4]) << "round " << round << " pixel " << x;
    }
}

// A post-processed camera over a still scene keeps last frame's pixels (a marker survives); a new
// weight, a changed parameter or a scene change draws it again through its effects.
TEST(PostProcessing, StillFramesAreKeptUntilTheSceneOrTheBlendChanges) {
    PostRig r;
    PostProcessVolume* v = r.Volume("A", Exposure(1), 1);
    EXPECT_EQ(r.Pixel().r, 200);
    Framebuffer& image = r.rig.target->image();
    const Color32 marker{1, 2, 3, 255};
    auto marked = [&] {
        image.SetPixel(0, 0, marker);
        r.rig.world.Step(1.0f / 60.0f);
        return image.GetPixel(0, 0) == marker;
    };
    EXPECT_TRUE(marked());  // nothing changed: not drawn
    v->set_weight(0.5f);
    EXPECT_FALSE(marked());
    EXPECT_EQ(image.GetPixel(1, 1).r, 141);  // 100 x 2^0.5
    EXPECT_TRUE(marked());
    v->profile()->Find("ColorGrading")->enabled.Override(false);
    EXPECT_FALSE(marked());
    EXPECT_EQ(image.GetPixel(1, 1).r, 100);
    r.rig.camera->set_backgroundColor({50, 50, 50, 255});
    EXPECT_FALSE(marked());
}

// The vignette's weights, kept between frames while the blend moves, are those of the plain formula
// at every pixel, and each pixel is blended by its weight, for odd and even sizes and keys changing
// back and forth.
TEST(PostProcessing, TheVignetteBakesTheFormulasWeightsAsTheBlendMoves) {
    struct Key {
        float intensity, smoothness;
    };
    const Key keys[] = {{0.35f, 0.45f}, {0.2f, 0.5f}, {0.2f, 0.5f}, {0.1f, 0.5f}, {0.35f, 0.45f}};
    // Wider frames put the ring's end inside a group of lanes at many rows.
    const std::pair<int, int> sizes[] = {{16, 16}, {15, 9}, {1, 1}, {2, 7}, {101, 40}, {160, 81}};
    for (bool wide : {false, true})
        for (auto [W, H] : sizes) {
            if (!SetPostProcessWide(wide)) continue;  // the CPU lacks AVX2
            SCOPED_TRACE(wide ? "eight lanes" : "four lanes");
            PostProcessLayer::State st;
            Framebuffer image(W, H);
            uint32_t seed = 7;
            for (const Key& k : keys) {
                Vignette v;
                v.intensity.Override(k.intensity);
                v.smoothness.Override(k.smoothness);
                v.color.Override(Color(0.2f, 0.4f, 0.6f, 1));
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x) {
                        seed = seed * 1664525u + 1013904223u;
                        image.SetPixel(x, y,
                                       {uint8_t(seed >> 24), uint8_t(seed >> 16), uint8_t(seed >> 8),
                                        uint8_t(seed >> 4)});
                    }
                const Framebuffer before = image;
                ApplyBuiltIns(st, nullptr, nullptr, &v, image);
                // Each channel blended toward the colour by the pixel's weight, alpha kept.
                const Color32 to(v.color.value);
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x) {
                        const uint32_t w = st.vignetteRow(y)[x];
                        const Color32 a = before.GetPixel(x, y), got = image.GetPixel(x, y);
                        auto mix = [w](uint32_t p, uint32_t q) { return uint8_t((p * (256 - w) + q * w + 128) >> 8); };
                        ASSERT_EQ(got, Color32(mix(a.r, to.r), mix(a.g, to.g), mix(a.b, to.b), a.a))
                            << W << "x" << H << " at " << x << "," << y;
                    }
                ASSERT_EQ(st.vignette.size(), size_t(W) * size_t((H + 1) / 2));  // the top half's rows
                const float cx = W * 0.5f, cy = H * 0.5f, corner = std::sqrt(cx * cx + cy * cy);
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x) {
                        float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
                        float d = std::sqrt(dx * dx + dy * dy) / corner;
                        float a = k.intensity * SmoothStep(0, 1, (d - (1 - k.smoothness)) / k.smoothness);
                        ASSERT_EQ(st.vignetteRow(y)[x], uint16_t(std::lround(a * 256)))
                            << W << "x" << H << " at " << x << "," << y << " intensity " << k.intensity;
                    }
            }
        }
}

// Grading and vignette in one pass give what grading alone (ApplyColorAdjust, four at a time and
// the tail one by one) and then each pixel blended by its baked weight give: random frames of odd
// and even widths, with rows repeating the row above or not, random settings, whole frames and
// rectangles, in place and from a source image, on both SIMD paths.
TEST(PostProcessing, TheFusedGradingAndVignetteMatchTheTwoPasses) {
    Lcg rng{11u};
    auto next = [&rng] { return rng.next(); };
    auto unit = [&rng] { return rng.unit(); };
    for (bool wide : FusedPaths()) {
        ASSERT_TRUE(SetPostProcessWide(wide));
        for (int round = 0; round < 120; ++round) {
            const int W = 1 + int(next() % 37), H = 1 + int(next() % 23);
            ColorGrading g;
            if (round % 5 != 4) {
                g.postExposure.Override(unit() * 2 - 1);
                g.contrast.Override(unit() * 80 - 40);
                g.colorFilter.Override(Color(0.6f + unit() * 0.6f, 0.6f + unit() * 0.6f, 0.6f + unit() * 0.6f, 1));
                g.hueShift.Override(unit() * 60 - 30);
                g.saturation.Override(unit() * 80 - 40);
            }
            Vignette v;
            v.intensity.Override(round % 7 == 6 ? 0.0f : unit());
            v.smoothness.Override(0.05f + unit() * 0.9f);
            v.color.Override(Color(unit(), unit(), unit(), 1));
            Framebuffer source(W, H);
            const uint32_t runColour = next();
            // Art drawn large repeats rows: some rows copy the row above whole, some in part.
            const bool tall = (round / 2) % 2 == 0;
            for (int y = 0; y < H; ++y) {
                const uint32_t repeat = tall && y > 0 ? next() % 3 : 0;  // 1: whole, 2: in part
                for (int x = 0; x < W; ++x) {
                    if (repeat == 1 || (repeat == 2 && next() % 6 != 0)) source.row(y)[x] = source.row(y - 1)[x];
                    else
                        source.row(y)[x] = next() % 3 == 0 ? next() : runColour;  // runs, as pixel art has
                }
            }
            const bool withRect = round % 3 != 0, fromSource = round % 2 == 0;
            RectInt rect{int(next() % uint32_t(W)) - 2, int(next() % uint32_t(H)) - 2,
                         1 + int(next() % uint32_t(W + 2)), 1 + int(next() % uint32_t(H + 2))};
            // The two passes: grading, then each pixel blended by its weight.
            PostProcessLayer::State ref;
            Framebuffer expected = source;
            ApplyBuiltIns(ref, nullptr, nullptr, &v, expected);  // bakes the weights
            expected = source;
            const ColorAdjustTable table = ColorAdjustTable::Bake(g);
            ApplyColorAdjust(table, expected, withRect ? &rect : nullptr);
            const Color32 to(v.color.value);
            const int x0 = withRect ? std::max(0, rect.x) : 0, x1 = withRect ? std::min(W, rect.x + rect.width) : W;
            const int y0 = withRect ? std::max(0, rect.y) : 0, y1 = withRect ? std::min(H, rect.y + rect.height) : H;
            if (!ref.vignette.empty())
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x) {
                        const uint32_t w = ref.vignetteRow(y)[x];
                        const Color32 a = expected.GetPixel(x, y);
                        auto mix = [w](uint32_t p, uint32_t q) { return uint8_t((p * (256 - w) + q * w + 128) >> 8); };
                        expected.SetPixel(x, y, {mix(a.r, to.r), mix(a.g, to.g), mix(a.b, to.b), a.a});
                    }
            // One pass, in place or from the source into an image whose other pixels are left alone.
            PostProcessLayer::State st;
            Framebuffer got = source;
            if (fromSource) {
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x)
                        if (x >= x0 && x < x1 && y >= y0 && y < y1) got.row(y)[x] = next();
            }
            // Some rounds finish into a second image too: the worked pixels land there, the rest stand.
            const bool withCopy = round % 4 == 1;
            Framebuffer copied(W, H), copyExpected(W, H);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) copied.row(y)[x] = next();
            copyExpected = copied;
            copyExpected.CopyRect(expected, {x0, y0, x1 - x0, y1 - y0});
            ApplyBuiltIns(st, nullptr, &g, &v, got, withRect ? &rect : nullptr, fromSource ? &source : nullptr,
                          withCopy ? &copied : nullptr);
            ASSERT_EQ(got, expected) << (wide ? "avx2" : "sse2") << " round " << round << " " << W << "x" << H;
            if (withCopy) {
                ASSERT_EQ(copied, copyExpected) << (wide ? "avx2" : "sse2") << " round " << round << " copy";
            }
        }
    }
    SetPostProcessWide(true);
}

// A whole frame too large for the cache is written past it from the scene image, on whole groups of
// lanes: the pixels are those of grading and then the vignette, with rows repeating in part.
TEST(PostProcessing, AFrameWrittenPastTheCacheGivesTheSamePixels) {
    const int W = 1024, H = 512;  // 2 MB: written past the cache
    ColorGrading g;
    g.postExposure.Override(0.2f);
    g.saturation.Override(15);
    Vignette v;
    v.intensity.Override(0.4f);
    v.smoothness.Override(0.45f);
    Framebuffer source(W, H);
    uint32_t rng = 5;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            rng = rng * 1664525u + 1013904223u;
            source.row(y)[x] = y % 3 != 0 && rng % 5 != 0 ? source.row(y - 1)[x] : (rng >> 8) * 0x010101u + 0xff000000u;
        }
    std::vector<bool> paths{false};
    if (SetPostProcessWide(true)) paths.push_back(true);
    for (bool wide : paths) {
        ASSERT_TRUE(SetPostProcessWide(wide));
        PostProcessLayer::State st;
        Framebuffer expected = source;
        ApplyColorAdjust(ColorAdjustTable::Bake(g), expected);
        ApplyBuiltIns(st, nullptr, nullptr, &v, expected);
        Framebuffer got(W, H);
        ApplyBuiltIns(st, nullptr, &g, &v, got, nullptr, &source);
        ASSERT_EQ(got, expected) << (wide ? "avx2" : "sse2");
    }
    SetPostProcessWide(true);
}

// Under post-processing the scene is redrawn only where it changed, in an image of its own; the
// finished frame equals one rendered from scratch with the sprites where they ended up.
TEST(PostProcessing, APartlyRedrawnSceneGivesTheWholeRedrawsFrame) {
    auto p = std::make_shared<PostProcessProfile>();
    p->AddSettings<Vignette>().intensity.Override(0.6f);
    p->AddSettings<ColorGrading>().postExposure.Override(0.5f);
    auto prepare = [&](PostRig& r) {
        r.rig.target = std::make_shared<RenderTarget>(96, 72);
        r.rig.camera->set_targetTexture(r.rig.target);
        r.rig.camera->set_orthographicSize(72 / 200.0f);  // 100 pixels per unit
        r.Volume("v", p, 1);
    };
    PostRig moved({30, 60, 90, 255}), fresh({30, 60, 90, 255});
    prepare(moved), prepare(fresh);
    SpriteRenderer* a = moved.rig.Add("a", SolidSprite(3, 2, 'R'), moved.rig.Px(20, 20), 1);
    SpriteRenderer* b = moved.rig.Add("b", SolidSprite(2, 2, 'G'), moved.rig.Px(60, 36), 2);
    moved.Pixel();
    a->transform().set_position(moved.rig.Px(22, 21));  // overlapping its old place
    moved.Pixel();
    b->transform().set_position(moved.rig.Px(70, 50));
    b->set_color({1, 1, 1, 0.5f});
    moved.Pixel();
    EXPECT_LT(moved.rig.camera->drawList().drawnRects()[0].width, 96);  // drawn in part
    fresh.rig.Add("a", SolidSprite(3, 2, 'R'), fresh.rig.Px(22, 21), 1);
    fresh.rig.Add("b", SolidSprite(2, 2, 'G'), fresh.rig.Px(70, 50), 2)->set_color({1, 1, 1, 0.5f});
    fresh.Pixel();
    for (int y = 0; y < 72; ++y)
        for (int x = 0; x < 96; ++x)
            ASSERT_EQ(moved.rig.target->image().GetPixel(x, y), fresh.rig.target->image().GetPixel(x, y))
                << x << "," << y;
}

// A post-processed camera alone, its blend holding, is finished again only where its scene changed:
// the effects and an overlay that draws inside a clip are worked there alone, from the frame kept
// before the overlays. Frame by frame the picture equals a world that finishes every changed frame
// whole (its overlay cannot clip), whatever moves, flickers, or moves the overlay or the blend.
TEST(PostProcessing, FramesFinishedInPlacesEqualWholeFrames) {
    auto p = std::make_shared<PostProcessProfile>();
    p->AddSettings<Vignette>().intensity.Override(0.6f);
    auto& grading = p->AddSettings<ColorGrading>();
    grading.postExposure.Override(0.4f);
    grading.contrast.Override(20.0f);
    auto dusk = std::make_shared<PostProcessProfile>();
    dusk->AddSettings<ColorGrading>().postExposure.Override(-1.0f);
    struct Side {
        Rig rig{4, 4};
        PostProcessVolume* evening = nullptr;
        SpriteRenderer *mover = nullptr, *flicker = nullptr;
        Vector2 box{100, 100};
        bool boxMoved = true;
        RenderPhases::Handle overlay = 0;
        // The camera's own UI between its scene and its effects, on and off.
        bool ownUi = false, ownUiChanged = false;
        Framebuffer& frame() { return RenderWorld::Of(rig.world).framebuffer; }
    };
    auto build = [&](Side& s, bool clips) {
        s.rig.camera->set_targetTexture(nullptr);  // the main 800 x 400 framebuffer
        s.rig.camera->set_orthographicSize(2.0f);  // 100 pixels per unit
        s.rig.camera->set_backgroundColor(Color32{40, 90, 140, 255});
        s.rig.camera->gameObject().AddComponent<PostProcessLayer>();
        auto* v = s.rig.world.CreateObject("day")->AddComponent<PostProcessVolume>();
        v->set_sharedProfile(p);
        s.evening = s.rig.world.CreateObject("evening")->AddComponent<PostProcessVolume>();
        s.evening->set_sharedProfile(dusk);
        s.evening->priority = 1;
        s.evening->set_weight(0.25f);
        auto at = [](float x, float y) { return Vector3{(x - 400) / 100.0f, (200 - y) / 100.0f, 0}; };
        s.rig.Add("back", SolidSprite(30, 20, 'B'), at(300, 150), 0);
        s.mover = s.rig.Add("mover", SolidSprite(12, 9, 'R'), at(50, 40), 1);
        s.flicker = s.rig.Add("flicker", SolidSprite(40, 25, 'G'), at(500, 250), 2);
        s.flicker->set_color({1, 0.9f, 0.7f, 0.5f});
        s.overlay = AddBoxOverlay(s.rig.world, s.box, s.boxMoved, clips);
        auto own = [&s](Camera&, Framebuffer& f, const RectInt* clip) {
            if (!s.ownUi) return;
            DrawContext dc;
            dc.target = &f;
            if (clip)
                dc.clipX0 = clip->x, dc.clipY0 = clip->y, dc.clipX1 = clip->x + clip->width,
                dc.clipY1 = clip->y + clip->height;
            FillRect(dc, {40, 20, 300, 200}, Color(0.2f, 0.2f, 1, 0.5f));
        };
        auto ownChanged = [&s] { return std::exchange(s.ownUiChanged, false); };
        RenderPhases& phases = RenderWorld::Of(s.rig.world).phases;
        if (clips) phases.AddClippedAfterCamera(own, 0, ownChanged, [&s](const Camera&) { return s.ownUi; });
        else
            phases.AddAfterCamera([own](Camera& c, Framebuffer& f) { own(c, f, nullptr); }, 0, ownChanged);
    };
    Side kept, whole;
    build(kept, true), build(whole, false);
    uint32_t seed = 99u;
    auto next = [&seed](uint32_t n) { return int(((seed = seed * 1664525u + 1013904223u) >> 8) % n); };
    int inPlaces = 0;
    for (int frame = 0; frame < 120; ++frame) {
        const int what = next(7);
        const float dx = float(next(40)), dy = float(next(30)), alpha = 0.3f + float(next(100)) / 500.0f;
        const float tiny = float(next(1000)) / 1e7f;  // well inside one tint step or one weight step
        for (Side* s : {&kept, &whole}) {
            if (what == 0)
                s->mover->transform().set_position({(20 + dx * 15 - 400) / 100.0f, (200 - 30 - dy * 10) / 100.0f, 0});
            if (what == 1) s->flicker->set_color({1, 0.9f, 0.7f, alpha});
            if (what == 2) s->flicker->set_color({1, 0.9f, 0.7f, s->flicker->color().a + tiny});
            if (what == 3) s->box = {dx * 10, dy * 10}, s->boxMoved = true;
            if (what == 4) s->evening->set_weight(s->evening->weight() + (dx < 20 ? tiny : 0.01f));
            if (what == 5 && dx < 8) s->ownUi = !s->ownUi, s->ownUiChanged = true;
        }
        kept.rig.world.Step(1.0f / 60.0f);
        whole.rig.world.Step(1.0f / 60.0f);
        const auto& rects = kept.rig.camera->drawList().drawnRects();
        if (!rects.empty() && rects[0].width < 800) ++inPlaces;
        ASSERT_EQ(kept.frame(), whole.frame()) << "frame " << frame << " change " << what;
    }
    EXPECT_GT(inPlaces, 10);  // the kept side did finish frames in places
    // The overlay goes, with nothing else changing: its box goes with it, and nothing stale stands (a
    // frame drawn from scratch is the same).
    RenderWorld::Of(kept.rig.world).phases.Remove(kept.overlay);
    kept.rig.world.Step(1.0f / 60.0f);
    const Framebuffer last = kept.frame();
    kept.rig.camera->drawList().Invalidate();
    kept.rig.world.Step(1.0f / 60.0f);
    EXPECT_EQ(kept.frame(), last);
}

// A camera drawing over the post-processed one into the frame, clearing nothing, is drawn again only
// in the places worked this time: where the first camera's scene changed and where its own sprites
// did, each place once (a sprite over a place worked twice would be blended twice). Frame by frame the
// picture equals a world that draws every changed frame whole.
TEST(PostProcessing, ACameraOverAFinishedOneIsDrawnAgainInThePlacesWorked) {
    auto p = std::make_shared<PostProcessProfile>();
    p->AddSettings<Vignette>().intensity.Override(0.5f);
    p->AddSettings<ColorGrading>().postExposure.Override(0.3f);
    struct Side {
        Rig rig{4, 4};
        Camera* front = nullptr;
        SpriteRenderer *mover = nullptr, *badge = nullptr, *still = nullptr;
        Vector2 box{100, 100};
        bool boxMoved = true;
        Framebuffer& frame() { return RenderWorld::Of(rig.world).framebuffer; }
    };
    auto build = [&](Side& s, bool clips) {
        s.rig.camera->set_targetTexture(nullptr);  // the main 800 x 400 framebuffer
        s.rig.camera->set_orthographicSize(2.0f);
        s.rig.camera->set_backgroundColor(Color32{40, 90, 140, 255});
        s.rig.camera->set_cullingMask(1);
        s.rig.camera->gameObject().AddComponent<PostProcessLayer>();
        s.rig.world.CreateObject("day")->AddComponent<PostProcessVolume>()->set_sharedProfile(p);
        Object* o = s.rig.world.CreateObject("Front");
        o->transform().set_position({0, 0, -10});
        s.front = o->AddComponent<Camera>();
        s.front->CopyFrom(*s.rig.camera);
        s.front->set_depth(1);
        s.front->set_clearFlags(CameraClearFlags::Depth);
        s.front->set_cullingMask(1 << 8);
        auto at = [](float x, float y) { return Vector3{(x - 400) / 100.0f, (200 - y) / 100.0f, 0}; };
        s.mover = s.rig.Add("mover", SolidSprite(12, 9, 'R'), at(50, 40), 1);
        s.badge = s.rig.Add("badge", SolidSprite(20, 14, 'Y'), at(300, 150), 0);
        s.still = s.rig.Add("still", SolidSprite(30, 10, 'C'), at(600, 300), 1);
        for (SpriteRenderer* r : {s.badge, s.still}) r->gameObject().layer = 8, r->set_color({1, 1, 1, 0.6f});
        AddBoxOverlay(s.rig.world, s.box, s.boxMoved, clips);
    };
    Side kept, whole;
    build(kept, true), build(whole, false);
    uint32_t seed = 7u;
    auto next = [&seed](uint32_t n) { return int(((seed = seed * 1664525u + 1013904223u) >> 8) % n); };
    int inPlaces = 0;
    for (int frame = 0; frame < 120; ++frame) {
        const int what = next(7);
        const float dx = float(next(40)), dy = float(next(30)), alpha = 0.3f + float(next(100)) / 200.0f;
        for (Side* s : {&kept, &whole}) {
            // The badge moves over where the mover was or goes: the two cameras' places overlap.
            const Vector3 place{(20 + dx * 15 - 400) / 100.0f, (200 - 30 - dy * 10) / 100.0f, 0};
            if (what == 0) s->mover->transform().set_position(place);
            if (what == 1) s->badge->transform().set_position(place + Vector3{0.05f, -0.04f, 0});
            if (what == 2) s->badge->set_color({1, 1, 1, alpha});
            if (what == 3) s->box = {dx * 10, dy * 10}, s->boxMoved = true;
            if (what == 4) s->mover->transform().set_position(place), s->badge->transform().set_position(place);
        }
        kept.rig.world.Step(1.0f / 60.0f);
        whole.rig.world.Step(1.0f / 60.0f);
        const auto& rects = kept.front->drawList().drawnRects();
        if (!rects.empty() && rects[0].width < 800) ++inPlaces;
        ASSERT_EQ(kept.frame(), whole.frame()) << "frame " << frame << " change " << what;
    }
    EXPECT_GT(inPlaces, 10);  // the front camera was drawn in places
}

// Overlay canvases tell where they changed, so a frame whose scene and blend hold is finished
// only there: the effects, the kept frame and the overlays worked in those places alone. Frame by
// frame the picture equals a world whose overlays are drawn whole every frame, whatever moves, fades,
// grows, comes, goes or changes its text, over a scene that changes too.
TEST(PostProcessing, OverlaysThatTellWhereTheyChangedAreFinishedThereAlone) {
    auto p = std::make_shared<PostProcessProfile>();
    p->AddSettings<Vignette>().intensity.Override(0.5f);
    p->AddSettings<ColorGrading>().postExposure.Override(0.3f);
    struct Side {
        Rig rig{4, 4};
        SpriteRenderer* mover = nullptr;
        ui::Image *badge = nullptr, *bar = nullptr;
        ui::CanvasGroup* group = nullptr;
        ui::Text* label = nullptr;
        RenderWorld& rw() { return RenderWorld::Of(rig.world); }
    };
    auto build = [&](Side& s, bool whole) {
        s.rig.camera->set_targetTexture(nullptr);  // the main 800 x 400 framebuffer
        s.rig.camera->set_orthographicSize(2.0f);
        s.rig.camera->set_backgroundColor(Color32{40, 90, 140, 255});
        s.rig.camera->gameObject().AddComponent<PostProcessLayer>();
        s.rig.world.CreateObject("day")->AddComponent<PostProcessVolume>()->set_sharedProfile(p);
        s.mover = s.rig.Add("mover", SolidSprite(12, 9, 'R'), {0, 0, 0}, 1);
        Object* canvas = s.rig.world.CreateObject("Canvas");
        canvas->AddComponent<ui::RectTransform>();
        canvas->AddComponent<ui::Canvas>();
        auto box = [&](const char* name, Object* parent, float x, float y, float w, float h) {
            Object* o = s.rig.world.CreateObject(name, &(parent ? parent : canvas)->transform());
            auto* rt = o->AddComponent<ui::RectTransform>();
            rt->set_anchorMin({0, 0}), rt->set_anchorMax({0, 0}), rt->set_pivot({0, 0});
            rt->set_anchoredPosition({x, y}), rt->set_sizeDelta({w, h});
            return o;
        };
        Object* panel = box("Panel", nullptr, 500, 250, 200, 100);
        panel->AddComponent<ui::Image>()->set_color({0.1f, 0.1f, 0.1f, 0.5f});
        s.group = panel->AddComponent<ui::CanvasGroup>();
        s.badge = box("Badge", panel, 20, 20, 40, 30)->AddComponent<ui::Image>();
        s.badge->set_color({1, 0.8f, 0.2f, 0.8f});
        s.bar = box("Bar", nullptr, 40, 40, 120, 16)->AddComponent<ui::Image>();
        s.bar->set_color({0.2f, 1, 0.4f, 0.6f});
        s.label = box("Label", nullptr, 300, 20, 160, 20)->AddComponent<ui::Text>();
        s.label->set_text("12");
        // A phase with no probe counts as changed every frame, and one that cannot clip keeps every
        // frame whole.
        if (whole) s.rw().phases.AddOverlay([](Framebuffer&) {});
    };
    Side kept, whole;
    build(kept, false), build(whole, true);
    uint32_t seed = 5u;
    auto next = [&seed](uint32_t n) { return int(((seed = seed * 1664525u + 1013904223u) >> 8) % n); };
    int inPlaces = 0;
    for (int frame = 0; frame < 120; ++frame) {
        const int what = next(8);
        const float dx = float(next(40)), dy = float(next(30)), alpha = 0.2f + float(next(100)) / 150.0f;
        for (Side* s : {&kept, &whole}) {
            if (what == 0) s->badge->rectTransform()->set_anchoredPosition({dx * 4, dy * 2});
            if (what == 1) s->bar->set_color({0.2f, 1, 0.4f, alpha});
            if (what == 2) s->bar->rectTransform()->set_sizeDelta({20 + dx * 8, 16});
            if (what == 3 && dx < 10) s->badge->gameObject().SetActive(!s->badge->gameObject().activeSelf());
            if (what == 4) s->group->set_alpha(alpha);
            if (what == 5) s->label->set_text(std::to_string(int(dx * dy)));
            if (what == 6) s->mover->transform().set_position({(dx * 15 - 400) / 100.0f, (200 - dy * 10) / 100.0f, 0});
        }
        kept.rig.world.Step(1.0f / 60.0f);
        whole.rig.world.Step(1.0f / 60.0f);
        if (const uint8_t* rows = kept.rw().TakeChangedRows()) {
            const int H = kept.rw().framebuffer.height(),
                      changed = int(std::count_if(rows, rows + H, [](uint8_t r) { return r != 0; }));
            if (changed > 0 && changed < H) ++inPlaces;
        }
        ASSERT_EQ(kept.rw().framebuffer, whole.rw().framebuffer) << "frame " << frame << " change " << what;
    }
    EXPECT_GT(inPlaces, 20);  // the overlays' changes were finished in places
}

// Volume weights blend in steps of 1/4096: a weight crept on by less than a step (a clock moving it
// every frame) leaves the blend, and so the frame, as it was; a step moves it.
TEST(PostProcessing, AWeightMovedWithinOneStepKeepsTheBlend) {
    PostRig r;
    PostProcessVolume* v = r.Volume("v", Exposure(1), 0.5f);
    r.Pixel();
    const uint64_t at = PostProcessing::Signature(*r.rig.camera);
    v->set_weight(0.5f + 0.4f / 4096);
    EXPECT_EQ(PostProcessing::Signature(*r.rig.camera), at);
    v->set_weight(0.5f + 1.0f / 4096);
    EXPECT_NE(PostProcessing::Signature(*r.rig.camera), at);
}

// The overlays' leading wash taken into the fused pass gives what a fill of each row over the
// finished image gives: random frames, settings (some with no effect on), row colours (clear,
// opaque, translucent), rectangles, in place and from a source, with a second image, on both SIMD
// paths, and a frame large enough to be written past the cache.
TEST(PostProcessing, AWashTakenIntoTheFusedPassEqualsAFillOverTheFinishedImage) {
    Lcg rng{23u};
    auto next = [&rng] { return rng.next(); };
    auto unit = [&rng] { return rng.unit(); };
    for (bool wide : FusedPaths()) {
        ASSERT_TRUE(SetPostProcessWide(wide));
        for (int round = 0; round < 150; ++round) {
            const bool big = round == 0;
            const int W = big ? 1024 : 1 + int(next() % 37), H = big ? 512 : 1 + int(next() % 23);
            ColorGrading g;
            g.postExposure.Override(unit() * 2 - 1);
            g.saturation.Override(unit() * 80 - 40);
            Vignette v;
            v.intensity.Override(round % 4 == 3 ? 0.0f : unit());
            v.smoothness.Override(0.05f + unit() * 0.9f);
            v.color.Override(Color(unit(), unit(), unit(), 1));
            const bool grades = round % 6 != 5;
            // Art drawn large repeats rows, whole or in part, and a gentle gradient keeps one colour over
            // several rows: rows finished alike take the row above's pixels.
            Framebuffer source(W, H);
            const uint32_t runColour = next();
            for (int y = 0; y < H; ++y) {
                const uint32_t repeat = y > 0 ? next() % 3 : 0;  // 1: whole, 2: in part
                for (int x = 0; x < W; ++x) {
                    if (repeat == 1 || (repeat == 2 && next() % 6 != 0)) source.row(y)[x] = source.row(y - 1)[x];
                    else
                        source.row(y)[x] = next() % 3 == 0 ? next() : runColour;
                }
            }
            std::vector<Color> colours(static_cast<size_t>(H));
            std::vector<uint32_t> wash(static_cast<size_t>(H));
            for (int y = 0; y < H; ++y) {
                const uint32_t kind = next() % 5;  // 0 clear, 1 opaque, else a few percent to most
                colours[size_t(y)] = y > 0 && next() % 4 != 0 ? colours[size_t(y - 1)]
                                                              : Color(unit(), unit(), unit(),
                                                                      kind == 0   ? 0.0f
                                                                      : kind == 1 ? 1.0f
                                                                                  : unit());
                wash[size_t(y)] = PackColor(Color32(colours[size_t(y)]));
            }
            const bool withRect = !big && round % 3 != 0, fromSource = big || round % 2 == 0;
            const bool withCopy = !big && round % 4 == 1;
            const RectInt rect{int(next() % uint32_t(W)) - 2, int(next() % uint32_t(H)) - 2,
                               1 + int(next() % uint32_t(W + 2)), 1 + int(next() % uint32_t(H + 2))};
            const int x0 = withRect ? std::max(0, rect.x) : 0, x1 = withRect ? std::min(W, rect.x + rect.width) : W;
            const int y0 = withRect ? std::max(0, rect.y) : 0, y1 = withRect ? std::min(H, rect.y + rect.height) : H;
            Framebuffer start = source;
            if (fromSource)
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x) start.row(y)[x] = next();
            // Finished, then each row filled over, as the overlay draws it.
            PostProcessLayer::State ref;
            Framebuffer expected = start;
            ApplyBuiltIns(ref, nullptr, grades ? &g : nullptr, &v, expected, withRect ? &rect : nullptr,
                          fromSource ? &source : nullptr);
            DrawContext dc;
            dc.target = &expected;
            for (int y = y0; y < y1 && x0 < x1; ++y) FillRect(dc, {x0, y, x1 - x0, 1}, colours[size_t(y)]);
            Framebuffer copied(W, H);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) copied.row(y)[x] = next();
            Framebuffer copyExpected = copied;
            if (x0 < x1 && y0 < y1) copyExpected.CopyRect(expected, {x0, y0, x1 - x0, y1 - y0});
            // The wash in the pass.
            PostProcessLayer::State st;
            Framebuffer got = start;
            ApplyBuiltIns(st, nullptr, grades ? &g : nullptr, &v, got, withRect ? &rect : nullptr,
                          fromSource ? &source : nullptr, withCopy ? &copied : nullptr, wash.data());
            ASSERT_EQ(got, expected) << (wide ? "avx2" : "sse2") << " round " << round << " " << W << "x" << H;
            if (withCopy) {
                ASSERT_EQ(copied, copyExpected) << (wide ? "avx2" : "sse2") << " round " << round << " copy";
            }
        }
    }
    SetPostProcessWide(true);
}

// A frame whose overlays start with a gradient wash over the whole frame: the wash goes into the
// effects' pass when the blend moves, and is mended where a second camera draws over the frame.
// Frame by frame the picture equals a world whose overlays draw the wash themselves (a clear image
// drawn before it), whatever moves: the blend, the wash's colours and group, an image over it, the
// scene, the second camera's sprite, the wash coming and going.
TEST(PostProcessing, AnOverlayWashTakenIntoTheEffectsGivesTheSameFrames) {
    auto p = std::make_shared<PostProcessProfile>();
    p->AddSettings<Vignette>().intensity.Override(0.5f);
    p->AddSettings<ColorGrading>().postExposure.Override(0.3f);
    auto dusk = std::make_shared<PostProcessProfile>();
    dusk->AddSettings<ColorGrading>().saturation.Override(-40.0f);
    struct Side {
        Rig rig{4, 4};
        SpriteRenderer *mover = nullptr, *counter = nullptr;
        PostProcessVolume* evening = nullptr;
        ui::QuadRenderer* wash = nullptr;
        ui::Image* badge = nullptr;
        ui::CanvasGroup* group = nullptr;
        RenderWorld& rw() { return RenderWorld::Of(rig.world); }
    };
    auto build = [&](Side& s, bool drawnFirst) {
        s.rig.camera->set_targetTexture(nullptr);  // the main 800 x 400 framebuffer
        s.rig.camera->set_orthographicSize(2.0f);
        s.rig.camera->set_backgroundColor(Color32{40, 90, 140, 255});
        s.rig.camera->gameObject().AddComponent<PostProcessLayer>();
        s.rig.world.CreateObject("day")->AddComponent<PostProcessVolume>()->set_sharedProfile(p);
        s.evening = s.rig.world.CreateObject("evening")->AddComponent<PostProcessVolume>();
        s.evening->set_sharedProfile(dusk);
        s.evening->set_weight(0.3f);
        s.mover = s.rig.Add("mover", SolidSprite(12, 9, 'R'), {0, 0, 0}, 1);
        // A second camera drawing a counter over the finished frame, clearing nothing, as the stage
        // intro's year does: the wash goes over it too.
        s.rig.camera->set_cullingMask(~(1 << 5));
        Object* over = s.rig.world.CreateObject("Counter");
        over->transform().set_position({50, 0, -10});
        Camera* counterCamera = over->AddComponent<Camera>();
        counterCamera->set_orthographicSize(2.0f);
        counterCamera->set_clearFlags(CameraClearFlags::Depth);
        counterCamera->set_depth(1);
        counterCamera->set_cullingMask(1 << 5);
        s.counter = s.rig.Add("digit", SolidSprite(20, 30, 'G'), {50.5f, 0.2f, 0}, 0, &over->transform());
        s.counter->gameObject().layer = 5;
        s.counter->set_color({1, 1, 1, 0.8f});
        Object* canvas = s.rig.world.CreateObject("Canvas");
        canvas->AddComponent<ui::RectTransform>();
        canvas->AddComponent<ui::Canvas>();
        s.group = canvas->AddComponent<ui::CanvasGroup>();
        auto element = [&](const char* name, Vector2 anchorMax, Vector2 at, Vector2 size) {
            Object* o = s.rig.world.CreateObject(name, &canvas->transform());
            auto* rt = o->AddComponent<ui::RectTransform>();
            rt->set_anchorMin({0, 0}), rt->set_anchorMax(anchorMax), rt->set_pivot({0, 0});
            rt->set_anchoredPosition(at), rt->set_sizeDelta(size);
            return o;
        };
        if (drawnFirst)
            element("clear", {0, 0}, {10, 10}, {20, 20})->AddComponent<ui::Image>()->set_color({1, 1, 1, 0});
        s.wash = element("grad", {1, 1}, {0, 0}, {0, 0})->AddComponent<ui::QuadRenderer>();
        s.wash->ownMaterial().SetColor("_ColorTop", {1, 0.86f, 0.6f, 0.06f});
        s.wash->ownMaterial().SetColor("_ColorBottom", {1, 0.72f, 0.76f, 0.04f});
        s.badge = element("badge", {0, 0}, {300, 100}, {120, 60})->AddComponent<ui::Image>();
        s.badge->set_color({1, 0.8f, 0.2f, 0.7f});
    };
    Side taken, drawn;
    build(taken, false), build(drawn, true);
    uint32_t seed = 17u;
    auto next = [&seed](uint32_t n) { return int(((seed = seed * 1664525u + 1013904223u) >> 8) % n); };
    int washes = 0;
    for (int frame = 0; frame < 100; ++frame) {
        const int what = next(8);
        const float dx = float(next(40)), dy = float(next(30)), alpha = float(next(100)) / 99.0f;
        for (Side* s : {&taken, &drawn}) {
            if (what <= 1) s->evening->set_weight(0.3f + dx / 200.0f);  // the blend moves: drawn whole
            if (what == 2) s->wash->ownMaterial().SetColor("_ColorTop", {dx / 40, 0.5f, dy / 30, alpha});
            if (what == 3) s->group->set_alpha(0.5f + alpha / 2);
            if (what == 4) s->badge->rectTransform()->set_anchoredPosition({dx * 10, dy * 6});
            if (what == 5) s->mover->transform().set_position({(dx * 15 - 400) / 100.0f, (200 - dy * 10) / 100.0f, 0});
            if (what == 6 && dx < 8) s->wash->gameObject().SetActive(!s->wash->gameObject().activeSelf());
            if (what == 7) s->counter->transform().set_position({49 + dx / 20, dy / 20 - 0.5f, 0});
        }
        taken.rig.world.Step(1.0f / 60.0f);
        drawn.rig.world.Step(1.0f / 60.0f);
        ASSERT_EQ(taken.rw().framebuffer, drawn.rw().framebuffer) << "frame " << frame << " change " << what;
        washes += taken.rw().phases.TakeWash(taken.rw().framebuffer) != nullptr;
        EXPECT_EQ(drawn.rw().phases.TakeWash(drawn.rw().framebuffer), nullptr);
    }
    EXPECT_GT(washes, 50);  // the wash could be taken on most frames
}
