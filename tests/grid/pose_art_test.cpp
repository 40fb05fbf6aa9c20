// Which sprite each renderer of an item shows in each pose, with the partner's art mirrored where a
// pose's own is missing, and the slices of hanging art with its back renderers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/core.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "grid/itemScript.h"
#include "item_builder.h"

namespace {

using S = itemScript::itemState;
using V = itemScript::artVariant;
using Member = itemScript::SpriteRef V::*;

// Gives each test its own world, while the materials are static and shared by all items, so they
// are filled before a test builds anything and cleared after it. TearDown runs before the world
// member is destroyed, so items still exist when the materials go.
class PoseArt : public ::testing::Test {
protected:
    void SetUp() override { itemScript::InitMaterials({}); }
    void TearDown() override { itemScript::s_materials.clear(); }

    // An item that may take every pose: art pivot, main and shadow renderers.
    itemScript* NewItem() {
        itemScript* item = gridtest::BuildItem(world, "itemHanging");
        item->m_flipType = itemScript::flipType::FourWay;
        item->m_usesHook = item->m_usesBar = item->m_usesHanger = item->m_usesRack = true;
        item->m_usesStanding = item->m_usesWall = item->m_usesHolder = true;
        return item;
    }
    // Reads the split values back from the renderer's property block, as start then end, so the
    // tests check what is handed to the renderer and not the item's own bookkeeping.
    static std::pair<float, float> Range(const engine::SpriteRenderer* r) {
        return {r->propertyBlock().GetFloat("_SplitStart"), r->propertyBlock().GetFloat("_SplitEnd")};
    }
    engine::World world;
};

TEST_F(PoseArt, EachPoseShowsItsOwnArtElseItsPartnerMirrored) {
    // Pointers to members let one loop check all sixteen poses. A null shadow means the pose
    // leaves the shadow renderer alone; a null back means that no back renderer may be active. The
    // wall rows are easy to misread: wallLeft owns the plain wall art and wallRight the flipped
    // one.
    struct Row {
        S pose;
        Member art, artPartner, shadow, shadowPartner, back, backPartner;
    } rows[] = {
        {S::normal, &V::main, &V::flipped, &V::mainShadow, &V::flippedShadow, nullptr, nullptr},
        {S::flipped, &V::flipped, &V::main, &V::flippedShadow, &V::mainShadow, nullptr, nullptr},
        {S::hooked, &V::hook, &V::hookFlipped, nullptr, nullptr, &V::hookBack, &V::hookFlippedBack},
        {S::hookedFlipped, &V::hookFlipped, &V::hook, nullptr, nullptr, &V::hookFlippedBack, &V::hookBack},
        {S::standing, &V::standing, &V::standingFlipped, &V::standingShadow, &V::standingFlippedShadow, nullptr,
         nullptr},
        {S::standingFlipped, &V::standingFlipped, &V::standing, &V::standingFlippedShadow, &V::standingShadow, nullptr,
         nullptr},
        {S::wallRight, &V::wallFlipped, &V::wall, &V::wallFlippedShadow, &V::wallShadow, nullptr, nullptr},
        {S::wallLeft, &V::wall, &V::wallFlipped, &V::wallShadow, &V::wallFlippedShadow, nullptr, nullptr},
        {S::holder, &V::holder, &V::holderFlipped, nullptr, nullptr, nullptr, nullptr},
        {S::holderFlipped, &V::holderFlipped, &V::holder, nullptr, nullptr, nullptr, nullptr},
        {S::bar, &V::bar, &V::barFlipped, nullptr, nullptr, &V::barBack, &V::barFlippedBack},
        {S::barFlipped, &V::barFlipped, &V::bar, nullptr, nullptr, &V::barFlippedBack, &V::barBack},
        {S::rack, &V::rack, &V::rackFlipped, nullptr, nullptr, nullptr, nullptr},
        {S::rackFlipped, &V::rackFlipped, &V::rack, nullptr, nullptr, nullptr, nullptr},
        {S::hanger, &V::hanger, &V::hangerFlipped, nullptr, nullptr, &V::hangerBack, &V::hangerFlippedBack},
        {S::hangerFlipped, &V::hangerFlipped, &V::hanger, nullptr, nullptr, &V::hangerFlippedBack, &V::hangerBack},
    };
    itemScript* item = NewItem();
    // Serves as a marker on the shadow renderer. If a pose without a shadow of its own cleared or
    // replaced the sprite, the marker would be gone.
    const auto unchanged = std::make_shared<engine::Sprite>();
    for (const Row& row : rows)
        for (bool own : {true, false}) {
            SCOPED_TRACE(std::string(engine::EnumName(row.pose)) + (own ? " own art" : " partner art"));
            // Only the partners when the pose's own art is missing; both otherwise.
            V v("");
            // Each filled slot gets a new sprite, so comparing pointers tells exactly which slot
            // was used. In the second pass these slots stay empty and force the fallback.
            for (Member m : {row.art, row.shadow, row.back})
                if (m && own) v.*m = std::make_shared<engine::Sprite>();
            for (Member m : {row.artPartner, row.shadowPartner, row.backPartner})
                if (m) v.*m = std::make_shared<engine::Sprite>();
            // The item receives a copy of the variant, so v must be filled before this line. The
            // sprites themselves are shared, which keeps the pointer comparisons valid.
            item->m_variants = {v};
            item->m_rendererShadow->set_sprite(unchanged);
            // The second pass sets a pose the item already has. SetState must therefore apply the
            // art again even when the pose doesn't change, or the old sprite would remain.
            item->SetState(row.pose);
            const itemScript::SpriteRef& art = own ? v.*row.art : v.*row.artPartner;
            // Each front renderer carries the same sprite and the same mirroring, including those
            // that only draw a slice of it.
            for (auto& r : item->m_renderers) {
                EXPECT_EQ(r->sprite(), art);
                EXPECT_EQ(r->flipX(), !own);
            }
            if (row.shadow) {
                EXPECT_EQ(item->m_rendererShadow->sprite(), own ? v.*row.shadow : v.*row.shadowPartner);
                EXPECT_EQ(item->m_rendererShadow->flipX(), !own);
            } else {
                EXPECT_EQ(item->m_rendererShadow->sprite(), unchanged);
            }
            if (row.back) {
                // The conditional applies to the whole "or" expression: both hanger poses use two
                // back renderers, one per slice, while hook and bar poses use one.
                const size_t drawn = row.pose == S::hanger || row.pose == S::hangerFlipped ? 2 : 1;
                for (size_t i = 0; i < item->m_renderersBack.size(); ++i) {
                    engine::SpriteRenderer* b = item->m_renderersBack[i].get();
                    EXPECT_EQ(b->gameObject().activeSelf(), i < drawn) << i;
                    // Sprites on inactive back renderers are left unchecked, as they may hold
                    // anything from an earlier pose.
                    if (i >= drawn) continue;
                    EXPECT_EQ(b->sprite(), own ? v.*row.back : v.*row.backPartner) << i;
                    EXPECT_EQ(b->flipX(), !own) << i;
                }
            } else {
                for (auto& b : item->m_renderersBack) EXPECT_FALSE(b->gameObject().activeSelf());
            }
        }
}

TEST_F(PoseArt, ReverseShadowsFallBackToTheMainShadow) {
    itemScript* item = NewItem();
    V v("");
    v.reverse = std::make_shared<engine::Sprite>();
    v.mainShadow = std::make_shared<engine::Sprite>();
    item->m_variants = {v};
    // Only the reverse art and the main shadow exist here. The unflipped pose borrows that shadow
    // as it is; the flipped pose below mirrors both the art and the borrowed shadow.
    item->SetState(S::reverse);
    EXPECT_EQ(item->m_rendererShadow->sprite(), v.mainShadow);
    EXPECT_FALSE(item->m_rendererShadow->flipX());
    item->SetState(S::reverseFlipped);
    EXPECT_EQ(item->m_renderer->sprite(), v.reverse);
    EXPECT_TRUE(item->m_renderer->flipX());
    EXPECT_EQ(item->m_rendererShadow->sprite(), v.mainShadow);
    EXPECT_TRUE(item->m_rendererShadow->flipX());
    v.reverseShadow = std::make_shared<engine::Sprite>();
    v.reverseFlippedShadow = std::make_shared<engine::Sprite>();
    // Assigned again because the item holds a copy, and the shadows just added to v would not
    // reach it otherwise.
    item->m_variants = {v};
    item->SetState(S::reverseFlipped);
    EXPECT_EQ(item->m_rendererShadow->sprite(), v.reverseFlippedShadow);
    // No flipped art was added, yet the shadow is no longer mirrored: having its own sprite is
    // enough, whatever the art falls back to.
    EXPECT_FALSE(item->m_rendererShadow->flipX());
}

TEST_F(PoseArt, HangingArtIsSlicedWithItsBackRenderers) {
    itemScript* item = NewItem();
    item->SetState(S::hanger);
    // These sizes must hold before index 1 is used below, so a mismatch ends the test here.
    ASSERT_EQ(item->m_renderers.size(), 2u);
    ASSERT_EQ(item->m_renderersBack.size(), 2u);
    // Compares both ends with a small tolerance, since the ranges come from float arithmetic and
    // may miss the decimal values slightly.
    auto near = [](std::pair<float, float> got, float a, float b) {
        return std::abs(got.first - a) < 1e-5f && std::abs(got.second - b) < 1e-5f;
    };
    // Two nodes across, centred 0.08 left of the pivot, the far slice nearer the front.
    EXPECT_TRUE(near(Range(item->m_renderers[0].get()), -0.72f, 0.06f));
    EXPECT_TRUE(near(Range(item->m_renderers[1].get()), 0.06f, 0.70f));
    // The back renderers get the same ranges as the front ones. Both slices meet at 0.06, so the
    // art has neither a gap nor a strip drawn twice.
    EXPECT_TRUE(near(Range(item->m_renderersBack[0].get()), -0.72f, 0.06f));
    EXPECT_TRUE(near(Range(item->m_renderersBack[1].get()), 0.06f, 0.70f));
    EXPECT_NEAR(item->m_renderers[1]->transform().localPosition().z, -0.07f, 1e-6f);
    EXPECT_NEAR(item->m_renderersBack[1]->transform().localPosition().z, -0.03f, 1e-6f);
    EXPECT_NEAR(item->m_rendererShadow->transform().localPosition().z, -0.07f, 1e-6f);
    item->SetState(S::hangerFlipped);
    // Flipping negates a range and swaps its ends: -0.72 to 0.06 becomes -0.06 to 0.72, and 0.06
    // to 0.70 becomes -0.70 to -0.06.
    EXPECT_TRUE(near(Range(item->m_renderers[0].get()), -0.06f, 0.72f));
    EXPECT_TRUE(near(Range(item->m_renderersBack[1].get()), -0.70f, -0.06f));
    // Back on the floor: one range over everything, the second back renderer off.
    item->SetState(S::normal);
    EXPECT_TRUE(near(Range(item->m_renderersBack[0].get()), -10, 10));
    // This looks at the renderer's enabled flag, which is separate from the active flag of its
    // object that the pose table checks.
    EXPECT_FALSE(item->m_renderersBack[1]->enabled());
    EXPECT_FALSE(item->m_renderers[1]->enabled());
}

TEST_F(PoseArt, ARackItemHangsItsChildOverARackAndSetsItDownElsewhere) {
    itemScript* rack = NewItem();
    itemScript* child = NewItem();
    // The child's size is set before any pose, because the rack uses its footprint later for
    // slicing its own art.
    child->m_xWidth = 1;
    child->m_yWidth = 2;
    child->m_stackPixelSize = 5;
    // The child sits under the rack in the hierarchy, so the positions expected below are relative
    // to the rack.
    child->transform().SetParent(&rack->transform(), false);
    rack->m_hangerChild = child;
    rack->m_hangerType = itemScript::hangerType::bottom;
    rack->m_hangerOverRack = true;
    // Only the rack is given a pose; the child's follows from it and keeps the flipped side,
    // rackFlipped leading to hangerFlipped.
    rack->SetState(S::rackFlipped);
    EXPECT_EQ(child->m_state, S::hangerFlipped);
    EXPECT_EQ(child->transform().localPosition(), (engine::Vector3{0, 0, -0.02f}));
    EXPECT_EQ(child->m_artPivot->localPosition(), (engine::Vector3{0, 0, 0.025f}));

    // The rack takes a rack pose in both halves, so it is this flag that turns the child from
    // hanging to standing.
    rack->m_hangerOverRack = false;
    rack->SetState(S::rack);
    EXPECT_EQ(child->m_state, S::normal);
    const engine::Vector3 seat = child->transform().localPosition();
    EXPECT_NEAR(seat.x, 0.07f, 1e-6f);
    EXPECT_NEAR(seat.y, -0.38f, 1e-6f);
    EXPECT_NEAR(seat.z, 0.002f, 1e-6f);
    // The depth of 0.025 from hanging must be gone again, replaced by a lift of 0.04. A leftover
    // offset would show up here.
    EXPECT_EQ(child->m_artPivot->localPosition(), (engine::Vector3{0, 0.04f, 0}));
    // The rack's art is sliced by the footprint of the child now standing under it.
    auto r1 = Range(rack->m_renderers[1].get());
    EXPECT_NEAR(r1.first, -0.78f, 1e-5f);
    EXPECT_NEAR(r1.second, -0.14f, 1e-5f);
    // The slice moves to a positive depth here, unlike the -0.07 of a slice in the hanger pose.
    EXPECT_NEAR(rack->m_renderers[1]->transform().localPosition().z, 0.07f, 1e-6f);
}

}  // namespace
