#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/render/polyline.h"
#include "engine/render/sprite_mask.h"
#include "render_rig.h"
#include "../../temp_path.h"

using namespace render_test;
using Rows = std::vector<std::string>;

namespace {

// Sprites from tests/data/render; the data root goes back afterwards.
struct SpriteAssets : ::testing::Test {
    std::string previous;
    void SetUp() override {
        previous = Assets::DataRoot();
        Assets::SetDataRoot(TARROWICK_TEST_DATA);
        Assets::ClearCache();
        RegisterSpriteLoader();
    }
    void TearDown() override {
        Assets::ClearCache();
        Assets::SetDataRoot(previous);
    }
};

}  // namespace

TEST_F(SpriteAssets, SheetSpritesByNameWithPivotAndOutlines) {
    auto notch = Assets::Load<Sprite>("render/sheet.png#notch");
    ASSERT_TRUE(notch);
    EXPECT_EQ(notch->name, "notch");
    EXPECT_EQ(notch->rect(), (RectInt{4, 0, 4, 4}));
    EXPECT_EQ(notch->GetPixel(3, 3), Color32(0, 0, 0, 0));
    EXPECT_EQ(notch->GetPixel(0, 0), Color32(0, 255, 0, 255));
    // Outline pixels (top-left origin, y down) become local units around the top-left pivot.
    std::vector<Vector2> pts;
    ASSERT_EQ(notch->GetPhysicsShapeCount(), 1);
    ASSERT_EQ(notch->GetPhysicsShape(0, pts), 5);
    EXPECT_FLOAT_EQ(pts[2].x, 0.04f);
    EXPECT_FLOAT_EQ(pts[2].y, -0.02f);
    EXPECT_EQ(notch->GetPhysicsShape(1, pts), 0);

    auto round = Assets::Load<Sprite>("render/sheet.png#round");
    ASSERT_TRUE(round);
    EXPECT_EQ(round->pivot(), Vector2(2, 0));
    EXPECT_EQ(round->texture(), notch->texture());  // one decode per sheet
    EXPECT_EQ(Assets::Load<Sprite>("render/sheet.png"), Assets::Load<Sprite>("render/sheet.png"));
    EXPECT_EQ(Assets::Load<Sprite>("render/sheet.png")->name, "round");
}

TEST_F(SpriteAssets, MissingSheetsAndNamesLogAndGiveNull) {
    LogCapture log;
    EXPECT_FALSE(Assets::Load<Sprite>("render/sheet.png#nothing"));
    EXPECT_TRUE(log.Contains("nothing", LogLevel::Error));
    EXPECT_FALSE(Assets::Load<Sprite>("render/missing.png"));
    EXPECT_TRUE(log.Contains("missing.png", LogLevel::Error));
    EXPECT_FALSE(Assets::Load<Sprite>("render/sheet.json"));  // not a PNG
}

TEST_F(SpriteAssets, SceneDataSetsRendererAndMaskFields) {
    World world;
    ASSERT_TRUE(world.LoadSceneFromJson(R"({"objects": [
        {"name": "art", "position": [0.01, 0.02, 0],
         "components": [{"type": "SpriteRenderer", "sprite": {"asset": "render/sheet.png#round"},
                         "color": [1, 0.5, 0.5, 1], "flipX": true, "sortingOrder": 3,
                         "maskInteraction": "VisibleOutsideMask",
                         "propertyBlock": {"floats": [{"name": "_SplitEnd", "value": 0.5}]}}]},
        {"name": "mask", "components": [{"type": "SpriteMask", "sprite": {"asset": "render/sheet.png#notch"},
                         "isCustomRangeActive": true, "frontSortingOrder": 11, "backSortingOrder": 1}]}
    ]})",
                                        "test"));
    EXPECT_TRUE(world.loadErrors().empty());
    auto* r = world.FindObjectOfType<SpriteRenderer>();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->sprite()->name, "round");
    EXPECT_TRUE(r->flipX());
    EXPECT_EQ(r->sortingOrder(), 3);
    EXPECT_EQ(r->maskInteraction(), SpriteMaskInteraction::VisibleOutsideMask);
    EXPECT_EQ(r->color(), Color(1, 0.5f, 0.5f, 1));
    EXPECT_EQ(r->propertyBlock().GetFloat("_SplitEnd"), 0.5f);
    auto* m = world.FindObjectOfType<SpriteMask>();
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->InRange(11));
    EXPECT_FALSE(m->InRange(1));
    // The flipped round sprite around its bottom-centre pivot, in world units.
    Vector2 lo, hi;
    ASSERT_TRUE(r->GetWorldRect(lo, hi));
    EXPECT_NEAR(lo.x, -0.01f, 1e-6f);
    EXPECT_NEAR(hi.x, 0.03f, 1e-6f);
    EXPECT_NEAR(lo.y, 0.02f, 1e-6f);
    EXPECT_NEAR(hi.y, 0.06f, 1e-6f);
}

