// Item looks (tints, outline colours and tags), how they pass to linked items, the depth of split art,
// mask levels and the pins of wall items.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/core.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/render/sorting_group.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"
#include "grid/groundNodeDefineScript.h"
#include "grid/itemScript.h"
#include "grid/simpleLayerMaskScript.h"
#include "grid/validAreaScript.h"
#include "kitchen_room_fixture.h"
#include "grid_fixture.h"
#include "item_builder.h"
#include "stage/cameraOverlayScript.h"

namespace {

using engine::Color;
using engine::Vector3;
using D = itemScript::displayType;
using S = itemScript::itemState;

constexpr Color kMark{0.3f, 0.3f, 0.3f, 0.3f};  // a colour no look sets

// The look materials live in a static of itemScript, so they are set up for each test and cleared
// before the base fixture takes the world down.
class ItemDisplay : public gridtest::RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        itemScript::InitMaterials({});
    }
    void TearDown() override {
        itemScript::s_materials.clear();
        RoomFixture::TearDown();
    }
    // A set-up item of a floor footprint; hooks give it a back renderer.
    itemScript* Make(int32_t x, int32_t y, bool hook = false) {
        // Size and hook are set before Init because Init builds the renderers from them: a 1 by 3
        // item gets three segments, and a hook gets a back renderer and its material. The counter
        // keeps the names apart.
        itemScript* it = gridtest::BuildItem(*world, "item" + std::to_string(++made));
        it->m_xWidth = x;
        it->m_yWidth = y;
        it->m_usesHook = hook;
        it->Init();
        return it;
    }
    // Renderer colours and material outline colours no look sets, to see what a look keeps.
    static void Mark(itemScript* it) {
        it->SetDisplayColor(kMark);
        // The back material is missing on items without a hook, hence the null check.
        for (auto* m : {it->m_mat.get(), it->m_matBack.get(), it->m_matGrid.get()})
            if (m) m->SetColor("_OutlineColor1", kMark), m->SetColor("_OutlineColor2", kMark);
    }
    // Tells three cases apart: no material, a material without the tag, and a tag set to an empty
    // string, which is what several looks expect.
    static std::string Tag(const itemScript::MaterialRef& m) { return m ? m->GetTag("Outline", "<unset>") : "<none>"; }
    cameraOverlayScript* Overlay() {
        // The game only knows the overlay through m_validationOverlay, so adding the component
        // alone would not be enough.
        auto* overlay = game->gameObject().AddComponent<cameraOverlayScript>();
        game->m_validationOverlay = overlay;
        return overlay;
    }
    int made = 0;
};

// One row of the look table. When outlined is false, c1 and c2 are not used and the outline
// colours have to keep the mark. The three strings are the tags expected on a one-piece item, on
// split art and on the grid material.
struct LookCase {
    D look;
    bool ghost;
    Color tint;  // with the overlay off
    bool outlined;
    Color c1, c2;
    const char *single, *split, *grid;
};

