// What a player sees where things meet in the first stage's bedroom: its authored contents as the
// arrange state lays them out, some moved, drawn and cut out around the meeting, compared with a
// golden image (TARROWICK_UPDATE_GOLDEN=1 writes them). Post-processing is off: only order counts.
#include "../stage/stage_intro.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/io/png.h"
#include "engine/render/postprocess.h"
#include "engine/render/render_world.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "stage/gameScript.h"

namespace {

// A record moved to a place given as the room's tools lay it out: floor node (i, j) at height h, or
// column i, row h of the left-list wall.
struct Move {
    std::string name;  // a type name with "*" moves every record of it (a stack moves whole)
    int32_t i, j, h;
    int32_t pose;
    bool leftWall = false;
};

struct Case {
    const char* name;
    std::vector<Move> moves;
    int x, y, w, h;  // the part of the frame compared
};

void Apply(zoneScript& zone, const Move& m) {
    const float px = m.leftWall ? static_cast<float>(189 - 14 * m.i) : static_cast<float>(14 * m.i - 14 * m.j);
    const float py = m.leftWall ? static_cast<float>(103 + 7 * m.i + 17 * m.h)
                                : static_cast<float>(7 * m.i + 7 * m.j + 17 * m.h);
    const bool all = m.name.back() == '*';
    const std::string type = all ? m.name.substr(0, m.name.size() - 1) : m.name;
    for (auto& d : zone.m_loadedItemData) {
        if (all ? d.name.rfind(type, 0) != 0 : d.name != type) continue;
        d.x = (px + 1) * 0.01f;
        d.y = (py + 0.5f) * 0.01f;
        d.state = m.pose;
        if (!all) return;
    }
}

engine::RgbaImage Cut(const engine::Framebuffer& fb, const Case& c) {
    engine::RgbaImage out(c.w, c.h);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) out.set(x, y, fb.GetPixel(c.x + x, c.y + y));
    return out;
}

class StageOneDrawingOrder : public ::testing::TestWithParam<Case> {
protected:
    void TearDown() override { itemScript::s_materials.clear(); }
};

TEST_P(StageOneDrawingOrder, MatchesTheGoldenImage) {
    const Case& c = GetParam();
    engine::Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/data");
    auto world = std::make_unique<engine::World>();
    ASSERT_TRUE(world->LoadScene("1_childRoom"));
    world->Step(0.02f);
    FinishStageIntro(*world);
    auto* game = world->FindObjectOfType<gameScript>();
    ASSERT_NE(game, nullptr);
    if (auto* layer = game->gameObject().GetComponent<engine::PostProcessLayer>()) layer->set_enabled(false);
    zoneScript* zone = game->zone();
    ASSERT_NE(zone, nullptr);
    for (const Move& m : c.moves) Apply(*zone, m);
    game->set_state(gameScript::gameState::arrange);
    world->Step(0.02f);
    world->Step(0.02f);
    const engine::RgbaImage actual = Cut(engine::RenderWorld::Of(*world).framebuffer, c);

    const std::string golden = std::string(TARROWICK_TEST_DATA) + "/grid/golden_stage1_" + c.name + ".png";
    if (std::getenv("TARROWICK_UPDATE_GOLDEN")) engine::Png::EncodeFile(golden, actual);
    ASSERT_TRUE(std::filesystem::exists(golden)) << "run with TARROWICK_UPDATE_GOLDEN=1 to write " << golden;
    const engine::RgbaImage expected = engine::Png::DecodeFile(golden);
    ASSERT_EQ(expected.width, actual.width);
    ASSERT_EQ(expected.height, actual.height);
    int differing = 0;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x)
            if (!(expected.at(x, y) == actual.at(x, y))) ++differing;
    EXPECT_EQ(differing, 0) << c.name;
}

constexpr int32_t kNormal = 0, kWallLeft = 8;

INSTANTIATE_TEST_SUITE_P(
    Meetings, StageOneDrawingOrder,
    ::testing::Values(
        // The bear on the pillow row of the bed, right in front of the poster on the wall behind it.
        Case{"bear_before_poster",
             {{"itemPlushBear", 13, 8, 2, kNormal}, {"itemPoster", 8, 0, 2, kWallLeft, true}},
             430,
             80,
             70,
             70},
        // The board games as authored, under the bed: the bed hides them, blanket and front alike.
        Case{"games_under_bed", {}, 340, 120, 180, 130},
        // The sticker book on the bookcase top beside and behind the stack of books.
        Case{"books_before_sticker_book", {{"itemStickerBook", 5, 11, 6, kNormal}}, 280, 50, 80, 80},
        // The bear on the wardrobe's shelf behind its shut folding door: the door hides it; the backpack
        // on the floor in front of the door draws over it. (The window's rain is left out of the cut.)
        Case{"bear_behind_wardrobe_door",
             {{"itemPlushBear", 13, 1, 3, kNormal}, {"itemBackpack", 12, 1, 0, kNormal}},
             540,
             125,
             50,
             135}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
