// A moving box through its life: placing, filling, opening, handing out, folding up.
#include "box_fixture.h"
#include "engine/physics/collider.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"

using namespace stagetest;

// Use reports what it did: an item index of 0 or more for a hand-out, -2 for opening, -1 for a
// refusal and -3 for the start of the fold. The test walks through these in the order a player
// would meet them.
TEST_F(Box, OpensHandsOutFromTheTopAndFoldsUp) {
    game->m_state = gameState::play;
    boxScript* box = Stand("BoxLarge", F(2, 1));
    const int32_t toy = Index("itemToy"), cup = Index("itemCup");
    // The last numbers are variant, pose and packing order. Order 4 comes first and stretches the
    // list to five places; orders 0 and 2 then fill two of the gaps, which leaves 1 and 3 as
    // placeholders.
    box->AddContents(bedroom, nullptr, toy, 1, 3, 4, false);
    box->AddContents(bedroom, nullptr, cup, 0, 0, 0, false);
    box->AddContents(bedroom, nullptr, toy, 0, 1, 2, false);
    ASSERT_EQ(box->GetFullItemCount(), 5) << "placeholders fill orders 1 and 3";
    box->SettleContents();
    box->Init(bedroom);
    EXPECT_TRUE(box->isActive());
    EXPECT_TRUE(box->ClosedOrEmpty());
    // Listed from the bottom up: the cup of order 0, then the toys of orders 2 and 4. The
    // placeholders are gone by now, so the full count drops from 5 to 3.
    EXPECT_EQ(box->GetRemainingItemIndexes(), (std::vector<int32_t>{cup, toy, toy}));
    EXPECT_EQ(box->GetItemByIndex(0)->m_itemID, toy);
    EXPECT_EQ(box->m_contentsLevelFull, 3) << "three 1 by 1 items of height 1";
    ASSERT_TRUE(box->audioGO());
    EXPECT_FLOAT_EQ(box->audioGO()->transform().position().z, 0.0f);

    EXPECT_EQ(Use(box), -2);
    Run(0.3f);
    EXPECT_FALSE(box->CanOpen(bedroom)) << "the pointer is refused in the first 0.4 s";
    // The refusal is the pointer's: asked, the box hands out from the top while the opening frames
    // still play, orders 4, 2, 0 with their variant and pose.
    const std::vector<std::array<int32_t, 3>> expected{{toy, 1, 3}, {toy, 0, 1}, {cup, 0, 0}};
    for (const auto& e : expected) {
        EXPECT_EQ(Use(box), e[0]);
        EXPECT_EQ(lastVariant, e[1]);
        EXPECT_EQ(lastState, e[2]);
    }
    // The clock is now at 0.45 s, past the 0.4 s in which the pointer is refused but short of the
    // 0.75 s that the opening takes. CanOpen and Empty therefore give different answers here.
    Run(0.15f);
    EXPECT_TRUE(box->CanOpen(bedroom));
    EXPECT_EQ(box->GetRemainingItemCount(), 0);
    EXPECT_EQ(box->GetFullItemCount(), 3) << "handed-out slots stay in the list";
    EXPECT_FALSE(box->Empty()) << "the opening animation still plays";
    // With no slots left there is nothing to hand out, and the fold has to wait for the opening to
    // end, so the call is refused.
    EXPECT_EQ(Use(box), -1);
    // Brings the total to 0.85 s, past the end of the opening.
    Run(0.4f);
    EXPECT_TRUE(box->Empty());
    EXPECT_EQ(Use(box), -3);
    // Folding has two stages. The box stops counting and stops taking clicks at once, but it stays
    // visible and keeps its cells until the fold has played out.
    EXPECT_FALSE(box->isActive());
    EXPECT_FALSE(box->GetComponent<engine::PolygonCollider2D>()->enabled());
    EXPECT_FALSE(bedroom->BoxesRemain()) << "a folding box no longer counts";
    EXPECT_TRUE(box->gameObject().activeSelf());
    EXPECT_TRUE(bedroom->GetGridUsed(F(2, 1), 1, 1));
    Run(1.05f);
    // Folded away: hidden, its footprint free, and it stays in the list.
    EXPECT_FALSE(box->gameObject().activeSelf());
    EXPECT_FALSE(bedroom->GetGridUsed(F(2, 1), 1, 1));
    // The index must outlive the fold: taking the box out of the list would shift the boxes behind
    // it.
    EXPECT_EQ(bedroom->GetBoxIndex(box), 0);
}