TEST_F(ItemDisplay, EachLookTintsOutlinesAndTagsAsItsTableSays) {
    const Color w = Color::white();
    const LookCase cases[] = {
        {D::none, false, w, false, {}, {}, "", "", ""},
        {D::hover, false, w, false, {}, {}, "Hover", "SplitHover", "Hover"},
        {D::unplacable, false, {1, 1, 1, 0.5f}, false, {}, {}, "", "", ""},
        {D::invalid, false, w, false, {}, {}, "Outline", "SplitOutline", "GridOutline"},
        {D::unpacked, false, w, true, {1, 0, 0}, {1.25f, 0.25f, 0.25f}, "Outline", "SplitOutline", "GridOutline"},
        {D::packed, false, w, true, {0, 0, 1}, {0.25f, 0.25f, 1.25f}, "Outline", "SplitOutline", "GridOutline"},
        {D::packedMovable, false, w, true, {0, 1, 0}, {0.25f, 1.25f, 0.25f}, "Outline", "SplitOutline", "GridOutline"},
        {D::packedMovable, true, w, true, {0, 1, 1}, {0.25f, 1.25f, 1.25f}, "Outline", "SplitOutline", "GridOutline"},
        {D::packedUnmovable,
         false,
         w,
         true,
         {1, 1, 0},
         {1.25f, 1.25f, 0.25f},
         "Outline",
         "SplitOutline",
         "GridOutline"},
        {D::touchSelect, false, w, false, {}, {}, "", "", ""},
        {D::touchSelectUnplacable, false, {0.6f, 0.6f, 0.6f, 1}, false, {}, {}, "", "", ""},
    };
    cameraOverlayScript* overlay = Overlay();
    // The whole table runs twice with new items, as the overlay changes who owns the tint but not
    // the outlines or tags.
    for (bool overlayOn : {false, true}) {
        overlay->set_enabled(overlayOn);
        for (const LookCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "look " << static_cast<int>(c.look) << (c.ghost ? " ghost" : "")
                                            << (overlayOn ? " overlay on" : ""));
            // One item is a single piece with a back renderer, the other is split in three, so
            // between them they reach each tag column.
            itemScript* one = Make(1, 1, true);
            itemScript* split = Make(1, 3);
            ASSERT_EQ(split->m_renderers.size(), 3u);
            for (itemScript* it : {one, split}) {
                // The ghost has to be there before the look is set, since packedMovable picks cyan
                // with a ghost and green without one at that moment.
                if (c.ghost) it->m_packMovableVisual = &world->CreateObject("ghost")->transform();
                Mark(it);
                // Not passed on to linked items, but forced: a new item may already have the look
                // none, and an unchanged look would be skipped and leave the mark.
                it->SetDisplay(c.look, false, true);
                // Under the overlay the blink owns the colour of white looks.
                const Color tint = overlayOn && c.tint == Color::white() ? kMark : c.tint;
                // Looks with a tint of their own still set it under the overlay: unplacable gives
                // alpha 0.5 in both passes, while hover keeps the mark in the second.
                for (auto& r : it->m_renderers) EXPECT_EQ(r->color(), tint);
                for (auto& r : it->m_renderersBack) EXPECT_EQ(r->color(), tint);
                EXPECT_EQ(it->m_mat->GetColor("_OutlineColor1"), c.outlined ? c.c1 : kMark);
                EXPECT_EQ(it->m_mat->GetColor("_OutlineColor2"), c.outlined ? c.c2 : kMark);
                EXPECT_EQ(it->m_matGrid->GetColor("_OutlineColor1"), c.outlined ? c.c1 : kMark);
                EXPECT_EQ(Tag(it->m_matGrid), c.grid);
            }
            EXPECT_EQ(Tag(one->m_mat), c.single);
            EXPECT_EQ(Tag(one->m_matBack), c.single);
            EXPECT_EQ(one->m_matBack->GetColor("_OutlineColor2"), c.outlined ? c.c2 : kMark);
            // The same m_mat field takes the split tag once the item has several segments.
            EXPECT_EQ(Tag(split->m_mat), c.split);
        }
    }
}

TEST_F(ItemDisplay, TheSameLookTwiceDoesNothingUnlessForced) {
    itemScript* base = Make(1, 1);
    itemScript* top = Make(1, 1);
    // Inheriting makes the top copy the base's look as it is, so any pass of propagation shows up
    // directly on it.
    top->m_stackInheritValid = true;
    top->Stack(base);
    base->SetDisplay(D::unplacable);
    EXPECT_EQ(top->m_display, D::unplacable);

    // A carried item sets its look every frame: an unchanged one neither re-tints nor propagates.
    base->SetDisplayColor(kMark);
    // Sets the top apart from its base without propagation. If the repeated look below were passed
    // on, the hover would be lost.
    top->SetDisplay(D::hover, false);
    base->SetDisplay(D::unplacable);
    EXPECT_EQ(base->m_renderers[0]->color(), kMark);
    EXPECT_EQ(top->m_display, D::hover);

    // Forcing does both skipped parts again: the tint replaces the mark, and the look reaches the
    // top.
    base->SetDisplay(D::unplacable, true, true);
    EXPECT_EQ(base->m_renderers[0]->color(), Color(1, 1, 1, 0.5f));
    EXPECT_EQ(top->m_display, D::unplacable);

    // The pack ghost's item: cyan with the ghost, green once it is gone and the look forced again.
    base->m_packMovableVisual = &world->CreateObject("ghost")->transform();
    base->SetDisplay(D::packedMovable, false);
    EXPECT_EQ(base->m_mat->GetColor("_OutlineColor1"), Color(0, 1, 1));
    // Dropping the ghost does not recolour anything by itself. The look is still packedMovable, so
    // only a forced call picks the colour again.
    base->m_packMovableVisual = nullptr;
    base->SetDisplay(D::packedMovable, false, true);
    EXPECT_EQ(base->m_mat->GetColor("_OutlineColor1"), Color(0, 1, 0));
}

