// A handed-out item rising out of its box, the pile sinking with what is left, and the fold-up.
#include <cmath>
#include <set>

#include "box_fixture.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_mask.h"

using namespace stagetest;

namespace {
// Follows an item's copy out of an open box, together with the pile of contents behind it and the
// box's final fold-up. RaiseItemStart takes the item's volume off the level, picks another pile
// picture and returns four curve points. RaiseItemMove then carries the copy,
// RaiseItemContentsSlide lowers the pile by a progress from 0 to 1, and RaiseItemEnd hides the
// copy and its masks. Most tests call these steps directly, so no frames need to run between them;
// folding up is driven by stepping the world.
float ContentsY(const boxScript* box) { return box->m_contents->transform().localPosition().y; }
engine::SpriteRenderer* CopyRenderer(const boxScript* box) {
    return box->m_contentsItem->gameObject().GetComponent<engine::SpriteRenderer>();
}
}  // namespace

class BoxRaise : public Box {
protected:
    // An open box whose level is set by hand; the slide follows its progress one to one.
    boxScript* OpenWithLevel(int32_t level, bool shaped) {
        // The box is filled and opened first, because the fields set below replace what its two
        // cups gave. Level and full level are equal, so a slide starts from a full pile at
        // position 1.
        boxScript* box = Filled("BoxLarge", F(2, 1), 2, true);
        box->m_contentsAnim = engine::AnimationCurve::Linear(0, 0, 1, 1);
        box->m_contentsInverseExponential = shaped;
        box->m_contentsLevelFull = box->m_contentsLevel = level;
        return box;
    }
    boxScript::SpriteRef cup = std::make_shared<engine::Sprite>();
};

TEST_F(BoxRaise, ThePileSinksByTheTakenVolume) {
    struct Case {
        bool shaped;
        int32_t full, taken;
        float height;  // with the default heights 0, -0.4 and -0.5
    } cases[] = {{true, 20, 10, -0.1f}, {false, 20, 10, -0.2f}, {true, 20, 20, -0.5f}, {true, 0, 0, -0.5f}};
    // Taking 10 of 20 leaves half: unshaped that is lerp(-0.4, 0, 0.5) = -0.2, while shaped the
    // pile only sinks to -0.1, where a fraction of 0.75 would put it. With nothing left it goes to
    // the separate empty height of -0.5.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.full << " less " << c.taken << (c.shaped ? " shaped" : ""));
        boxScript* box = OpenWithLevel(c.full, c.shaped);
        ASSERT_EQ(box->RaiseItemStart(cup, nullptr, false, false, {0, 0}, c.taken).size(), 4u);
        EXPECT_FLOAT_EQ(box->m_contentsPositionStart, 1.0f);
        box->RaiseItemContentsSlide(0.5f);
        EXPECT_TRUE(box->m_contents->enabled());
        box->RaiseItemContentsSlide(1.0f);
        EXPECT_NEAR(ContentsY(box), c.height, 1e-6f);
        // An empty pile (and a pile of items without volume) is hidden once the slide ends.
        EXPECT_EQ(box->m_contents->enabled(), box->m_contentsLevel != 0);
        EXPECT_EQ(box->m_contentsFront->enabled(), box->m_contentsLevel != 0);
        // A full level of 0 has no fraction, since 0 / 0 in floating point is NaN. The last case
        // must reach the empty height without it.
        EXPECT_FALSE(std::isnan(ContentsY(box)));
    }
}

TEST_F(BoxRaise, ASecondRaiseSlidesOnFromWhereTheFirstWasHeading) {
    boxScript* box = OpenWithLevel(20, false);
    box->RaiseItemStart(cup, nullptr, false, false, {0, 0}, 5);
    box->RaiseItemContentsSlide(0.3f);
    box->RaiseItemStart(cup, nullptr, false, false, {0, 0}, 5);
    // The first raise was heading for 15 / 20 = 0.75, and the second starts there even though the
    // slide had only got to 0.3 of its way, at 0.925. Its own end is 10 / 20 = 0.5.
    EXPECT_FLOAT_EQ(box->m_contentsPositionStart, 0.75f);
    EXPECT_FLOAT_EQ(box->m_contentsPositionEnd, 0.5f);
    box->RaiseItemContentsSlide(0.0f);
    EXPECT_NEAR(ContentsY(box), -0.1f, 1e-6f) << "lerp(-0.4, 0, 0.75) in whole pixels";
}