// Two empty boxes are enough here, since whether the lower one may open depends on the box above
// it and not on its own contents.
TEST_F(Box, ABoxUnderAShownBoxRefusesUntilTheUpperOneFoldsAway) {
    boxScript* low = Stand("BoxLarge", F(2, 1));
    boxScript* high = Stand("BoxSmall", F(2, 1), low);
    for (boxScript* b : {low, high}) {
        b->SettleContents();
        b->Init(bedroom);
    }
    EXPECT_EQ(high->m_stackPosition, 1);
    EXPECT_EQ(low->m_stackChild.get(), high);
    // The smaller box is centred on the larger one.
    const engine::Vector3 top = itemScript::Snap(low->GetStackPosition());
    EXPECT_NEAR(high->transform().position().x, top.x + 0.07f, 1e-4f);
    EXPECT_NEAR(high->transform().position().y, top.y + 0.105f, 1e-4f);
    EXPECT_FALSE(low->CanOpen(bedroom));
    // Use is refused as well as CanOpen, so the rule also holds for callers that do not ask first.
    EXPECT_EQ(Use(low), -1);
    // The empty upper box opens, is refused while it animates, then folds away.
    EXPECT_EQ(Use(high), -2);
    EXPECT_EQ(Use(high), -1);
    // Longer than the 0.75 s opening, after which the empty box may fold.
    Run(0.8f);
    EXPECT_EQ(Use(high), -3);
    EXPECT_EQ(Use(low), -1) << "the upper box still shows while it folds";
    Run(1.05f);
    EXPECT_FALSE(high->gameObject().activeSelf());
    // The cells belong to the floor box, which is still there. If the upper box freed them,
    // something could be placed inside the lower one.
    EXPECT_TRUE(bedroom->GetGridUsed(F(2, 1), 1, 1)) << "a stacked box frees nothing";
    EXPECT_TRUE(low->CanOpen(bedroom));
    EXPECT_EQ(Use(low), -2);
}

// Places whose order cannot be used are filled by appending, so a real item is kept whatever its
// order says. The variants 0 and 1 tell the two cups apart.
TEST_F(Box, PackingOrderClashesAppendWithAWarning) {
    boxScript* box = Stand("BoxSmall", F(2, 1));
    const int32_t toy = Index("itemToy"), cup = Index("itemCup");
    engine::LogCapture log;
    // Order 1 in an empty list leaves a placeholder at 0. The next cup asks for 1 too and goes to
    // 2, and the cup with order -5 goes to 3.
    box->AddContents(bedroom, nullptr, toy, 0, 0, 1, false);
    box->AddContents(bedroom, nullptr, cup, 0, 0, 1, false);
    EXPECT_TRUE(
        log.Contains("item being assigned to boxOrder 1 but a valid item already exists!", engine::LogLevel::Warning));
    box->AddContents(bedroom, nullptr, cup, 1, 0, -5, false);
    EXPECT_TRUE(log.Contains("boxOrder -5", engine::LogLevel::Warning));
    box->AddContents(bedroom, nullptr, -1, 0, 0, -1, false);          // an unknown type
    // Growing the list to reach this order would take two billion placeholders.
    box->AddContents(bedroom, nullptr, -1, 0, 0, 2000000000, false);  // a damaged order appends
    EXPECT_TRUE(log.Contains("boxOrder 2000000000 past the last place", engine::LogLevel::Warning));
    box->SettleContents();
    box->Init(bedroom);
    // Of the five entries, the two of unknown type are dropped along with the placeholder at 0,
    // which leaves the toy and the two cups.
    ASSERT_EQ(box->GetFullItemCount(), 3);
    EXPECT_EQ(Use(box), -2);
    Run(0.5f);
    // The clashing entry sits on top and comes out first, then the negative one, then the first.
    EXPECT_EQ(Use(box), cup);
    // Variant 1 is the cup that was given order -5: it was appended last, so it lies on top. The
    // clashing cup, variant 0, follows it.
    EXPECT_EQ(lastVariant, 1);
    EXPECT_EQ(Use(box), cup);
    EXPECT_EQ(lastVariant, 0);
    EXPECT_EQ(Use(box), toy);
}