TEST_F(ItemDisplay, ATouchLiftKeepsTheInvalidLookToGiveItBack) {
    itemScript* it = Make(1, 1);
    it->SetDisplay(D::invalid);
    // The touch look replaces invalid in m_display, so m_invalid is what remembers the verdict.
    // isValid has to go by it, or a lifted item would count as valid.
    it->SetTouchDisplay(true);
    EXPECT_EQ(it->m_display, D::touchSelect);
    EXPECT_TRUE(it->m_invalid);
    EXPECT_FALSE(it->isValid());
    it->SetTouchDisplay(false);
    EXPECT_EQ(it->m_display, D::invalid);

    it->SetDisplay(D::hover);  // any other look clears the mark
    it->SetTouchDisplay(true);
    it->SetTouchDisplay(false);
    // With the mark cleared by hover there is nothing to give back, so the item ends at none
    // rather than at hover.
    EXPECT_EQ(it->m_display, D::none);
    EXPECT_FALSE(it->m_invalid);
}

TEST_F(ItemDisplay, ARoomKindJudgesTheItemAndEveryItemAboveIt) {
    itemScript* base = Make(1, 1);
    itemScript* top = Make(1, 1);
    // Inheriting would normally give the top its base's look; here the base turns out valid and
    // the top still has to become invalid.
    top->m_stackInheritValid = true;  // judged on its own all the same
    top->Stack(base);
    // The exemption belongs to the base alone and does not cover what stands on it.
    base->m_unmovable = true;  // accepted in every room
    // Starts from a look that is neither outcome, so the none below has to come from the verdict.
    base->SetDisplay(D::hover);
    base->PropagateDisplay(zoneScript::zoneType::kitchen, zoneScript::itemNode::nodeType::zone1);
    EXPECT_EQ(base->m_display, D::none);
    EXPECT_EQ(top->m_display, D::invalid);
}

TEST_F(ItemDisplay, PinsHideOnlyWhileUnplacable) {
    itemScript* it = gridtest::BuildItem(*world, "itemBoard");
    it->m_usesWall = true;
    // Two slots, filled below with two types and two arts whose sprites are null; only whether the
    // pins are active matters here.
    it->m_pinPositions = {{5, 10}, {12, 3}};
    it->SetState(S::wallLeft);
    it->AddPins(itemScript::pinState::pinboard, {0, 1}, std::vector<itemScript::pinArt>(2));
    auto shown = [&] {
        int n = 0;
        // Adds 1 for each active pin object, so 2 means both show and 0 means both are hidden.
        for (auto& p : it->m_pinTransforms) n += p->gameObject().activeSelf();
        return n;
    };
    EXPECT_EQ(shown(), 2);
    for (D look : {D::hover, D::invalid, D::touchSelect, D::touchSelectUnplacable, D::none}) {
        // Hides the pins again in each round, so every look in the list has to bring them back by
        // itself.
        it->SetDisplay(D::unplacable);
        EXPECT_EQ(shown(), 0);
        it->SetDisplay(look);
        EXPECT_EQ(shown(), 2) << static_cast<int>(look);
    }
}

// ---- pins -----------------------------------------------------------------------------------------

