// A box's save record, and the replay of a stage's history on its boxes with and without animation.
#include "box_fixture.h"
#include "engine/render/particle_system.h"

using namespace stagetest;
using saveDataBox = saveData::saveDataBox;

namespace {
// Reads the height in the parent's own space, so the piles of two boxes standing at different
// nodes can be compared directly.
float ContentsY(const boxScript* box) { return box->m_contents->transform().localPosition().y; }
}  // namespace

class BoxReplay : public Box {
protected:
    // Seven packed slots: cups, with the toy at slot 2 so that hand-outs can be told apart.
    boxScript* Seven(int32_t node) {
        boxScript* box = Stand("BoxLarge", node);
        // With order -1 an entry goes behind the ones before it, so the slots run 0 to 6 from the
        // bottom. Hand-outs start at the top: after four takes (slots 6, 5, 4 and 3) the toy at
        // slot 2 is next.
        for (int32_t i = 0; i < 7; ++i)
            box->AddContents(bedroom, nullptr, Index(i == 2 ? "itemToy" : "itemCup"), 0, 0, -1, false);
        box->SettleContents();
        box->Init(bedroom);
        return box;
    }
    // A negative result from Use means that no item came out. The ASSERT ends just this helper
    // when it fails, not the calling test, which then goes on with a box that is not in the
    // planned state.
    void TakeAll(boxScript* box, int32_t n) {
        for (int32_t i = 0; i < n; ++i) ASSERT_GE(Use(box), 0);
    }
};