TEST_F(Box, OpeningFramesShowTheContentsByTime) {
    for (bool turned : {false, true}) {
        SCOPED_TRACE(turned ? "turned" : "not turned");
        // The two rounds use different nodes because the first box is still standing when the
        // second is made.
        boxScript* box = Stand("BoxLarge", turned ? F(0, 1) : F(4, 3), nullptr, turned);
        box->AddContents(bedroom, nullptr, Index("itemCup"), 0, 0, -1, false);
        box->SettleContents();
        box->Init(bedroom);
        EXPECT_EQ(SpriteName(box->m_art.get()), turned ? "closedFlipped" : "closed");
        ASSERT_TRUE(box->m_contents);
        ASSERT_TRUE(box->m_contentsFront);
        // The contents are mirrored through the scale of their parent, so their own renderers need
        // no turned pictures.
        EXPECT_EQ(box->m_contents->transform().parent()->localScale().x, turned ? -1.0f : 1.0f);
        EXPECT_EQ(SpriteName(box->m_contentsFront.get()), box->m_contentsArtIndex == 0 ? "front0" : "front1");
        EXPECT_FALSE(box->m_contents->enabled());
        EXPECT_EQ(Use(box), -2);
        // The times t are fractions of the 0.75 s opening: 0.1 / 0.75 = 0.13, and 0.35 / 0.75 =
        // 0.47 after the next run. From the first frame on, a turned box shows the same art names
        // as an unturned one.
        Run(0.1f);  // t = 0.13: frame 0, nothing hides the contents yet
        EXPECT_EQ(SpriteName(box->m_art.get()), "closed");
        EXPECT_FALSE(box->m_contents->enabled());
        Run(0.25f);  // t = 0.47: frame 1 with its mask
        EXPECT_EQ(SpriteName(box->m_art.get()), "open0");
        EXPECT_TRUE(box->m_contents->enabled());
        EXPECT_TRUE(box->m_contentsFront->enabled());
        EXPECT_TRUE(box->m_contentsOpenMask->enabled());
        EXPECT_EQ(box->m_contentsOpenMask->sprite()->name, "mask0");
        // Half brightness is the tint of this frame; the contents reach full brightness when the
        // animation ends.
        EXPECT_FLOAT_EQ(box->m_contents->color().r, 0.5f);
        EXPECT_EQ(box->m_mask->sprite()->name, "open0") << "the box mask follows the art";
        Run(0.2f);  // t = 0.73: frame 2
        EXPECT_EQ(SpriteName(box->m_art.get()), "open1");
        EXPECT_EQ(box->m_contentsOpenMask->sprite()->name, "mask1");
        // The total is now 0.75 s, so t reaches 1 and the open art replaces the last frame.
        Run(0.2f);  // past the end
        EXPECT_EQ(box->m_animMode, boxScript::boxAnimMode::none);
        EXPECT_EQ(SpriteName(box->m_art.get()), "open");
        EXPECT_EQ(SpriteName(box->m_shadow.get()), "shadowOpen");
        EXPECT_FALSE(box->m_contentsOpenMask->enabled());
        EXPECT_FLOAT_EQ(box->m_contents->color().r, 1.0f);
    }
}

TEST_F(Box, TurningSwapsTheFootprintAndMirrorsTheOutline) {
    boxScript* box = NewBox("BoxSmall");
    const std::vector<engine::Vector2> authored = box->m_polyPoints;
    ASSERT_FALSE(authored.empty());
    // A width of 3 against a depth of 2 makes the footprint oblong; with a square one the swap
    // would not show.
    box->m_sizeX = 3;
    box->Turn();
    EXPECT_EQ(box->xWidth(), 2);
    EXPECT_EQ(box->yWidth(), 3);
    EXPECT_EQ(box->GetState(), 1);
    EXPECT_TRUE(box->m_art->flipX()) << "no turned art: the art is mirrored";
    const auto* collider = box->GetComponent<engine::PolygonCollider2D>();
    EXPECT_FLOAT_EQ(collider->points()[1].x, -authored[1].x);
    box->Turn();
    // Negating x twice gives back the same floats, so the outline can be compared exactly.
    EXPECT_EQ(collider->points(), authored);
    EXPECT_FALSE(box->m_art->flipX());
    // On the floor the depth grows with the shorter side; the top is 75 pixels up, 0.005 nearer.
    box->transform().set_position({1, 2, 3});
    const engine::Vector3 top = box->GetStackPosition();
    // The top lies 0.4 above the box's position (2 + 0.4) and 0.005 nearer (3 - 0.005).
    EXPECT_FLOAT_EQ(top.y, 2.4f);
    EXPECT_FLOAT_EQ(top.z, 2.995f);
    box->Place({1, 2, 3}, F(2, 1), nullptr, &bedroom->transform());
    // The shorter side is 2 cells and adds 0.08 to the depth of 3.
    EXPECT_FLOAT_EQ(box->transform().position().z, 3.08f);
    EXPECT_EQ(box->stackHeight(), 5);
}

TEST_F(Box, UnusableAnimationDataEndsAtOnce) {
    boxScript* box = Stand("BoxLarge", F(2, 1));
    // The data is spoiled before Init because Init is where it is checked and the warnings are
    // logged.
    box->m_artOpenAnim.clear();
    box->m_closeAnimLength = 0;
    box->m_contentsArtFront.resize(1);
    box->AddContents(bedroom, nullptr, Index("itemCup"), 0, 0, -1, false);
    box->SettleContents();
    engine::LogCapture log;
    box->Init(bedroom);
    EXPECT_TRUE(log.Contains("BoxLarge(Clone) : the opening animation has no frames", engine::LogLevel::Warning));
    EXPECT_TRUE(log.Contains("the fold-up animation has no frames or no length", engine::LogLevel::Warning));
    EXPECT_TRUE(log.Contains("fewer front pictures than contents pictures", engine::LogLevel::Warning));
    EXPECT_FALSE(box->m_contentsFront) << "the front layer is left out";
    EXPECT_EQ(Use(box), -2);
    // A single short frame is enough to finish an opening that has no frames, so the box cannot
    // hang half open.
    world->Step(0.02f);
    EXPECT_EQ(box->m_animMode, boxScript::boxAnimMode::none);
    EXPECT_EQ(SpriteName(box->m_art.get()), "open");
    // Losing the front layer does not hide the contents themselves.
    EXPECT_TRUE(box->m_contents->enabled());
}