TEST_F(ItemDisplay, PinsShowTheirArtAtTheirSlotAndFollowTheRightWall) {
    itemScript* it = gridtest::BuildItem(*world, "itemBoard");
    it->m_usesWall = true;
    it->m_xWall = 3;
    it->m_pinPositions = {{5, 10}, {12, 3}};
    auto red = std::make_shared<engine::Sprite>(), blue = std::make_shared<engine::Sprite>();
    const std::vector<itemScript::pinArt> art{{red, Color(1, 0, 0)}, {blue, Color(0, 0, 1)}};

    // The wall is chosen before the pins are added, since their place and mirroring depend on it.
    it->SetState(S::wallLeft);
    // Answers how many pins the item needs for this kind of surface: one for each slot, or -1 when
    // it already has pins of that kind.
    EXPECT_EQ(it->CheckPinCount(itemScript::pinState::pinboard), 2);
    it->AddPins(itemScript::pinState::pinboard, {3, 7}, art);
    // Looks the renderer up at each call, so the checks after the second AddPins read the pins as
    // they are then.
    auto pin = [&](size_t i) { return it->m_pinTransforms[i]->gameObject().GetComponent<engine::SpriteRenderer>(); };
    EXPECT_EQ(it->m_pinTypes, (std::vector<int32_t>{3, 7}));
    EXPECT_EQ(pin(1)->sprite(), blue);
    EXPECT_EQ(pin(1)->color(), Color(0, 0, 1));
    EXPECT_FALSE(pin(0)->flipX());
    const Vector3 left = it->m_pinTransforms[0]->localPosition();
    // Slot positions are in pixels, 100 to a unit: slot {5, 10} lands at 0.05, 0.10. The small
    // negative z keeps the pin off the board's own depth.
    EXPECT_NEAR(left.x, 0.05f, 1e-6f);
    EXPECT_NEAR(left.y, 0.10f, 1e-6f);
    EXPECT_NEAR(left.z, -0.01f, 1e-6f);
    EXPECT_EQ(it->CheckPinCount(itemScript::pinState::pinboard), -1);  // already pinned

    // On the right wall: mirrored, and shifted along the wall's slant from the far end.
    EXPECT_EQ(it->CheckPinCount(itemScript::pinState::fridge), 2);
    // Asking for another kind of surface drops the old types at once, before new pins are added.
    EXPECT_EQ(it->m_pinTypes, (std::vector<int32_t>{-1, -1}));
    it->SetState(S::wallRight);
    it->AddPins(itemScript::pinState::fridge, {1, 2}, art);
    EXPECT_TRUE(pin(0)->flipX());
    const Vector3 right = it->m_pinTransforms[0]->localPosition();
    // Slot {5, 10} ends at x 0.33 and y 0.29. The shift of 0.28 across goes with 0.14 up, the
    // two-to-one slant of the wall.
    EXPECT_NEAR(right.x, 0.05f + 0.28f, 1e-6f);
    EXPECT_NEAR(right.y, 0.10f + 0.05f + 0.14f, 1e-6f);
    EXPECT_EQ(it->m_pinState, itemScript::pinState::fridge);
}

TEST_F(ItemDisplay, ASaveWithFewerPinSlotsLeavesTheRestBare) {
    itemScript* it = gridtest::BuildItem(*world, "itemBoard");
    it->m_usesWall = true;
    it->m_pinPositions = {{1, 1}, {2, 2}, {3, 3}};
    it->SetState(S::wallLeft);
    auto sprite = std::make_shared<engine::Sprite>();
    // Two types but one art, as an older save and a shorter table may give.
    it->AddPins(itemScript::pinState::pinboard, {4, 5}, std::vector<itemScript::pinArt>{{sprite, Color::white()}});
    // A slot needs both a type and an art. The first has both, the second has type 5 but no art,
    // and the third has neither, so the last two stay at -1.
    EXPECT_EQ(it->m_pinTypes, (std::vector<int32_t>{4, -1, -1}));
    EXPECT_TRUE(it->m_pinTransforms[0]->gameObject().activeSelf());
    EXPECT_FALSE(it->m_pinTransforms[1]->gameObject().activeSelf());
    EXPECT_FALSE(it->m_pinTransforms[2]->gameObject().activeSelf());
    // A look that shows pins still shows only the slots that have one.
    it->SetDisplay(D::unplacable);
    // After the hiding look, hover may switch on only the slot with a type; the bare ones have no
    // art to show.
    it->SetDisplay(D::hover);
    EXPECT_TRUE(it->m_pinTransforms[0]->gameObject().activeSelf());
    EXPECT_FALSE(it->m_pinTransforms[2]->gameObject().activeSelf());
}