TEST_F(BoxRaise, ThePictureNeverRepeatsAndOnePictureStays) {
    boxScript* box = Filled("BoxLarge", F(2, 1), 1, true);
    box->m_contentsArt.push_back(box->m_contentsArt[0]);
    // The front and back pictures share one index, so both lists have to grow together.
    box->m_contentsArtFront.push_back(box->m_contentsArtFront[0]);
    std::set<int32_t> seen;
    for (int i = 0; i < 40; ++i) {
        const int32_t before = box->m_contentsArtIndex;
        // A taken volume of 0 keeps the level unchanged, so the pile does not run empty during the
        // forty raises.
        box->RaiseItemStart(cup, nullptr, false, false, {0, 0}, 0);
        ASSERT_NE(box->m_contentsArtIndex, before);
        EXPECT_EQ(box->m_contents->sprite(), box->m_contentsArt[static_cast<size_t>(box->m_contentsArtIndex)]);
        EXPECT_EQ(box->m_contentsFront->sprite(),
                  box->m_contentsArtFront[static_cast<size_t>(box->m_contentsArtIndex)]);
        seen.insert(box->m_contentsArtIndex);
    }
    EXPECT_EQ(seen.size(), 3u) << "every other picture can come up";
    // With one picture left there is no other to change to, and the index stays. It is reset to 0
    // first because it may still point at a picture that was just removed.
    box->m_contentsArt.resize(1);
    box->m_contentsArtIndex = 0;
    box->RaiseItemStart(cup, nullptr, false, false, {0, 0}, 0);
    EXPECT_EQ(box->m_contentsArtIndex, 0);
}

TEST_F(BoxRaise, TheCopyRisesFromTheSameScreenPlaceOfATurnedBox) {
    const engine::Vector2 offset{0.1f, 0.2f};
    for (bool turned : {false, true}) {
        SCOPED_TRACE(turned ? "turned" : "not turned");
        boxScript* box = Filled("BoxLarge", turned ? F(0, 1) : F(4, 3), 1, true, turned);
        auto back = std::make_shared<engine::Sprite>();
        const auto points = box->RaiseItemStart(cup, back, true, false, offset, 1);
        ASSERT_EQ(points.size(), 4u);
        // The offset is corrected by the difference of the box's widths: one node more along x
        // than along y turns 0.1 into 0.17. Turning the box swaps the widths and so the sign of
        // the correction.
        const float along = offset.x + static_cast<float>(box->xWidth() - box->yWidth()) * 0.07f;
        EXPECT_NEAR(box->m_contentsItem->localPosition().x, turned ? -along : along, 1e-6f);
        const engine::Vector3 holder = box->m_contentsItem->parent()->position();
        EXPECT_NEAR(points[0].x, holder.x + along, 1e-5f) << "the mirrored holder undoes the mirrored x";
        EXPECT_NEAR(points[0].y, holder.y + offset.y, 1e-5f);
        EXPECT_EQ(points[1], (engine::Vector2{points[0].x, points[0].y + 1.25f}));
        EXPECT_EQ(points[2], points[1]);
        EXPECT_EQ(points[3], (engine::Vector2{0, 0}));
        EXPECT_TRUE(CopyRenderer(box)->enabled());
        EXPECT_TRUE(CopyRenderer(box)->flipX());
        EXPECT_TRUE(box->m_contentsItemMask->enabled());
        EXPECT_EQ(box->m_contentsItemMask->sprite(), cup);
        // The mask is mirrored by a negative scale where the renderer uses flipX. The two must
        // agree, or the mask would cut the copy along the unmirrored shape.
        EXPECT_EQ(box->m_contentsItemMask->transform().localScale().x, -1.0f);
        EXPECT_TRUE(box->m_contentsItemMaskBack->enabled());
        EXPECT_EQ(box->m_contentsItemMaskBack->sprite(), back);

        box->RaiseItemMove({1.2345f, 2.0f});
        EXPECT_NEAR(box->m_contentsItem->position().x, 1.23f, 1e-5f);
        // In y, 2.0 - 0.005 = 1.995 snaps to 2.00 and becomes 2.005 again with the shift. In x
        // there is no shift, so 1.2345 just snaps to 1.23.
        EXPECT_NEAR(box->m_contentsItem->position().y, 2.005f, 1e-5f) << "half a pixel below, snapped, shifted back";
        EXPECT_EQ(box->m_contentsItemMask->transform().position(), box->m_contentsItem->position());
        box->RaiseItemEnd();
        EXPECT_FALSE(CopyRenderer(box)->enabled());
        EXPECT_FALSE(box->m_contentsItemBack->gameObject().GetComponent<engine::SpriteRenderer>()->enabled());
        EXPECT_FALSE(box->m_contentsItemMask->enabled());
        EXPECT_FALSE(box->m_contentsItemMaskBack->enabled());
    }
}

