// A box's top-node block (made at set-up, off under a box, back when that box folds away), the
// packing views' forms, stack links and the depth rules of placing.
#include "box_fixture.h"
#include "engine/math/mathf.h"
#include "engine/render/material.h"
#include "engine/render/sprite_mask.h"
#include "grid/extraNodesScript.h"

namespace stagetest {
namespace {

// Fixture for boxes that carry a block of grid nodes on top. Topped only attaches the block's
// description, so a test can stack several boxes before SetUpBox turns the descriptions into nodes
// of the zone.
class BoxTop : public Box {
protected:
    // A box with a 2 by 2 block on its top, set up.
    boxScript* Topped(const std::string& name, int32_t node, boxScript* below = nullptr) {
        boxScript* box = Stand(name, node, below);
        auto* top = box->gameObject().AddComponent<extraNodesScript>();
        top->m_xWidth = 2;
        top->m_yWidth = 2;
        top->m_offset = {0, 0.6f, 0};
        return box;
    }
    // Contents are settled before Init, the order that the other box tests keep too.
    static void SetUpBox(boxScript* box, zoneScript* z) {
        box->SettleContents();
        box->Init(z);
    }
    static extraNodesScript* Block(boxScript* box) { return box->GetComponent<extraNodesScript>(); }
    int32_t Nodes() const { return bedroom->nodeCount(); }
    // Looks a node up by its index in the zone; a block's index() is that of its first node.
    const zoneScript::itemNode& N(int32_t i) const { return bedroom->m_nodes[static_cast<size_t>(i)]; }
};

TEST_F(BoxTop, SetUpAddsTheBlockWithItsHeightAndSwitchesItOffUnderABox) {
    const int32_t before = Nodes();
    boxScript* low = Topped("BoxLarge", F(2, 1));
    boxScript* high = Topped("BoxSmall", F(2, 1), low);
    SetUpBox(low, bedroom);
    SetUpBox(high, bedroom);
    // Two blocks of 2 by 2 nodes make 8.
    ASSERT_EQ(Nodes(), before + 8);
    for (boxScript* b : {low, high}) {
        SCOPED_TRACE(b->m_stackPosition);
        const extraNodesScript* top = Block(b);
        const zoneScript::itemNode& first = N(top->index());
        const engine::Vector3 p = b->transform().position();
        // The height rises with y and falls with depth, counted from the block's offset of 0.6
        // above the box. With y = 1 and z = 0.5 it is 26.67 - 16.67 + 3, rounded to 13.
        const int32_t h = engine::RoundToInt((p.y + 0.6f) * 16.6666f - p.z * 33.3333f + 2 * 1.5f);
        EXPECT_EQ(first.m_height, h);
        // Grows by 5 for each box in the pile: 5 on the floor box, 10 on the one above it.
        EXPECT_EQ(first.m_boxSize, 5 * (b->m_stackPosition + 1));
        EXPECT_TRUE(first.m_boxTop);
        EXPECT_TRUE(b->m_nodesCreated);
    }
    EXPECT_FALSE(bedroom->GetGridActive(Block(low)->index())) << "a box stands on it";
    EXPECT_TRUE(bedroom->GetGridActive(Block(high)->index()));
    // A second set-up adds nothing, nor does the packing view's form.
    SetUpBox(high, bedroom);
    // CreateNodes returns whether it changed anything. The upper box has its block already, so the
    // node count must stay where it was.
    EXPECT_FALSE(high->CreateNodes(bedroom, true));
    EXPECT_EQ(Nodes(), before + 8);
    EXPECT_FALSE(low->CreateNodes(bedroom, true)) << "a box on top";

    // The upper box opens empty and folds away: the lower block comes on.
    EXPECT_EQ(Use(high), -2);
    EXPECT_FALSE(bedroom->GetGridActive(Block(high)->index())) << "off once opened";
    // Lets the opening finish, since an empty box refuses to fold before that. The later 1.05 s
    // cover the fold, and the lower block is checked after it.
    Run(0.8f);
    EXPECT_EQ(Use(high), -3);
    Run(1.05f);
    EXPECT_TRUE(bedroom->GetGridActive(Block(low)->index()));
}

TEST_F(BoxTop, TheBlockTurnsWithTheBoxAndTheViewsRemoveIt) {
    // NewBox leaves the placing to the test, so the block can be attached before the turn. Place
    // and AddBox then have to be called by hand before set-up.
    boxScript* box = NewBox("BoxLarge");
    auto* top = box->gameObject().AddComponent<extraNodesScript>();
    top->m_xWidth = 4;
    top->m_yWidth = 3;
    box->Turn();
    box->Place(bedroom->GetGrid(F(2, 1)), F(2, 1), nullptr, &bedroom->transform());
    bedroom->AddBox(box);
    SetUpBox(box, bedroom);
    // The 4 by 3 block has become 3 by 4, in step with the box's own footprint, and m_turnedNodes
    // records that the swap was made.
    EXPECT_EQ(top->m_xWidth, 3);
    EXPECT_EQ(top->m_yWidth, 4);
    EXPECT_TRUE(box->m_turnedNodes);
    // With false the call removes the block and returns true. A second removal finds nothing to do
    // and returns false.
    EXPECT_TRUE(box->CreateNodes(bedroom, false));
    EXPECT_FALSE(box->m_nodesCreated);
    EXPECT_FALSE(box->CreateNodes(bedroom, false));
    box->Collision(false);
    EXPECT_FALSE(box->GetComponent<engine::PolygonCollider2D>()->enabled());
}

TEST_F(BoxTop, StackLinks) {
    boxScript* low = Stand("BoxLarge", F(2, 1));
    boxScript* mid = Stand("BoxSmall", F(2, 1), low);
    boxScript* high = Stand("BoxSmall", F(2, 1), mid);
    // GetBox follows the child links up to the last box, so a box with nothing on it returns
    // itself.
    EXPECT_EQ(low->GetBox(), high);
    EXPECT_EQ(high->GetBox(), high);
    EXPECT_EQ(low->UnStack(), nullptr) << "a floor box";
    EXPECT_EQ(low->m_stackChild.get(), mid);
    // Cuts the link on both sides and returns the box that was below. On the floor box there is no
    // link to cut, so it returned null and kept its child.
    EXPECT_EQ(high->UnStack(), mid);
    EXPECT_EQ(mid->m_stackChild.get(), nullptr);
    EXPECT_EQ(high->m_stackParent.get(), nullptr);
    EXPECT_EQ(high->m_stackPosition, 2) << "kept";
    // The walk now ends one box earlier, because the middle box has lost its child.
    EXPECT_EQ(low->GetBox(), mid);
}

TEST_F(BoxTop, FloorDepthGrowsWithTheShorterSideTurnedOrNot) {
    for (bool turned : {false, true}) {
        SCOPED_TRACE(turned);
        boxScript* box = NewBox("BoxLarge");
        box->m_sizeX = 6;
        box->m_sizeY = 5;
        if (turned) box->Turn();
        box->Place({1, 2, 3}, F(2, 1), nullptr, &bedroom->transform());
        // The shorter side is 5 both ways round, so a turn must not change the depth: 3 + 0.32.
        // That fits 0.08 for each cell past the first, 4 x 0.08.
        EXPECT_NEAR(box->transform().position().z, 3.32f, 1e-5f);
    }
}

TEST_F(BoxTop, SetUpSplitsTheArtAndClipsAStackedShadowToTheBoxBelow) {
    boxScript* low = Stand("BoxLarge", F(2, 1));
    boxScript* high = Stand("BoxSmall", F(2, 1), low);
    SetUpBox(low, bedroom);
    SetUpBox(high, bedroom);
    // A floor box: two halves of one picture, split at x = 0.
    ASSERT_NE(low->m_artSplit.get(), nullptr);
    EXPECT_EQ(low->m_artSplit->sprite(), low->m_art->sprite());
    engine::MaterialPropertyBlock art, split;
    low->m_art->GetPropertyBlock(art);
    low->m_artSplit->GetPropertyBlock(split);
    // The two ranges meet at 0, so the halves join without a gap or an overlap. Moving one bound
    // means moving the other with it.
    EXPECT_EQ(art.GetFloat("_SplitStart"), -10.0f);
    EXPECT_EQ(art.GetFloat("_SplitEnd"), 0.0f);
    EXPECT_EQ(split.GetFloat("_SplitStart"), 0.0f);
    EXPECT_EQ(split.GetFloat("_SplitEnd"), 10.0f);
    // A larger z is farther from the camera, so the shadow is pushed back from the box.
    EXPECT_NEAR(low->m_shadow->transform().localPosition().z, 0.071f, 1e-6f);
    // A stacked box has no split; its shadow is drawn only inside the lower box's shadow.
    EXPECT_EQ(high->m_artSplit.get(), nullptr);
    // The mask takes the lower box's shadow picture, and the upper shadow becomes its child, so
    // the two move together.
    ASSERT_NE(high->m_maskShadow.get(), nullptr);
    EXPECT_EQ(high->m_maskShadow->sprite(), low->m_shadow->sprite());
    EXPECT_EQ(high->m_shadow->maskInteraction(), engine::SpriteMaskInteraction::VisibleInsideMask);
    EXPECT_EQ(high->m_shadow->transform().parent(), &high->m_maskShadow->transform());
}

}  // namespace
}  // namespace stagetest