// ---- depth of split art and masks -----------------------------------------------------------------

TEST_F(ItemDisplay, ALongItemPutsItsSegmentsBehindOrInFrontByForegroundCount) {
    itemScript* it = Make(1, 3);
    ASSERT_EQ(it->m_renderers.size(), 3u);
    auto z = [&](size_t k) { return it->m_renderers[k]->transform().localPosition().z; };
    // No depth rule gives 42, so finding it still there shows that a repeated foreground count
    // writes nothing.
    it->m_renderers[1]->transform().set_localPosition({0, 0, 42});
    it->PropagateDepth(0);  // unchanged for a new item
    EXPECT_EQ(z(1), 42);

    struct Case {
        int32_t foreground;
        float z1, z2;
    };
    // Order matters: each count differs from the one before, or the call would be skipped. Each
    // segment steps 0.07 back, and any foreground count above zero adds 6 to the segments after
    // the first, so 1 and 2 give the same depths.
    for (const Case c : {Case{1, 6.07f, 6.14f}, Case{0, 0.07f, 0.14f}, Case{2, 6.07f, 6.14f}, Case{0, 0.07f, 0.14f}}) {
        SCOPED_TRACE(c.foreground);
        it->PropagateDepth(c.foreground);
        EXPECT_EQ(z(0), 0);
        EXPECT_NEAR(z(1), c.z1, 1e-5f);
        EXPECT_NEAR(z(2), c.z2, 1e-5f);
        // The shadow takes the depth of the last segment, so it stays behind the whole item.
        EXPECT_NEAR(it->m_rendererShadow->transform().localPosition().z, c.z2, 1e-5f);
    }

    // Square items never split; a long one stacked with its own shadow keeps it just under itself.
    itemScript* square = Make(2, 2);
    square->PropagateDepth(1);
    // The count is not even stored for a square item.
    EXPECT_EQ(square->m_foreground, 0);
    itemScript* base = Make(2, 2);
    // With a shadow of its own the item no longer puts it at the last segment's depth but at a
    // fixed small offset.
    it->m_stackShadow = true;
    it->m_stackParent = base;
    base->m_stackChild = it;
    // The square base has nothing to split but still passes the count up its stack. The long item
    // was last at 0, so 1 is a change for it.
    base->PropagateDepth(1);
    EXPECT_NEAR(it->m_rendererShadow->transform().localPosition().z, -0.003f, 1e-6f);
    EXPECT_NEAR(z(1), 6.07f, 1e-5f);
}

TEST_F(ItemDisplay, MaskLevelsOrderAndShowTheMasks) {
    struct Case {
        int32_t level, foreground;
        bool shown;
        int32_t front, back;  // with size 2
    };
    // With size 2, level -1 puts the front at size + 1 = 3, and level 3 puts it at 3 + 2 = 5. The
    // foreground only moves the back order at level -1, from 0 to -1. Level 0 and levels below -1
    // hide the mask.
    const Case cases[] = {
        {-1, 0, true, 3, 0}, {-1, 1, true, 3, -1}, {3, 0, true, 5, 1},
        {3, 1, true, 5, 1},  {0, 0, false, 0, 0},  {-2, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " foreground " << c.foreground);
        // A new item for each row, so no mask or depth is left over from the row before.
        itemScript* it = Make(1, 3);
        auto sprite = std::make_shared<engine::Sprite>();
        it->m_variants[0].main = sprite;
        it->m_renderer->set_sprite(sprite);
        // The mask has to match mirrored art too; the flip appears as an x scale of -1 on the
        // mask.
        it->m_renderer->set_flipX(true);
        // The foreground count goes in first because the mask's back order is worked out from it.
        it->PropagateDepth(c.foreground);
        it->SetMaskLevel(c.level, 2);
        ASSERT_FALSE(it->m_mask.empty());
        engine::SpriteMask* mask = it->m_mask[0].get();
        EXPECT_EQ(mask->gameObject().activeSelf(), c.shown);
        EXPECT_EQ(it->maskLevel(), c.front);
        // A hidden mask has to answer level 0, but its sorting orders and shape are not checked.
        if (!c.shown) continue;
        EXPECT_EQ(mask->frontSortingOrder(), c.front);
        EXPECT_EQ(mask->backSortingOrder(), c.back);
        EXPECT_EQ(mask->sprite(), sprite);  // the first mask takes the main art's shape
        EXPECT_EQ(mask->transform().localScale().x, -1);
    }
}