TEST_F(BoxRaise, ABoxWithoutContentsPicturesGivesNoCurve) {
    boxScript* box = Stand("BoxLarge", F(2, 1));
    box->m_contentsArt.clear();
    box->AddContents(bedroom, nullptr, Index("itemCup"), 0, 0, -1, false);
    box->SettleContents();
    box->Init(bedroom);
    EXPECT_TRUE(box->RaiseItemStart(cup, nullptr, false, false, {0, 0}, 1).empty());
    // The volume is still taken off without a picture, 1 - 1 = 0, so the level stays right.
    // Callers have to accept an empty curve.
    EXPECT_EQ(box->m_contentsLevel, 0);
    box->RaiseItemContentsSlide(1);  // nothing to move
}

TEST_F(BoxRaise, FoldingUpPlaysItsFramesThenLeavesTheRoom) {
    // A puff of particles marks where the box was.
    engine::Object* puff = world->CreateObject("puff");
    auto* particles = puff->AddComponent<engine::ParticleSystem>();
    bedroom->m_boxParticles = &puff->transform();
    boxScript* box = Filled("BoxLarge", F(2, 1), 0, true);
    // The timing reaches 1 half-way: the last frame holds from there.
    box->m_closeAnimTiming = engine::AnimationCurve::Linear(0, 0, 0.5f, 1);
    box->m_closeAnimMovement = engine::AnimationCurve::Linear(0, 0, 1, -0.2f);
    // The frames expected below hold for two pictures: timing 0.4 * 2 = 0.8 falls in frame 0, and
    // timing 1 has to stay on frame 1 instead of running past the list.
    ASSERT_EQ(box->m_artCloseAnim.size(), 2u);
    // The box is open and empty, so this Use returns -3 and starts the fold-up.
    EXPECT_EQ(Use(box), -3);
    Run(0.2f);  // t = 0.2: timing 0.4, frame 0
    EXPECT_EQ(box->m_art->sprite(), box->m_artCloseAnim[0].m_art);
    EXPECT_NEAR(box->m_art->transform().localPosition().y, -0.04f, 1e-6f);
    EXPECT_EQ(box->m_mask->sprite(), box->m_art->sprite());
    Run(0.5f);  // t = 0.7: past the timing's end
    EXPECT_EQ(box->m_art->sprite(), box->m_artCloseAnim[1].m_art);
    EXPECT_EQ(box->m_shadow->sprite(), box->m_artCloseAnim[1].m_shadow);
    EXPECT_TRUE(box->gameObject().activeSelf());
    // At 0.7 s the last picture is already showing, but the box stays in the room until the
    // animation ends. The final run brings the time to 1.05 s; only then is the node freed and the
    // puff moved to the art and set off.
    EXPECT_EQ(particles->particleCount(), 0);
    Run(0.35f);
    EXPECT_EQ(box->m_animMode, boxScript::boxAnimMode::none);
    EXPECT_FALSE(box->gameObject().activeSelf());
    EXPECT_FALSE(bedroom->GetGridUsed(F(2, 1), 1, 1));
    EXPECT_EQ(particles->particleCount(), 20);
    EXPECT_NEAR(puff->transform().position().x, box->m_art->transform().position().x, 1e-5f);
}