// Plays one box up to a given point, takes its record, then applies the record to a second box
// packed the same way on the same node. Comparing the second box with the case shows whether the
// record alone carries the progress.
TEST_F(BoxReplay, SevenSlotsSaveAndRestoreTheirProgress) {
    struct Case {
        const char* name;
        int32_t taken;  // -1 closed; 7 and folding
        bool fold;
        // The recorded progress: 0 to 7 is an open box with that many slots left, 8 (one more than
        // the slots) a closed one, -1 a box that is gone or folding. Four takes out of seven give
        // 3.
        int32_t next;
    } cases[] = {{"closed", -1, false, 8},
                 {"three left", 4, false, 3},
                 {"emptied", 7, false, 0},
                 {"folding", 7, true, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxScript* box = Seven(F(2, 1));
        if (c.taken >= 0) {
            // This first Use opens the box and hands nothing out. The second that follows outlasts
            // the opening animation, which an emptied box must have finished before it can fold.
            Use(box);
            Run(1.0f);
            TakeAll(box, c.taken);
        }
        // No time passes between the start of the fold and the record, so -1 is already written
        // while the box still shows.
        if (c.fold) {
            ASSERT_EQ(Use(box), -3);
        }
        const saveDataBox saved = box->GetSaveData();
        EXPECT_EQ(saved.next, c.next);
        EXPECT_EQ(saved.contentArt, box->m_contentsArtIndex);
        // Both boxes use the same node, so the first one has to give up its cells and be hidden
        // before the second is stood there. The end of the loop does the same for the next case.
        bedroom->SetGrid(F(2, 1), box->xWidth(), box->yWidth(), false, 0);
        box->gameObject().SetActive(false);

        boxScript* again = Seven(F(2, 1));
        again->SetSaveData(saved, bedroom);
        // Restoring -1 has already hidden the box and freed its cells, so this case skips the
        // clean-up below.
        if (c.next == -1) {
            EXPECT_FALSE(again->gameObject().activeSelf());
            EXPECT_FALSE(bedroom->GetGridUsed(F(2, 1), 1, 1)) << "a gone floor box frees its footprint";
            continue;
        }
        EXPECT_EQ(again->m_open, c.next <= 7);
        EXPECT_EQ(again->GetRemainingItemCount(), std::min(c.next, 7));
        EXPECT_EQ(again->GetSaveData().next, c.next) << "saved again as read";
        if (c.next == 3) {
            EXPECT_EQ(again->m_contentsArtIndex, saved.contentArt);
            EXPECT_TRUE(again->m_contents->enabled());
            EXPECT_EQ(Use(again), Index("itemToy")) << "slot 2 comes out next";
        }
        // The fold starts on the first Use with no waiting, so a restored open box has no opening
        // animation left to play.
        if (c.next == 0) {
            EXPECT_FALSE(again->m_contents->enabled());
            EXPECT_EQ(Use(again), -3);
        }
        again->gameObject().SetActive(false);
        bedroom->SetGrid(F(2, 1), again->xWidth(), again->yWidth(), false, 0);
    }
}

TEST_F(BoxReplay, AnimatedAndInstantReplaysEndAlike) {
    engine::Object* puff = world->CreateObject("puff");
    auto* particles = puff->AddComponent<engine::ParticleSystem>();
    bedroom->m_boxParticles = &puff->transform();
    boxScript* animated = Seven(F(0, 1));
    boxScript* instant = Seven(F(4, 3));
    // A straight curve from 0 to 1 returns its own time, so a slide at t = 1 ends exactly at its
    // target.
    for (boxScript* b : {animated, instant}) b->m_contentsAnim = engine::AnimationCurve::Linear(0, 0, 1, 1);
    const engine::Color lastTint = instant->m_artOpenAnim.back().m_contentTint;

    // The same history runs on both boxes. The instant one is checked before any frame passes; the
    // animated one is checked after its frames have run.
    animated->PlaybackOpenOrClear(true);
    instant->PlaybackOpenOrClear(false);
    EXPECT_EQ(SpriteName(instant->m_art.get()), "open");
    EXPECT_EQ(SpriteName(instant->m_shadow.get()), "shadowOpen");
    EXPECT_TRUE(instant->m_contents->enabled());
    EXPECT_EQ(instant->m_contents->color(), lastTint);
    EXPECT_FLOAT_EQ(ContentsY(instant), 0.0f) << "the pile at its full height";
    Run(1.0f);
    EXPECT_TRUE(animated->m_open);
    EXPECT_EQ(SpriteName(animated->m_art.get()), "open");

    // Seven takes: raised on one box, snapped on the other.
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        int32_t va = 0, sa = 0, vi = 0, si = 0;
        const int32_t a = animated->PlaybackTake(va, sa);
        const int32_t b = instant->PlaybackTake(vi, si);
        ASSERT_EQ(a, b);
        ASSERT_GE(a, 0);
        const int32_t before = instant->m_contentsArtIndex;
        // Steps of 0.25 are exact in binary, so the slide gets 0, 0.25, 0.5, 0.75 and exactly 1. A
        // step that rounds could miss the end and leave the pile short of the snapped height.
        ASSERT_EQ(animated->RaiseItemStart(nullptr, nullptr, false, false, {0, 0}, 1).size(), 4u);
        for (float t = 0; t <= 1.0f; t += 0.25f) animated->RaiseItemContentsSlide(t);
        const engine::Vector2 shown = instant->PlaybackContentSnap({0.1f, 0.2f}, 1);
        EXPECT_NE(instant->m_contentsArtIndex, before) << "a snapped take changes the picture too";
        EXPECT_EQ(animated->m_contentsLevel, instant->m_contentsLevel);
        EXPECT_FLOAT_EQ(ContentsY(animated), ContentsY(instant));
        EXPECT_EQ(animated->m_contents->enabled(), instant->m_contents->enabled());
        const engine::Vector3 p = instant->transform().position();
        // The offset passed in is kept, and x moves by 0.07 for each cell by which xWidth exceeds
        // yWidth: a square box adds nothing, a difference of two adds 0.14.
        const float along = 0.1f + static_cast<float>(instant->xWidth() - instant->yWidth()) * 0.07f;
        EXPECT_NEAR(shown.x, p.x + along, 1e-5f);
        EXPECT_NEAR(shown.y, p.y + 0.2f + 1.25f, 1e-5f);
    }
    EXPECT_FALSE(instant->m_contents->enabled()) << "nothing left";

    // The call that opened the boxes now clears them, because they are open and have no slots
    // left.
    animated->PlaybackOpenOrClear(true);
    instant->PlaybackOpenOrClear(false);
    EXPECT_FALSE(instant->gameObject().activeSelf());
    EXPECT_FALSE(bedroom->GetGridUsed(F(4, 3), 1, 1)) << "the instant clear frees the footprint as well";
    // Counted before the next Run, so a puff from a later frame of the animated box does not enter
    // the number.
    EXPECT_EQ(particles->particleCount(), 0) << "no puff without animation";
    EXPECT_TRUE(animated->gameObject().activeSelf());
    Run(1.1f);
    EXPECT_FALSE(animated->gameObject().activeSelf());
    EXPECT_FALSE(bedroom->GetGridUsed(F(0, 1), 1, 1));
    for (boxScript* b : {animated, instant}) {
        EXPECT_FALSE(b->isActive());
        EXPECT_EQ(b->GetSaveData().next, -1);
    }
}

TEST_F(BoxReplay, AReplayedTakeFromAnEmptyBoxChangesNothing) {
    boxScript* box = Seven(F(2, 1));
    box->PlaybackOpenOrClear(false);
    // The slots are emptied through Use, so the replayed take meets a box that ordinary play has
    // emptied.
    TakeAll(box, 7);
    engine::LogCapture log;
    int32_t variant = 5, state = 5;
    EXPECT_EQ(box->PlaybackTake(variant, state), -1);
    EXPECT_TRUE(log.Contains("PlaybackTake : no item left in the box", engine::LogLevel::Warning));
    EXPECT_EQ(box->GetRemainingItemCount(), 0);
    // Unlike Use, which starts the fold on an open empty box, a failed replay leaves it standing.
    EXPECT_TRUE(box->isActive());
    // A clear replayed while slots remain, or on a folding box, does nothing.
    boxScript* full = Seven(F(4, 3));
    full->PlaybackOpenOrClear(false);
    full->PlaybackOpenOrClear(false);
    EXPECT_TRUE(full->isActive());
}