TEST_F(ItemDisplay, ACombinedItemSortsThroughItsGroup) {
    itemScript* it = gridtest::BuildItem(*world, "itemMug");
    // Set before Init, which is what gives a combining item its sorting group.
    it->m_usesCombine = true;
    it->Init();
    ASSERT_TRUE(it->m_combineGroup);
    it->SetSortingLayer(20);
    EXPECT_EQ(it->m_renderers[0]->sortingOrder(), 20);  // the group is off outside a base
    it->m_combineGroup->set_enabled(true);
    it->SetSortingLayer(7);
    // Inside an active group the renderer goes back to 0 and the group carries the 7. The shadow
    // gets the 7 itself, so it sorts apart from the group.
    EXPECT_EQ(it->m_renderers[0]->sortingOrder(), 0);
    EXPECT_EQ(it->m_combineGroup->sortingOrder(), 7);
    EXPECT_EQ(it->m_rendererShadow->sortingOrder(), 7);
}

// ---- art swaps --------------------------------------------------------------------------------------

TEST_F(ItemDisplay, ArtSwapsFollowThePose) {
    // Two segments, so each swap has to reach every renderer and not just the first.
    itemScript* it = Make(1, 2);
    it->m_usesWall = true;
    itemScript::artVariant& v = it->m_variants[0];
    v.main = std::make_shared<engine::Sprite>();
    v.flipped = std::make_shared<engine::Sprite>();
    v.wall = std::make_shared<engine::Sprite>();
    auto other = std::make_shared<engine::Sprite>(), left = std::make_shared<engine::Sprite>();
    it->SetArt(other);
    for (auto& r : it->m_renderers) EXPECT_EQ(r->sprite(), other);
    it->SetArt(nullptr);  // nothing to show: kept
    EXPECT_EQ(it->m_renderers[0]->sprite(), other);
    it->m_state = S::wallLeft;
    // On the left wall the first sprite is used and the second is passed over.
    it->SetArt(left, other);
    EXPECT_EQ(it->m_renderers[1]->sprite(), left);

    struct Case {
        S pose;
        itemScript::SpriteRef expected;
    };
    // Called without a sprite, SetArt picks from the variant by pose. There is no wallFlipped
    // sprite yet, so the right wall falls back to the plain wall art.
    for (const Case& c : {Case{S::normal, v.main}, Case{S::flipped, v.flipped}, Case{S::wallLeft, v.wall},
                          Case{S::wallRight, v.wall}}) {
        it->m_state = c.pose;
        it->SetArt();
        for (auto& r : it->m_renderers) EXPECT_EQ(r->sprite(), c.expected) << static_cast<int>(c.pose);
    }
    // The loop ended on the right wall, so the new sprite now wins over the fallback.
    v.wallFlipped = std::make_shared<engine::Sprite>();
    it->SetArt();
    EXPECT_EQ(it->m_renderers[0]->sprite(), v.wallFlipped);
}

// ---- linked items and mask areas in a zone ---------------------------------------------------------

class ItemDisplayZone : public grid2::Grid2Test {
protected:
    void SetUp() override {
        Grid2Test::SetUp();
        itemScript::InitMaterials({});
        // Three floor nodes in a row along the x direction.
        zone = MakeZone({grid2::Node(100, 50), grid2::Node(114, 57), grid2::Node(128, 64)});
    }
    void TearDown() override {
        // The materials are static and would outlast this test's world, so they go first.
        itemScript::s_materials.clear();
        Grid2Test::TearDown();
    }
    zoneScript* zone = nullptr;
};

