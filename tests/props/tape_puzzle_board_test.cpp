// The tape deck as the stage's music player, the puzzle cube's twists and saved value, and the
// whiteboard's drawing per wall.
#include <vector>

#include "plugin_room.h"
#include "props/puzzleScript.h"
#include "props/radioToggleScript.h"
#include "props/whiteboardScript.h"
#include "state/statsScript.h"

namespace fixturetest {
namespace {

using pose = itemScript::itemState;
using events = statsTypes::specialEvents;

// At namespace scope because the watch is a plain function pointer, which can't carry a fixture
// along. It outlives each test, so SetUp empties it.
std::vector<events> g_events;
void Record(events e) { g_events.push_back(e); }

class Props : public PluginRoom {
protected:
    void SetUp() override {
        PluginRoom::SetUp();
        game->m_audioWheel = &world->CreateObject("AudioWheel")->transform();
        g_events.clear();
        statsScript::s_specialEventWatch = &Record;
    }
    void TearDown() override {
        // Unhooked before the base tears down, so nothing raised during teardown is recorded.
        statsScript::s_specialEventWatch = nullptr;
        PluginRoom::TearDown();
    }
    // Gives the deck art for two poses only: normal has two frames and no still, flipped has a
    // still and no frames. A pose such as reverse has no entry, which the validity test relies on.
    radioToggleScript* Deck(itemScript** itemOut) {
        radioToggleScript* r = NewPlugin<radioToggleScript>("itemTapeDeck", itemOut);
        r->m_activeArt = {{"", pose::normal, nullptr, {play0, play1}}, {"", pose::flipped, still, {}}};
        world->Step(0.0f);  // the item has started
        return r;
    }
    static engine::SpriteRenderer* Art(itemScript* it) { return it->m_renderers[0].get(); }
    std::shared_ptr<engine::Sprite> play0 = Sprite(), play1 = Sprite(), still = Sprite();
};

TEST_F(Props, TheTapeDeckPlaysAnimatesAndStops) {
    itemScript* it = nullptr;
    radioToggleScript* r = Deck(&it);
    // Starts off zero so that the check after the tap can tell that playing moved the deck's z
    // back to 0.
    it->transform().set_localPosition({0, 0, 0.3f});
    EXPECT_TRUE(r->canPlacedInteract());
    r->ChangeState(pose::normal);
    EXPECT_FLOAT_EQ(r->transform().localEulerAngles().y, 135.0f);
    EXPECT_TRUE(r->PlacedInteract(false));
    EXPECT_TRUE(r->m_active);
    EXPECT_EQ(game->m_musicPlayer.get(), r);
    EXPECT_NEAR(r->transform().position().z, 0.0f, 1e-6f);
    EXPECT_EQ(g_events, std::vector<events>{events::tapeDeck});
    EXPECT_EQ(Art(it)->sprite(), play0);
    // Ten frames a second, wrapping.
    engine::Time::deltaTime = 0.05f;
    // Update is called directly with a hand-set deltaTime. Three calls make 0.15 s, past the first
    // 0.1 s frame, so play1 shows. Two more make 0.25 s, past the second, which wraps to play0.
    // Both totals fall between frame changes, so rounding can't tip the result.
    for (int i = 0; i < 3; ++i) r->Update();
    EXPECT_EQ(Art(it)->sprite(), play1);
    for (int i = 0; i < 2; ++i) r->Update();
    EXPECT_EQ(Art(it)->sprite(), play0);
    // A pose with a still shows it and stops animating.
    r->ChangeState(pose::flipped);
    EXPECT_FLOAT_EQ(r->transform().localEulerAngles().y, 225.0f);  // -135
    EXPECT_EQ(Art(it)->sprite(), still);
    EXPECT_FALSE(r->m_animating);
    // The second tap stops it: normal art back.
    EXPECT_TRUE(r->PlacedInteract(false));
    EXPECT_FALSE(r->m_active);
    EXPECT_EQ(game->m_musicPlayer.get(), nullptr);
    EXPECT_EQ(Art(it)->sprite(), base);
}

// The game holds one music player at a time: starting the second deck switches the first off and
// restores its normal art without a tap on it.
TEST_F(Props, ASecondRadioStopsTheFirst) {
    itemScript *a = nullptr, *b = nullptr;
    radioToggleScript* first = Deck(&a);
    radioToggleScript* second = Deck(&b);
    first->PlacedInteract(false);
    second->PlacedInteract(false);
    EXPECT_FALSE(first->m_active);
    EXPECT_EQ(Art(a)->sprite(), base);
    EXPECT_TRUE(second->m_active);
    EXPECT_EQ(game->m_musicPlayer.get(), second);
}

TEST_F(Props, ARadioThatPlaysOnlyWhereValidRefusesAndStopsElsewhere) {
    itemScript* it = nullptr;
    radioToggleScript* r = Deck(&it);
    r->m_playWhenValidOnly = true;
    r->ChangeValidity(false);
    // A refused tap must leave no trace: the deck stays off and no event is recorded.
    EXPECT_FALSE(r->PlacedInteract(false));
    EXPECT_FALSE(r->m_active);
    EXPECT_TRUE(g_events.empty());
    r->ChangeValidity(true);
    EXPECT_TRUE(r->PlacedInteract(false));
    // Losing validity stops a deck that is already playing, with no second tap.
    r->ChangeValidity(false);
    EXPECT_FALSE(r->m_active);
    EXPECT_EQ(Art(it)->sprite(), base);
    // Without art for the pose it still plays and keeps its art.
    r->ChangeValidity(true);
    r->ChangeState(pose::reverse);
    EXPECT_FLOAT_EQ(r->transform().localEulerAngles().y, 315.0f);  // -45
    EXPECT_TRUE(r->PlacedInteract(false));
    EXPECT_EQ(Art(it)->sprite(), base);
}

TEST_F(Props, ThePuzzleCubeTwistsToItsLastFrameAndBack) {
    itemScript* it = nullptr;
    puzzleScript* p = NewPlugin<puzzleScript>("itemPuzzleCube", &it);
    for (int i = 0; i < 6; ++i) p->m_frames.push_back(Sprite());
    std::vector<int32_t> saved;
    // Ten twists are one full round of six frames: five up to frame 5 and five back down to frame
    // 0.
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(p->HoverInteract());
        EXPECT_EQ(Art(it)->sprite(), p->m_frames[static_cast<size_t>(p->m_frameCurrent)]);
        // The saved value holds frame and direction together. Going up it is the frame itself;
        // going down it is 11 minus the frame, so frame 5 saves as 6 and frame 1 as 10. The
        // direction turns on reaching an end, before the value is read, which is why frame 5 never
        // saves as 5 nor frame 0 as 11.
        saved.push_back(p->GetAttachmentValues()[0]);
    }
    // Frames 1..5 then 4..0: the last frame saves as 6 and frame 0 as 0; 5 and 11 never occur.
    EXPECT_EQ(saved, (std::vector<int32_t>{1, 2, 3, 4, 6, 7, 8, 9, 10, 0}));
    // Ten twists record the event once, not once per twist.
    EXPECT_EQ(g_events, std::vector<events>{events::puzzleCube});
}

TEST_F(Props, APuzzleValueRestoresItsFrameAndDirection) {
    struct Case {
        int32_t value, frame;
        bool forwards;
    };
    // n = 6; 5 and 11 would show a frame the next twist steps past, -1 and 12 one outside the cube.
    const Case cases[] = {{0, 0, true},  {4, 4, true},  {6, 5, false}, {10, 1, false}, {5, 0, true},
                          {11, 0, true}, {-1, 0, true}, {12, 0, true}, {99, 0, true}};
    // Each value is restored on a fresh cube, so no frame or direction carries over. For example,
    // 10 is above 5, so it means downwards at frame 11 - 10 = 1, while 12 is out of range and
    // falls back to frame 0 going up.
    for (const Case& c : cases) {
        itemScript* it = nullptr;
        puzzleScript* p = NewPlugin<puzzleScript>("itemPuzzleCube", &it);
        for (int i = 0; i < 6; ++i) p->m_frames.push_back(Sprite());
        p->SetAttachmentValues({c.value});
        EXPECT_EQ(p->m_frameCurrent, c.frame) << c.value;
        EXPECT_EQ(p->m_increasing, c.forwards) << c.value;
        EXPECT_EQ(Art(it)->sprite(), p->m_frames[static_cast<size_t>(c.frame)]) << c.value;
        EXPECT_TRUE(p->HoverInteract()) << "the next twist stays on the cube";
        EXPECT_GE(p->m_frameCurrent, 0);
        EXPECT_LE(p->m_frameCurrent, 5);
    }
    // A cube with one frame does nothing.
    puzzleScript* broken = NewPlugin<puzzleScript>("itemPuzzleCube");
    // With a single frame there is nothing to twist to, so the twist is refused and a saved 1,
    // which would index past the list, leaves frame 0.
    broken->m_frames.push_back(Sprite());
    EXPECT_FALSE(broken->HoverInteract());
    broken->SetAttachmentValues({1});
    EXPECT_EQ(broken->m_frameCurrent, 0);
}

class Whiteboard : public Props {
protected:
    // Builds a board with a clean variant 0 and a drawn variant 1, and one drawing set for stage
    // 0. The l frames belong to the unflipped wall and the r frames to the flipped one, and
    // erasing runs the same frames in reverse. Each call points the fixture's item at the new
    // board, so a pose set earlier has to be set again.
    whiteboardScript* Board() {
        whiteboardScript* w = NewPlugin<whiteboardScript>("itemWhiteboard", &it);
        it->m_variants.resize(2);
        it->m_variants[0].name = "Clean";
        it->m_variants[0].wall = it->m_variants[0].wallFlipped = clean;
        it->m_variants[1].name = "Drawn";
        it->m_variants[1].wall = it->m_variants[1].wallFlipped = drawn;
        whiteboardScript::drawings d;
        d.stage = 0;
        d.draw = {l0, l1};
        d.drawFlipped = {r0, r1};
        d.erase = {l1, l0};
        d.eraseFlipped = {r1, r0};
        w->m_drawings = {d};
        // The item sets itself up on its first pose change; the test's one renderer stays its art.
        engine::SpriteRenderer* art = it->m_renderers[0].get();
        it->SetVariant(0);
        it->m_renderers = {art};
        return w;
    }
    itemScript* it = nullptr;
    std::shared_ptr<engine::Sprite> clean = Sprite(), drawn = Sprite(), l0 = Sprite(), l1 = Sprite(), r0 = Sprite(),
                                    r1 = Sprite();
};

TEST_F(Whiteboard, ItDrawsAndWipesWithTheFramesOfItsWall) {
    struct Case {
        pose wall;
        std::shared_ptr<engine::Sprite> first, second;
    };
    // The left wall must take the plain frames and the right wall the flipped ones. Each wall gets
    // its own board, starting clean.
    for (const Case& c : {Case{pose::wallLeft, l0, l1}, Case{pose::wallRight, r0, r1}}) {
        whiteboardScript* w = Board();
        it->m_state = c.wall;
        EXPECT_TRUE(w->canPlacedInteract());
        EXPECT_TRUE(w->PlacedInteract(false));
        // The variant changes on the tap itself, while the renderer still shows the drawing
        // frames; the drawn art appears only once they have run out.
        EXPECT_EQ(it->GetVariant(), 1);
        EXPECT_EQ(Art(it)->sprite(), c.first);
        world->Step(0.1f);
        EXPECT_EQ(Art(it)->sprite(), c.first);
        world->Step(0.1f);  // past 0.15 s
        EXPECT_EQ(Art(it)->sprite(), c.second);
        // Two frames of 0.15 s end at 0.3 s. The fourth step brings the total to 0.4 s, clear of
        // that boundary.
        world->Step(0.1f);
        world->Step(0.1f);
        EXPECT_EQ(w->m_anim, whiteboardScript::animMode::none);
        EXPECT_EQ(Art(it)->sprite(), drawn);
        // An instant tap wipes it without frames.
        EXPECT_TRUE(w->PlacedInteract(true));
        EXPECT_EQ(it->GetVariant(), 0);
        EXPECT_EQ(Art(it)->sprite(), clean);
        EXPECT_EQ(w->m_anim, whiteboardScript::animMode::none);
    }
}

TEST_F(Whiteboard, ItRefusesOnTheFloorOnOtherStagesAndWithBrokenSets) {
    whiteboardScript* w = Board();
    it->m_state = pose::normal;
    EXPECT_FALSE(w->canPlacedInteract());
    EXPECT_FALSE(w->PlacedInteract(false));
    // The board's only drawing set is for stage 0, so on stage 3 none matches and the tap is
    // refused even on a wall.
    game->m_currentStage = 3;
    whiteboardScript* other = Board();
    it->m_state = pose::wallLeft;
    EXPECT_FALSE(other->PlacedInteract(false));
    EXPECT_EQ(it->GetVariant(), 0);
    game->m_currentStage = 0;
    whiteboardScript* broken = Board();
    // The board has only variants 0 and 1, so 7 names one that doesn't exist. Wall and stage are
    // both right here, which leaves the variant as the only reason to refuse.
    broken->m_drawings[0].variantDraw = 7;
    it->m_state = pose::wallLeft;
    EXPECT_FALSE(broken->PlacedInteract(false));
    // The refusal comes before any change, so the board keeps its clean variant.
    EXPECT_EQ(it->GetVariant(), 0);
}

}  // namespace
}  // namespace fixturetest