TEST_F(SpriteAssets, TemplatesDoNotDraw) {
    Rig rig(4, 4);
    Object* t = rig.world.LoadTemplateFromJson(R"({"name": "tile", "position": [-0.02, 0.02, 0],
        "components": [{"type": "SpriteRenderer", "sprite": {"asset": "render/sheet.png#notch"}}]})",
                                               "templates/tile.json");
    ASSERT_TRUE(t);
    EXPECT_EQ(rig.Frame(), (Rows{"....", "....", "....", "...."}));
    Instantiate(t);
    EXPECT_EQ(rig.Frame(), (Rows{"GGGG", "GGGG", "GGG.", "GG.."}));
}

// Broken sidecars and sheets: every case is a message naming the file, the field and the reason.
TEST_F(SpriteAssets, BrokenSidecarsAndSheetsAreNamedWithTheirReason) {
    namespace fs = std::filesystem;
    fs::path dir = testing_temp::MakeDir("tarrowick-sheets");
    fs::remove_all(dir);
    fs::create_directories(dir / "sprites");
    Assets::SetDataRoot(dir.string());
    struct Case {
        const char* name;
        const char* sidecar;  // null: no sidecar file; "LOOP": a sidecar that cannot be read
        bool loads;           // the sprite "a" still loads
        LogLevel level;
        const char* expect;
    } cases[] = {
        {"rect outside the sheet", R"({"sprites": [{"name": "a", "rect": [6, 0, 4, 4]}]})", true, LogLevel::Warning,
         "sprite \"a\" rect [6,0,4,4] reaches outside the 8 x 4 sheet"},
        {"negative rect", R"({"sprites": [{"name": "a", "rect": [0, 0, -4, 4]}]})", true, LogLevel::Warning,
         "sprite \"a\" rect [0,0,-4,4] is empty or negative"},
        {"pixels per unit near 0", R"({"pixelsPerUnit": 1e-9, "sprites": [{"name": "a", "rect": [0, 0, 4, 4]}]})", true,
         LogLevel::Warning, "pixelsPerUnit 1e-09 is not above 0.01; using 100"},
        {"a sprite's own pixels per unit", R"({"sprites": [{"name": "a", "rect": [0, 0, 4, 4], "pixelsPerUnit": 0}]})",
         true, LogLevel::Warning, "sprite \"a\" pixelsPerUnit 0 is not above 0.01"},
        {"unreadable sidecar", "LOOP", false, LogLevel::Error, "cannot read sprites/sheet.json (Too many levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(dir / "sprites/sheet.json");
        fs::copy_file(fs::path(TARROWICK_TEST_DATA) / "render/sheet.png", dir / "sprites/sheet.png",
                      fs::copy_options::overwrite_existing);
        if (std::string(c.sidecar) == "LOOP") fs::create_symlink("sheet.json", dir / "sprites/sheet.json");
        else
            std::ofstream(dir / "sprites/sheet.json") << c.sidecar;
        Assets::ClearCache();
        LogCapture log;
        auto a = Assets::Load<Sprite>("sprites/sheet.png#a");
        EXPECT_EQ(a != nullptr, c.loads);
        EXPECT_TRUE(log.Contains(c.expect, c.level)) << (log.lines().empty() ? "(nothing)" : log.lines()[0].message);
        EXPECT_TRUE(log.Contains("sprites/sheet.json", c.level));
        if (a) {
            EXPECT_EQ(a->pixelsPerUnit(), 100.0f);
        }
        // Loaded again from the same files (the sidecar already read), it says so again.
        Assets::ClearCache();
        LogCapture again;
        EXPECT_EQ(Assets::Load<Sprite>("sprites/sheet.png#a") != nullptr, c.loads);
        EXPECT_TRUE(again.Contains(c.expect, c.level));
    }
    // A damaged sheet says what the decoder found.
    std::ofstream(dir / "sprites/bad.png", std::ios::binary) << "\x89PNG\r\n\x1a\n broken";
    LogCapture log;
    EXPECT_FALSE(Assets::Load<Sprite>("sprites/bad.png"));
    EXPECT_TRUE(log.Contains("sprites/bad.png is not a readable PNG: ", LogLevel::Error));
    fs::remove_all(dir);
}

// A sheet's pixels are inflated when first read, not at load: a file whose header reads but whose
// data do not loads its sprites without a word, says so at the first read of its pixels (once), and
// then reads as clear pixels of the header's size, so drawing it shows nothing and reads nothing past it.
TEST_F(SpriteAssets, SheetDataBrokenPastTheHeaderIsFoundAtTheFirstRead) {
    namespace fs = std::filesystem;
    fs::path dir = testing_temp::MakeDir("tarrowick-lazy-sheet");
    ASSERT_FALSE(dir.empty());
    Assets::SetDataRoot(dir.string());
    RgbaImage art(8, 4, {200, 100, 50, 255});
    std::vector<uint8_t> bytes = Png::Encode(PixelSource{art.pixels.data(), 8, 4}, true, Png::Speed::fast);
    bytes[8 + 25 + 8 + 2] ^= 0x5a;  // inside the data chunk, which follows the header
    std::ofstream(dir / "bad.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    std::ofstream(dir / "bad.json")
        << R"({"sprites": [{"name": "a", "rect": [2, 0, 4, 4]}, {"name": "b", "rect": [0, 0, 2, 2]}]})";
    LogCapture log;
    auto a = Assets::Load<Sprite>("bad.png#a");
    auto b = Assets::Load<Sprite>("bad.png#b");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(a->rect(), (RectInt{2, 0, 4, 4}));
    ASSERT_TRUE(a->texture());
    EXPECT_TRUE(log.Contains("bad.png is not a readable PNG: ", LogLevel::Error));
    EXPECT_EQ(a->texture()->width(), 8);
    EXPECT_EQ(a->texture()->height(), 4);
    EXPECT_EQ(b->GetPixel(1, 1), Color32(0, 0, 0, 0));
    EXPECT_EQ(a->rowRuns(3).size(), 0u);  // nothing to draw
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    fs::remove_all(dir);
}

// Bands draw side by side: sprites of one sheet read for the first time from several threads at once
// all see the file's pixels, decoded once.
TEST_F(SpriteAssets, SheetDecodedOnceWhenThreadsReadItAtOnce) {
    const RgbaImage want = Png::DecodeFile(std::string(TARROWICK_TEST_DATA) + "/render/sheet.png");
    for (int round = 0; round < 20; ++round) {
        Assets::ClearCache();  // the sheet goes with its sprites, so each round decodes it afresh
        auto notch = Assets::Load<Sprite>("render/sheet.png#notch");
        auto whole = Assets::Load<Sprite>("render/sheet.png#round");
        ASSERT_TRUE(notch && whole);
        std::atomic<bool> go{false};
        std::vector<const Texture*> seen(6);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < seen.size(); ++i)
            threads.emplace_back([&, i] {
                while (!go.load()) {
                }
                const Sprite& s = i % 2 ? *notch : *whole;
                (void)s.row(0);
                seen[i] = s.texture().get();
            });
        go = true;
        for (auto& t : threads) t.join();
        const Texture& tex = *notch->texture();
        ASSERT_EQ(tex.width(), want.width);
        ASSERT_EQ(tex.height(), want.height);
        EXPECT_TRUE(std::equal(want.pixels.begin(), want.pixels.end(), tex.bytes())) << "round " << round;
        for (const Texture* t : seen) EXPECT_EQ(t, &tex);
    }
}

TEST_F(SpriteAssets, OutlineToolFillsMissingOutlinesFromAlpha) {
    namespace fs = std::filesystem;
    fs::path dir = testing_temp::MakeDir("tarrowick-outlines");
    fs::remove_all(dir);
    fs::create_directories(dir / "sprites");
    fs::copy_file(fs::path(TARROWICK_TEST_DATA) / "render/sheet.png", dir / "sprites/sheet.png");
    fs::copy_file(fs::path(TARROWICK_TEST_DATA) / "render/sheet.json", dir / "sprites/sheet.json");
    std::string cmd = "python3 \"" TARROWICK_SOURCE_DIR "/tools/sprite-outlines\" --tolerance 0 \"" +
                      (dir / "sprites").string() + "\" > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    Assets::SetDataRoot(dir.string());
    Assets::ClearCache();
    auto round = Assets::Load<Sprite>("sprites/sheet.png#round");
    auto notch = Assets::Load<Sprite>("sprites/sheet.png#notch");
    ASSERT_TRUE(round && notch);
    // The rounded square: 12 corners on pixel edges, around the bottom-centre pivot.
    std::vector<Vector2> pts;
    ASSERT_EQ(round->GetPhysicsShapeCount(), 1);
    ASSERT_EQ(round->GetPhysicsShape(0, pts), 12);
    EXPECT_EQ(pts[0], Vector2(-0.01f, 0.04f));  // (1, 0) in rect pixels: top edge, left corner
    // Existing outlines are kept.
    EXPECT_EQ(notch->GetPhysicsShapePointCount(0), 5);
    fs::remove_all(dir);
}

TEST_F(SpriteAssets, MaterialsLoadFromJsonAssets) {
    RegisterMaterialLoader();
    auto m = Assets::Load<Material>("render/split.mat.json");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->shader()->name(), "Sprites/DepthSplit");
    EXPECT_EQ(m->GetFloat("_SplitStart"), -10.0f);
    EXPECT_EQ(m->color(), Color(1, 0.5f, 0.25f, 1));
    EXPECT_EQ(m->GetTag("Outline"), "SplitHover");
    LogCapture log;
    EXPECT_FALSE(Assets::Load<Material>("render/broken.mat.json"));
    EXPECT_TRUE(log.Contains("broken.mat.json", LogLevel::Error));
}