TEST_F(ItemDisplayZone, AStackChildIsJudgedAgainUnlessItInheritsValidity) {
    // A valid area lists the top item: on its own it stays valid when the base turns invalid.
    engine::Object* areaObject = world->CreateObject("area", &zone->transform());
    auto* area = areaObject->AddComponent<validAreaScript>();
    area->m_items = {"Top"};
    // The area covers only node 0, where the base stands.
    area->m_nodes = {0};
    zone->m_validAreas.emplace_back(area);

    itemScript* base = AddItem(zone, 0);
    base->transform().SetParent(&zone->transform());
    base->m_stackID = itemScript::stackId::book;
    base->m_stackAllowed = itemScript::stackId::book;
    // The area lists this item as Top, so the match has to leave out the item prefix and the
    // (Clone) suffix.
    engine::Object* topObject = world->CreateObject("itemTop(Clone)");
    auto* top = topObject->AddComponent<itemScript>();
    top->m_stackID = itemScript::stackId::book;
    top->Stack(base);
    // Stops here if the link was refused, as the checks below would then say nothing about
    // propagation.
    ASSERT_EQ(base->stackChild(), top);

    for (bool inherit : {false, true}) {
        SCOPED_TRACE(inherit);
        top->m_stackInheritValid = inherit;
        // Puts the base on none first so that invalid counts as a change and gets passed on. The
        // top then gets hover, which is neither expected result.
        base->SetDisplay(D::none);
        top->SetDisplay(D::hover, false);
        base->SetDisplay(D::invalid);
        EXPECT_EQ(top->m_display, inherit ? D::invalid : D::none);
    }
    // Not listed: the room rule decides, and the child is invalid too.
    area->m_items = {"Other"};
    // The loop left inheriting on. With it still set, the top would copy invalid and the area's
    // list would not be tested.
    top->m_stackInheritValid = false;
    base->SetDisplay(D::none);
    base->SetDisplay(D::invalid);
    EXPECT_EQ(top->m_display, D::invalid);
}

TEST_F(ItemDisplayZone, AMaskAreaReachesTheItemsStandingThere) {
    // Node 1 lies inside the two-wide area that starts at node 0, and node 2 just beyond it.
    itemScript* inside = AddItem(zone, 1);
    itemScript* outside = AddItem(zone, 2);
    engine::Object* o = world->CreateObject("MaskArea", &zone->transform());
    // The anchor stands on node 0, which its registration finds.
    const engine::Vector3 corner = zone->m_nodes[0].m_position;
    // Node positions are relative to the zone, so the zone's position is added to get a world
    // position. Only x and y of the node are used.
    o->transform().set_position(zone->transform().position() + engine::Vector3{corner.x, corner.y, 0});
    auto* anchor = o->AddComponent<groundNodeDefineScript>();
    // Two nodes along x, so the area covers nodes 0 and 1.
    anchor->m_xWidth = 2;
    auto* maskArea = o->AddComponent<simpleLayerMaskScript>();
    // The anchor is added before this call because Init reads the covered nodes from it.
    maskArea->Init(zone);  // the default level, -1
    EXPECT_EQ(zone->GetMaskLevel(0, 2, 1), -1);
    // Node 1 is asked alone as well, which shows that the level was written to each covered node
    // and not just to the first.
    EXPECT_EQ(zone->GetMaskLevel(1, 1, 1), -1);
    EXPECT_EQ(inside->maskId(), -1);
    // Level -1 gives the item a mask one above its own height, the same rule as size + 1 for a
    // single item.
    EXPECT_EQ(inside->maskLevel(), inside->size() + 1);
    EXPECT_EQ(outside->maskId(), 0);

    // Without its anchor the area writes nothing.
    engine::Object* bare = world->CreateObject("BareMask", &zone->transform());
    auto* lone = bare->AddComponent<simpleLayerMaskScript>();
    // A level other than 0, so that a write to node 2 would show below.
    lone->m_maskLevel = 4;
    lone->Init(zone);
    EXPECT_EQ(zone->GetMaskLevel(2, 1, 1), 0);
}

}  // namespace
