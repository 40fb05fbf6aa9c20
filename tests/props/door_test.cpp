// Hinged doors over the two-node cupboard of the door room: uses, blockers, bounce, cap, node sets,
// direct state and replay, slices and depths.
#include <algorithm>
#include <cmath>

#include "door_fixture.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"

namespace doortest {
namespace {

using engine::LogCapture;
using engine::LogLevel;

// The door room runs six nodes to a row, so N(3, 1) is node 9 and N(2, 1) is node 8. The node
// lists are compared as vectors, which makes their order part of what registration has to produce.
// Frame 0, the closed frame, covers no node.
TEST_F(DoorRoom, RegistrationMatchesFramesSlicesOutlinesAndNodeSets) {
    EXPECT_EQ(a->usableIndex(), 0);
    EXPECT_EQ(b->usableIndex(), 1);
    ASSERT_EQ(a->frameCount(), 4);
    const std::vector<std::vector<int32_t>> nodes = {{}, {N(3, 0)}, {N(3, 1), N(2, 1), N(3, 2)}, {N(2, 0), N(1, 0)}};
    const float depths[] = {0, 0, 0.5f, 0.5f};  // frames from half the swing on get the boost
    for (size_t f = 0; f < 4; ++f) {
        EXPECT_EQ(a->m_frames[f].m_nodeIndexes, nodes[f]) << f;
        EXPECT_FLOAT_EQ(a->m_frames[f].depth(), depths[f]) << f;
    }
    // Two columns at most: the door's renderer and two disabled slices on the split material.
    ASSERT_EQ(a->m_renderers.size(), 3u);
    EXPECT_EQ(a->m_renderers[0].get(), a->GetComponent<engine::SpriteRenderer>());
    EXPECT_EQ(a->m_renderers[1]->gameObject().name, "DoorAslice1");
    EXPECT_EQ(a->m_renderers[2]->gameObject().name, "DoorAslice2");
    EXPECT_FALSE(a->m_renderers[1]->enabled());
    for (const auto& r : a->m_renderers) EXPECT_EQ(r->sharedMaterial(), game->m_materials[1]);
    EXPECT_EQ(a->currentFrame(), 0);

    // The room loads with DoorA shut, so the collider's current outline must equal the stored
    // closed one. The open outline is physics shape 0 of the last frame's sprite. It is checked
    // for being non-empty first, because two empty outlines would compare equal and prove nothing.
    EXPECT_EQ(a->m_pointsClosed, Outline(a));
    std::vector<engine::Vector2> lastOutline;
    a->m_frames.back().m_frame->GetPhysicsShape(0, lastOutline);
    EXPECT_FALSE(lastOutline.empty());
    EXPECT_EQ(a->m_pointsOpen, lastOutline);

    EXPECT_EQ(a->m_nodes, (std::vector<int32_t>{kCupboard[0], kCupboard[1]}));
    EXPECT_EQ(a->m_nodesOpen, std::vector<int32_t>{kOpenArea});
    // A shut door makes the nodes behind it unusable and leaves the area it would swing over
    // usable. Opening swaps the two sets.
    EXPECT_FALSE(Active(kCupboard[0]));
    EXPECT_FALSE(Active(kCupboard[1]));
    EXPECT_TRUE(Active(kOpenArea));
}

// One use of DoorA from a rest state, with items standing in the room.
struct UseCase {
    const char* name;
    bool startOpen;
    bool blockerOpen;                                // DoorB open before the use
    std::vector<std::pair<int32_t, int32_t>> items;  // node, size
    // What Use returns: the door's own index, 0 for DoorA, when it moves, or -1 when it is
    // blocked.
    int32_t result;
    // Indexes that Use appends for the doors that moved, in order. A blocking door that shuts out
    // of the way comes first, giving {1, 0}, and a refused use appends nothing.
    std::vector<int32_t> list;
    int32_t bounceFrame;  // -1: no bounce
    // Share of the swing covered before turning back. Opening into frame 2 of 4 gives 2 / 4 = 0.5.
    // Closing starts from the other end, so being stopped at frame 1 gives 0.25 and at frame 2,
    // the first one tested, gives 0.
    float bounceFraction;
    int32_t capAfterUse;  // clearance of the nodes under the open door right after the use
};

TEST_F(DoorRoom, UsesMoveOrBounceAndCapAsTheRoomAllows) {
    // A size 2 item blocks DoorA at each frame that is tested, while size 1 fits under the sweep.
    // A clearance of 99 means uncapped and 1 means capped by the open door. The cap follows the
    // move as soon as it is accepted, so a refused use leaves the value of the rest state.
    const UseCase cases[] = {
        {"free open", false, false, {}, 0, {0}, -1, 0, 1},
        {"free close", true, false, {}, 0, {0}, -1, 0, 99},
        {"an item no taller than the sweep's lower edge", false, false, {{N(3, 0), 1}}, 0, {0}, -1, 0, 1},
        {"opening blocked at frame 1", false, false, {{N(3, 0), 2}}, -1, {}, 1, 0.25f, 99},
        {"opening blocked at frame 2", false, false, {{N(3, 2), 2}}, -1, {}, 2, 0.5f, 99},
        {"opening blocked at the last frame", false, false, {{N(1, 0), 2}}, -1, {}, 3, 0.75f, 99},
        {"closing blocked at frame 1", true, false, {{N(3, 0), 2}}, -1, {}, 1, 0.25f, 1},
        {"closing blocked at frame n - 2 reaches nowhere", true, false, {{N(2, 1), 2}}, -1, {}, 2, 0, 1},
        {"closing does not test the open frame", true, false, {{N(1, 0), 2}}, 0, {0}, -1, 0, 99},
        {"a blocking door that shuts first", false, true, {}, 0, {1, 0}, -1, 0, 1},
        {"a blocking door that cannot shut", false, true, {{N(0, 2), 2}}, -1, {}, 1, 0.25f, 99},
    };
    for (const UseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh world by calling the fixture's own SetUp and TearDown, so items,
        // caps and door states cannot carry over. The extra TearDown that the framework runs after
        // the last case just resets an already empty pointer.
        SetUp();
        // Rest states are set directly instead of by a use, so the moving and bouncing checks
        // below see what this one Use started.
        a->SetSaveData(c.startOpen);
        b->SetSaveData(c.blockerOpen);
        for (auto [node, size] : c.items) Put(node, size);
        std::vector<int32_t> list;
        EXPECT_EQ(a->Use(list), c.result);
        EXPECT_EQ(list, c.list);
        EXPECT_EQ(a->bouncing(), c.bounceFrame != -1);
        EXPECT_EQ(a->moving(), c.bounceFrame == -1);
        if (c.bounceFrame != -1) {
            EXPECT_EQ(a->m_bounceFrame, c.bounceFrame);
            EXPECT_FLOAT_EQ(a->m_bounceFraction, c.bounceFraction);
            // Records the direction that was attempted, not the state the door is in: true when a
            // shut door tried to open.
            EXPECT_EQ(a->m_bounceOpen, !c.startOpen);
        }
        // N(2, 0) and N(1, 0) are the nodes of the last frame, the ones lying under the open door.
        // They are read before any step, so this shows the cap changing at the start of the move
        // and not at its end.
        EXPECT_EQ(Clearance(N(2, 0)), c.capAfterUse);
        EXPECT_EQ(Clearance(N(1, 0)), c.capAfterUse);
        if (c.blockerOpen) {
            // A blocker that shut is on its way; one that could not bounced as well.
            EXPECT_EQ(b->moving(), c.result != -1);
            EXPECT_EQ(b->bouncing(), c.result == -1);
        }

        Settle();
        // A move ends in the opposite state, while a bounce falls back to where it started.
        const bool endOpen = c.bounceFrame == -1 ? !c.startOpen : c.startOpen;
        EXPECT_EQ(a->isOpen(), endOpen);
        EXPECT_EQ(a->currentFrame(), endOpen ? 3 : 0);
        EXPECT_FALSE(a->moving() || a->bouncing());
        EXPECT_EQ(Active(kCupboard[0]), endOpen);
        EXPECT_EQ(Active(kOpenArea), !endOpen);
        TearDown();
    }
}

TEST_F(DoorRoom, ABounceReachesItsShareOfTheSwingAndComesBack) {
    Put(N(3, 2), 2);  // opening blocked at frame 2 of 4
    std::vector<int32_t> list;
    ASSERT_EQ(a->Use(list), -1);
    int32_t furthest = 0;
    // Steps of 0.01 s, half of what Settle uses, sample the door more finely so that the furthest
    // frame is not stepped over. The limit of 40 steps ends the loop even if the bounce never
    // does.
    for (int i = 0; i < 40 && a->bouncing(); ++i) {
        world->Step(0.01f);
        furthest = std::max(furthest, a->currentFrame());
    }
    EXPECT_EQ(furthest, 2);  // ceiling of 3 frames x 1/2
    EXPECT_EQ(a->currentFrame(), 0);
    // A finished bounce accepts the next use.
    EXPECT_EQ(a->Use(list), -1);
    // A result of -1 alone would not show that the door reacted, since a door that cannot move at
    // all returns it too. The running bounce does.
    EXPECT_TRUE(a->bouncing());
}

TEST_F(DoorRoom, TheImpactKnocksEachTallItemOfTheBlockedFrameOnce) {
    a->SetSaveData(true);
    itemScript* wide = Put(N(2, 1), 2, 2);  // over (2, 1) and (3, 1), both in frame 2
    itemScript* other = Put(N(3, 2), 3);
    itemScript* low = Put(N(3, 0), 1);    // frame 1 only, and too low to be hit
    itemScript* under = Put(N(1, 0), 2);  // under the open door, not in the blocked frame
    std::vector<int32_t> list;
    // Closing tests frame 2 first, and both wide and other stand in it. The bounce has a share of
    // 0 there, so the door goes nowhere, yet the impact must still reach the items.
    ASSERT_EQ(a->Use(list), -1);
    ASSERT_EQ(a->m_bounceFrame, 2);
    int knocks = 0;
    for (int i = 0; i < 60 && a->bouncing(); ++i) {
        world->Step(0.01f);
        knocks += static_cast<int>(game->m_itemBounce.size());
        // The stage controller lets bounces die away; here each frame's knocks are counted and cleared.
        game->m_itemBounce.clear();
        for (itemScript* it : {wide, other, low, under}) {
            // A value of 1 marks an item as just knocked. It is set back to 0 after each step so
            // that the next step is judged on its own knocks.
            if (it->m_bounceValue == 1) {
                EXPECT_TRUE(it == wide || it == other);
            }
            it->m_bounceValue = 0;
        }
    }
    // One knock for wide and one for other. Counting per node instead of per item would give 3,
    // because wide stands on two nodes of the blocked frame.
    EXPECT_EQ(knocks, 2);
}

TEST_F(DoorRoom, ItemsBehindAndUnderTheDoorFollowItsNodeSets) {
    itemScript* inside = Put(kCupboard[0], 1);
    itemScript* outside = Put(kOpenArea, 1);
    // The door is already shut, but Put just lists the items and marks the grid. Restoring the
    // same state again is what brings the new items in line with the node sets.
    a->SetSaveData(false);
    EXPECT_FALSE(inside->m_environmentEnabled);
    EXPECT_TRUE(outside->m_environmentEnabled);

    std::vector<int32_t> list;
    ASSERT_EQ(a->Use(list), 0);
    // Switched when the move starts, before the door has swung.
    EXPECT_TRUE(inside->m_environmentEnabled);
    EXPECT_FALSE(outside->m_environmentEnabled);
    Settle();
    ASSERT_EQ(a->Use(list), 0);
    // Closing switches the items at its start as well: the one behind the door is disabled while
    // the door is still on its way.
    EXPECT_FALSE(inside->m_environmentEnabled);
    EXPECT_TRUE(outside->m_environmentEnabled);
}

// What a door's end state leaves in the room.
struct RoomState {
    // Usability and clearance are recorded for every node of the floor, so a change outside the
    // door's own node sets also makes two snapshots differ.
    std::vector<bool> active;
    std::vector<int32_t> clearance;
    std::vector<engine::Vector2> outline;
    bool insideShown, outsideShown, extraShown, open;
    int32_t frame;
    bool operator==(const RoomState&) const = default;
};

TEST_F(DoorRoom, RestoreReplayAndUseLeaveTheSameRoom) {
    enum class Way { restore, jump, watched, use };
    // The restore has to stay first in this list: its snapshot becomes the reference that the
    // other three ways are compared with.
    const std::pair<Way, const char*> ways[] = {{Way::restore, "SetSaveData"},
                                                {Way::jump, "PlaybackUse without animation"},
                                                {Way::watched, "PlaybackUse with animation"},
                                                {Way::use, "Use"}};
    for (bool open : {true, false}) {
        RoomState expected;
        for (auto [way, name] : ways) {
            SCOPED_TRACE(std::string(name) + (open ? " to open" : " to closed"));
            SetUp();
            itemScript* inside = Put(kCupboard[1], 1);
            itemScript* outside = Put(kOpenArea, 1);
            // Starting from the opposite state forces each way to make the change itself. Use and
            // PlaybackUse are given no target state and simply flip the door, so they depend on
            // this start too.
            a->SetSaveData(!open);
            std::vector<int32_t> list;
            switch (way) {
                case Way::restore: a->SetSaveData(open); break;
                case Way::jump: EXPECT_TRUE(a->PlaybackUse(0, false)); break;
                case Way::watched:
                    EXPECT_TRUE(a->PlaybackUse(0, true));
                    EXPECT_TRUE(a->moving());
                    break;
                case Way::use: EXPECT_EQ(a->Use(list), 0); break;
            }
            Settle();
            RoomState s;
            for (int32_t i = 0; i < zone->nodeCount(); ++i) {
                s.active.push_back(Active(i));
                s.clearance.push_back(Clearance(i));
            }
            s.outline = Outline(a);
            s.insideShown = inside->m_environmentEnabled;
            s.outsideShown = outside->m_environmentEnabled;
            s.extraShown = a->m_additional->gameObject().activeSelf();
            s.open = a->isOpen();
            s.frame = a->currentFrame();
            // The reference is checked against explicit values before it is stored. Otherwise all
            // four ways could agree on the same wrong room.
            if (way == Way::restore) {
                EXPECT_EQ(s.open, open);
                EXPECT_EQ(s.insideShown, open);
                EXPECT_EQ(s.extraShown, open);
                EXPECT_EQ(s.outline, open ? a->m_pointsOpen : a->m_pointsClosed);
                expected = s;
            } else {
                EXPECT_TRUE(s == expected);
            }
            TearDown();
        }
    }
}

TEST_F(DoorRoom, ReplaysOfAnotherIndexAreNotThisDoors) {
    EXPECT_FALSE(a->PlaybackUse(1, false));
    EXPECT_FALSE(a->PlaybackUse(1, true));
    EXPECT_FALSE(a->isOpen());
    EXPECT_FALSE(a->moving());
    EXPECT_TRUE(b->PlaybackUse(1, false));
    EXPECT_TRUE(b->isOpen());
    // Offered through the room, as a replay does: the door takes its own index, and the replay goes
    // on without waiting (only drawers make it wait).
    EXPECT_FALSE(zone->PlaybackUseStage(0, false));
    EXPECT_TRUE(a->isOpen());
    EXPECT_TRUE(b->isOpen()) << "the other door keeps its state";
    // This second replay flips the open door back, this time as a swing. PlaybackMoving stays
    // false although DoorA is moving, so a replay does not wait for it.
    EXPECT_FALSE(zone->PlaybackUseStage(0, true));
    EXPECT_TRUE(a->moving());
    EXPECT_FALSE(zone->PlaybackMoving());
    EXPECT_FALSE(zone->PlaybackUseStage(7, false)) << "no fixture has that index";
}

TEST_F(DoorRoom, TryCloseAndRefreshGridSize) {
    std::vector<int32_t> list;
    EXPECT_TRUE(a->TryClose(list));  // already shut: nothing to do
    EXPECT_TRUE(list.empty());

    a->SetSaveData(true);
    // N(1, 0) lies under the open door and was capped to 1. The value 50 stands for another
    // fixture overwriting that cap, and RefreshGridSize must bring the 1 back.
    zone->SetGridSize(std::vector<int32_t>{N(1, 0)}, 50);  // a drawer stack rewrote a capped node
    a->RefreshGridSize();
    EXPECT_EQ(Clearance(N(1, 0)), 1);

    itemScript* blocking = Put(N(3, 0), 2);
    EXPECT_FALSE(a->TryClose(list));
    Settle();
    // Put marked the node through SetGrid and listed the item separately, so both are undone here
    // before the door can close.
    zone->SetGrid(N(3, 0), 1, 1, false, 0);
    zone->RemoveItem(blocking);
    EXPECT_TRUE(a->TryClose(list));
    // The list is the one passed to the failed TryClose above, so finding exactly {0} also shows
    // that the failed attempt appended nothing.
    EXPECT_EQ(list, std::vector<int32_t>{0});
    Settle();
    zone->SetGridSize(std::vector<int32_t>{N(1, 0)}, 50);
    a->RefreshGridSize();  // shut: the cap is not put back
    EXPECT_EQ(Clearance(N(1, 0)), 50);
}

TEST_F(DoorRoom, AFrameSitsAtThePreviousFramesDepthAndSlicesAtTheirColumns) {
    // Own depths 0, 0, 0.5, 0.5: shown at those of the frame before.
    const float expected[] = {0, 0, 0, 0.5f};
    for (int32_t f = 0; f < 4; ++f) {
        a->SetFrame(f);
        EXPECT_FLOAT_EQ(a->transform().localPosition().z, expected[f]) << f;
        EXPECT_FLOAT_EQ(a->transform().localPosition().y, 0.95f) << f;
    }
    a->SetFrame(2);
    // Frame 2 covers (3, 1), (2, 1) and (3, 2). The last two share a screen column, where the
    // lower (2, 1) is kept, leaving two columns at different heights and so one split.
    const auto& splits = a->m_frames[2].m_splits;
    ASSERT_EQ(splits.size(), 1u);
    engine::SpriteRenderer* own = a->m_renderers[0].get();
    engine::SpriteRenderer* slice = a->m_renderers[1].get();
    EXPECT_TRUE(own->enabled());
    EXPECT_TRUE(slice->enabled());
    EXPECT_FALSE(a->m_renderers[2]->enabled());
    EXPECT_EQ(slice->sprite(), a->m_frames[2].m_frame);
    // The two renderers draw the same sprite through adjoining windows that meet at the split, so
    // the picture has neither gap nor overlap. The -10 and 10 serve as open outer ends.
    EXPECT_FLOAT_EQ(own->propertyBlock().GetFloat("_SplitStart"), -10);
    EXPECT_FLOAT_EQ(own->propertyBlock().GetFloat("_SplitEnd"), splits[0].x);
    EXPECT_FLOAT_EQ(slice->propertyBlock().GetFloat("_SplitStart"), splits[0].x);
    EXPECT_FLOAT_EQ(slice->propertyBlock().GetFloat("_SplitEnd"), 10);
    // The door hangs under a holder at y 0.25: the slice takes the base's world y, not its local one.
    const engine::Vector3 p = slice->transform().position();
    EXPECT_FLOAT_EQ(p.x, a->transform().position().x);
    // The local y of 0.95 plus the holder's 0.25 gives 1.2.
    EXPECT_FLOAT_EQ(p.y, 1.2f);
    EXPECT_FLOAT_EQ(p.z, splits[0].y + 0.01f);
    a->SetFrame(0);
    EXPECT_FALSE(slice->enabled());  // the closed frame is never sliced
}

TEST_F(DoorRoom, TheMaskFollowsOpenFrames) {
    engine::SpriteMask* mask = a->m_mask.get();
    ASSERT_NE(mask, nullptr);
    for (bool openOnly : {false, true}) {
        // The flag is changed on a registered door and takes effect at the next SetFrame. With it
        // set, frames 1 and 2 lose the mask and just the last frame keeps it.
        a->m_maskOpenOnly = openOnly;
        for (int32_t f = 0; f < 4; ++f) {
            a->SetFrame(f);
            const bool shows = f != 0 && (!openOnly || f == 3);
            EXPECT_EQ(mask->sprite(), shows ? a->m_frames[static_cast<size_t>(f)].m_frame : nullptr)
                << openOnly << " " << f;
        }
    }
}

TEST_F(DoorRoom, FramesOutsideTheSwingAreRefusedOrHeldOnIt) {
    LogCapture log;
    // Frame 2 is neither end of the swing, so a bad index that was clamped to 0 or 3 instead of
    // refused would show up below.
    a->SetFrame(2);
    for (int32_t f : {-1, 4}) {
        a->SetFrame(f);
        EXPECT_TRUE(log.Contains("Kitchen | DoorA | wants frame " + std::to_string(f) + " but array is only 4",
                                 LogLevel::Warning));
        EXPECT_EQ(a->currentFrame(), 2);
    }
    // A curve from data past either end keeps the swing on its frames.
    for (float value : {-1.0f, 2.0f}) {
        SCOPED_TRACE(value);
        log.Clear();
        a->SetSaveData(false);
        a->m_motion = engine::AnimationCurve::Constant(0, 1, value);
        std::vector<int32_t> list;
        ASSERT_EQ(a->Use(list), 0);
        Settle();
        // The resting frame follows the curve even at the end of the move: a constant -1 holds the
        // opened door on frame 0, and 2 holds it on frame 3. No warning is logged because the
        // value is limited before SetFrame sees it.
        EXPECT_EQ(a->currentFrame(), value < 0 ? 0 : 3);
        EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    }
}

// Splits of one frame over nodes of the door room, from an x position of 2.
struct SplitCase {
    const char* name;
    std::vector<std::pair<int32_t, int32_t>> cells;  // (i, j); (9, 9) lies off the grid
    // Return value of calculateSplits. Neighbouring columns at one height count once, so with any
    // valid node it is one more than the number of splits, and without nodes it is 0.
    int32_t columns;
    std::vector<std::pair<int32_t, bool>> splits;  // column node of each split, whether the next rises
};

TEST_F(DoorRoom, SplitsKeepTheLowestNodeOfEachColumnAndOneSlicePerHeightChange) {
    // Builds a position near node (i, j), nudged by 0.01 and 0.005 so that matching has to
    // tolerate an offset. Nodes with equal i - j share a column and i + j sets the height: (3, 1)
    // gives (2.29, 1.285), while (2, 1) is one column to the left and lower.
    auto at = [](int32_t i, int32_t j) {
        const int32_t x = 200 + 14 * i - 14 * j, y = 100 + 7 * i + 7 * j;
        return engine::Vector2{static_cast<float>(x + 1) * 0.01f, (static_cast<float>(y) + 0.5f) * 0.01f};
    };
    const SplitCase cases[] = {
        {"no nodes", {}, 0, {}},
        {"one node", {{3, 0}}, 1, {}},
        {"rising to the right", {{3, 1}, {2, 1}}, 2, {{N(2, 1), true}}},
        {"falling to the right", {{2, 0}, {2, 1}}, 2, {{N(2, 1), false}}},
        {"a column keeps its lowest node", {{3, 2}, {2, 1}, {3, 1}}, 2, {{N(2, 1), true}}},
        {"neighbours at one height are one slice", {{1, 1}, {2, 0}}, 1, {}},
        {"a position off the grid is left out", {{2, 1}, {9, 9}}, 1, {}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        doorScript::doorFrame frame;
        for (auto [i, j] : c.cells) frame.m_nodePositions.push_back(at(i, j));
        // Positions must be matched to node indexes before the splits are calculated. This is also
        // where (9, 9) drops out.
        frame.matchIndexes(zone, 0);
        EXPECT_EQ(frame.calculateSplits(zone, 2.0f), c.columns);
        ASSERT_EQ(frame.m_splits.size(), c.splits.size());
        for (size_t s = 0; s < c.splits.size(); ++s) {
            auto [node, rises] = c.splits[s];
            // Split positions are relative to the door's x, here 2. When the next column rises,
            // the cut moves one column width, 0.14, to the right of the node; when it falls, the
            // cut stays at the node's own x.
            const float x = zone->GetGrid(node).x - 2.0f + (rises ? 0.14f : 0.0f);
            EXPECT_FLOAT_EQ(frame.m_splits[s].x, x);
            EXPECT_FLOAT_EQ(frame.m_splits[s].y, zone->GetGridDepth(node) - 0.045f);
        }
    }
}

// Doors made in code, with frames built from their sprites.
TEST_F(DoorRoom, DoorsFromSpritesWithBadSpeedsOrOneFrame) {
    auto sprite = engine::LoadSprite("grid2/itemArt.png#main");
    ASSERT_NE(sprite, nullptr);
    // Speeds of 0 and below are replaced by 5 with a warning, while a valid 5 is kept silently.
    // The last case has a single frame, so its first and last frames are the same.
    struct Case {
        float speed;
        size_t frames;
        bool warns;
    } cases[] = {{0, 2, true}, {-3, 2, true}, {5, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        LogCapture log;
        engine::Object* o = world->CreateObject("DoorC", &zone->transform());
        o->AddComponent<engine::SpriteRenderer>();
        auto* d = o->AddComponent<doorScript>();
        d->m_doorSpeed = c.speed;
        // The sprites must be assigned before Register, which builds m_frames from them. No shadow
        // sprites are given, so the shadow of the frame stays null.
        d->m_animFrames.assign(c.frames, sprite);
        d->Register(zone, 7);
        EXPECT_EQ(log.Contains("DoorC | m_doorSpeed", LogLevel::Warning), c.warns);
        EXPECT_FLOAT_EQ(d->m_doorSpeed, 5);
        ASSERT_EQ(d->frameCount(), static_cast<int32_t>(c.frames));
        EXPECT_EQ(d->m_frames[0].m_frame, sprite);
        EXPECT_EQ(d->m_frames[0].m_frameShadow, nullptr);
        std::vector<int32_t> list;
        for (bool open : {true, false}) {
            ASSERT_EQ(d->Use(list), 7);
            // Settle watches DoorA and DoorB, so this door needs a loop of its own.
            for (int i = 0; i < 40 && d->moving(); ++i) world->Step(0.02f);
            EXPECT_FALSE(d->moving());
            EXPECT_EQ(d->isOpen(), open);
            // With one frame this is 1 - 1 = 0 for the open door too. The state still flips and
            // the move still has to finish, even though the picture never changes.
            EXPECT_EQ(d->currentFrame(), open ? static_cast<int32_t>(c.frames) - 1 : 0);
        }
    }
}

TEST_F(DoorRoom, ARestoreOfADoorWithoutFramesChangesNothing) {
    LogCapture log;
    engine::Object* o = world->CreateObject("Bare", &zone->transform());
    auto* d = o->AddComponent<doorScript>();
    d->Register(zone, 9);
    // With no frames there is nothing to show for an open door, so the restore logs a warning and
    // leaves the door shut. A later Use is refused with -1 instead of returning index 9.
    d->SetSaveData(true);
    EXPECT_TRUE(log.Contains("Kitchen | Bare | m_frame array length 0", LogLevel::Warning));
    EXPECT_FALSE(d->isOpen());
    std::vector<int32_t> list;
    EXPECT_EQ(d->Use(list), -1);
}

}  // namespace
}  // namespace doortest