TEST(Polyline, SimplifyDropsPointsWithinTolerance) {
    // A square with extra points on its edges and a small bump.
    std::vector<Vector2> square{{0, 0}, {0.5f, 0}, {1, 0}, {1, 0.5f}, {1.02f, 0.7f}, {1, 1}, {0.5f, 1}, {0, 1}};
    auto out = SimplifyPolyline(square, 0.05f);
    EXPECT_EQ(out, (std::vector<Vector2>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    auto fine = SimplifyPolyline(square, 0.001f);
    // The bump stays (and bends the edge below it); the mid-points of straight edges still go.
    EXPECT_EQ(fine, (std::vector<Vector2>{{0, 0}, {1, 0}, {1, 0.5f}, {1.02f, 0.7f}, {1, 1}, {0, 1}}));
    // A closed ring keeps a triangle, an open line its ends; short input comes back unchanged.
    std::vector<Vector2> flat{{0, 0}, {1, 0.001f}, {2, 0}, {1, -0.001f}};
    EXPECT_EQ(SimplifyPolyline(flat, 0.5f).size(), 3u);
    EXPECT_EQ(SimplifyPolyline({{0, 0}, {1, 0.01f}, {2, 0}}, 0.05f, false), (std::vector<Vector2>{{0, 0}, {2, 0}}));
    EXPECT_EQ(SimplifyPolyline({{0, 0}, {1, 1}}, 1.0f).size(), 2u);
}

TEST_F(SpriteAssets, BrokenSidecarsAreReportedNotTrusted) {
    namespace fs = std::filesystem;
    fs::path dir = testing_temp::MakeDir("tarrowick-sidecars");
    fs::remove_all(dir);
    fs::create_directories(dir);
    Assets::SetDataRoot(dir.string());
    const char* cases[] = {
        R"({"sprites": [{"name": "a", "rect": [0, 0, 1e20, 4]}]})",
        R"({"sprites": [{"name": "a", "rect": [0.5, 0, 4, 4]}]})",
        R"({"sprites": [{"rect": [0, 0, 4, 4]}]})",
        R"({"sprites": [{"name": "a", "rect": [0, 0, 4, 4], "pivot": [0.5, "x"]}]})",
        R"({"sprites": [{"name": "a", "rect": [0, 0, 4, 4], "outlines": [[[0, 0], [1e30, 0], [0, 1]]]}]})",
        "not json",
    };
    int n = 0;
    for (const char* text : cases) {
        std::string stem = "s" + std::to_string(n++);
        fs::copy_file(fs::path(TARROWICK_TEST_DATA) / "render/sheet.png", dir / (stem + ".png"));
        std::ofstream(dir / (stem + ".json")) << text;
        LogCapture log;
        EXPECT_FALSE(Assets::Load<Sprite>(stem + ".png#a")) << text;
        EXPECT_TRUE(log.Contains(stem + ".json", LogLevel::Error)) << text;
    }
    // A rect reaching past the sheet is cut to it.
    std::ofstream(dir / "big.json") << R"({"sprites": [{"name": "a", "rect": [6, 2, 10, 10]}]})";
    fs::copy_file(fs::path(TARROWICK_TEST_DATA) / "render/sheet.png", dir / "big.png");
    auto big = Assets::Load<Sprite>("big.png#a");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->rect(), (RectInt{6, 2, 2, 2}));
    fs::remove_all(dir);
}
