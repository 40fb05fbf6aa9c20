// The dresser of the fixture room: registration, uses over the floor in front, insides and items,
// doors in front and under, what sliding and folding doors ask of the stack, save, restore and replay.
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "fixture_room.h"

namespace fixturetest {
namespace {

using engine::Vector3;

// Floor area in front of the dresser (2 by 2 from node (2, 1)).
const int32_t kArea[] = {2 * 1 + 6 * 1, 3 + 6 * 1, 2 + 6 * 2, 3 + 6 * 2};

TEST_F(FixtureRoom, RegistrationNumbersDrawersAndPutsTheirInsidesAtTheFullyOutPlace) {
    for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(d[k]->usableIndex(), k);
    EXPECT_EQ(front->usableIndex(), 3);
    EXPECT_EQ(under->usableIndex(), 4);

    // Inside nodes follow the floor, one per drawer, hidden, at 15 levels per drawer height.
    const int32_t heights[] = {15, 100 + 30, 45};
    for (int32_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const int32_t node = Inside(k);
        ASSERT_GE(node, kFloorNodes);
        const auto& n = zone->m_nodes[static_cast<size_t>(node)];
        EXPECT_EQ(n.height(), heights[k]);
        EXPECT_EQ(n.parent(), &d[k]->transform());
        EXPECT_FALSE(Active(node));
        EXPECT_FALSE(d[k]->m_blocker->enabled());
        EXPECT_TRUE(d[k]->ownCollider()->enabled());
        // Travel of 36 steps of (-0.02, -0.01) from the block's place.
        const Vector3 block = d[k]->m_nodes[0]->transform().position() - zone->transform().position();
        EXPECT_NEAR(n.position().x, block.x - 0.72f, 0.01f);
        EXPECT_NEAR(n.position().y, block.y - 0.36f, 0.01f);  // the grid keeps whole pixels
        // A shut drawer's items are shifted back by the whole travel.
        EXPECT_NEAR(d[k]->GetOffset().x, 0.72f, 1e-5f);
        EXPECT_NEAR(d[k]->GetOffset().y, 0.36f, 1e-5f);
        ASSERT_NE(d[k]->m_audioPosition.get(), nullptr);
        EXPECT_EQ(d[k]->m_audioPosition->name, "audio");
        EXPECT_NEAR(d[k]->m_audioPosition->transform().position().z, 0.0f, 1e-6f);
    }
    // The in-front column is raised to the ground boost + 1; the floor area is not.
    EXPECT_EQ(zone->m_nodes[static_cast<size_t>(N(1, 1))].m_maskLevel, 3);
    EXPECT_EQ(zone->m_nodes[static_cast<size_t>(N(1, 2))].m_maskLevel, 3);
    EXPECT_EQ(zone->m_nodes[static_cast<size_t>(kArea[0])].m_maskLevel, 0);
    EXPECT_FALSE(stack->isOpen());
    EXPECT_TRUE(stack->CheckClosed());
}

// One drawer use from a restored state, with items standing on the floor area.
struct UseCase {
    const char* name;
    std::vector<bool> out;                           // restored before the use
    std::vector<std::pair<int32_t, int32_t>> items;  // node, size
    int32_t use;
    int32_t result;
    float bounce;  // reach of the bounce, -1 for none
    int32_t clearance;
    int32_t activeDrawers;
};

TEST_F(FixtureRoom, UsesPullOutOrBounceAndHoldTheFloorAtTheLowestDrawer) {
    const UseCase cases[] = {
        {"free floor, first drawer", {}, {}, 0, 0, -1, 1, 1},
        {"a two-deep inside block checks and holds one level less", {}, {{kArea[0], 2}}, 2, 2, -1, 2, 1},
        {"an obstacle in the first column: the longest bounce", {}, {{kArea[0], 3}}, 2, -1, 3.35f / 4.35f, 99, 0},
        {"an obstacle one column along bounces less", {}, {{kArea[1], 3}}, 2, -1, 2.35f / 4.35f, 99, 0},
        {"a restore holds the full height of the drawer out", {false, false, true}, {}, 1, 1, -1, 2, 2},
        {"a second drawer over an item taller than it",
         {false, false, true},
         {{kArea[2], 2}},
         0,
         -1,
         3.35f / 4.35f,
         3,
         1},
        {"pushing in recomputes from the drawers still out", {true, false, true}, {}, 0, 0, -1, 3, 1},
        {"pushing in the last drawer frees the floor", {false, true}, {}, 1, 1, -1, 99, 0},
    };
    for (const UseCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        stack->SetSaveData(c.out);
        std::vector<itemScript*> items;
        for (auto [node, size] : c.items) items.push_back(Put(node, size));
        std::vector<int32_t> list;
        EXPECT_EQ(d[c.use]->Use(list), c.result);
        EXPECT_EQ(list, c.result < 0 ? std::vector<int32_t>{} : std::vector<int32_t>{c.result});
        EXPECT_EQ(d[c.use]->bouncing(), c.bounce >= 0);
        if (c.bounce >= 0) {
            EXPECT_NEAR(d[c.use]->m_bounceDistance, c.bounce, 1e-5f);
            EXPECT_EQ(d[c.use]->m_bounceHit.get(), items.front());
        }
        for (int32_t node : kArea)
            if (std::none_of(c.items.begin(), c.items.end(), [&](auto p) { return p.first == node; })) {
                EXPECT_EQ(Clearance(node), c.clearance) << node;
            }
        EXPECT_EQ(stack->m_activeDrawers, c.activeDrawers);
        // A second use while it moves or bounces is refused and lists nothing.
        std::vector<int32_t> again;
        EXPECT_EQ(d[c.use]->Use(again), -1);
        EXPECT_TRUE(again.empty());
        TearDown();
    }
}

TEST_F(FixtureRoom, ABounceKnocksTheObstacleAtAFifthOfItsTravelAndComesBack) {
    itemScript* bag = Put(kArea[0], 3);
    std::vector<int32_t> list;
    ASSERT_EQ(d[0]->Use(list), -1);
    ASSERT_TRUE(d[0]->bouncing());
    int knocks = 0;
    int32_t furthest = 0;
    for (int i = 0; i < 100 && d[0]->bouncing(); ++i) {
        const float before = d[0]->m_bounceLerp;
        world->Step(0.02f);
        // The jump starts exactly in the frame that passes 0.2; each frame's knocks are cleared.
        const bool knocked = bag->m_bounceValue == 1;
        EXPECT_EQ(knocked, before < 0.2f && d[0]->m_bounceLerp >= 0.2f) << i;
        knocks += knocked ? 1 : 0;
        bag->m_bounceValue = 0;
        game->m_itemBounce.clear();
        furthest = std::max(furthest, d[0]->m_drawPosition);
    }
    EXPECT_EQ(knocks, 1);
    EXPECT_FALSE(d[0]->bouncing());
    // The reach is a share of the 36 steps, and it ends back home.
    EXPECT_GT(furthest, 20);
    EXPECT_LE(furthest, 28);
    EXPECT_EQ(d[0]->m_drawPosition, 0);
    EXPECT_EQ(stack->m_activeDrawers, 0);
}

TEST_F(FixtureRoom, InsidesShowOnlyForTheLowestOpenDrawerOfARun) {
    stack->SetSaveData({true, true, false});
    EXPECT_TRUE(Active(Inside(0)));
    EXPECT_FALSE(Active(Inside(1)));
    std::vector<int32_t> list;
    ASSERT_EQ(d[0]->Use(list), 0);
    // Hidden the moment it starts to go in; drawer 1 shows once drawer 0 is shut.
    EXPECT_FALSE(Active(Inside(0)));
    EXPECT_FALSE(Active(Inside(1)));
    Settle();
    EXPECT_FALSE(Active(Inside(0)));
    EXPECT_TRUE(Active(Inside(1)));
    EXPECT_FALSE(d[0]->m_blocker->enabled());
    EXPECT_TRUE(d[1]->m_blocker->enabled());
}

TEST_F(FixtureRoom, ItemsInADrawerHideWhileItIsNotFullyOut) {
    itemScript* shirt = Put(Inside(0), 1);
    std::vector<int32_t> list;
    ASSERT_EQ(d[0]->Use(list), 0);
    world->Step(0.02f);
    // Put in while it is still coming out: hidden until the stack shows the inside.
    d[0]->AddItem(shirt);
    EXPECT_FALSE(shirt->m_environmentEnabled);
    Settle();
    EXPECT_TRUE(d[0]->isActive());
    EXPECT_TRUE(shirt->m_environmentEnabled);
    EXPECT_NEAR(d[0]->GetOffset().x, 0.0f, 1e-5f);
    ASSERT_EQ(d[0]->Use(list), 0);
    EXPECT_FALSE(shirt->m_environmentEnabled);
    d[0]->RemoveItem(shirt);
    EXPECT_TRUE(d[0]->m_items.empty());

    // A lost item is skipped with a warning.
    Settle();
    engine::Object* gone = world->CreateObject("gone");
    d[0]->AddItem(gone->AddComponent<itemScript>());
    engine::DestroyImmediate(gone);
    engine::LogCapture log;
    d[0]->ActivateNodes(true);
    EXPECT_TRUE(log.Contains("Drawer0 has a null Item!"));
}

TEST_F(FixtureRoom, ADoorInFrontIsShutFirstOrBlocksWithTheShortestBounce) {
    front->SetSaveData(true);
    std::vector<int32_t> list;
    EXPECT_EQ(d[0]->Use(list), 0);
    EXPECT_EQ(list, (std::vector<int32_t>{3, 0}));
    EXPECT_FALSE(front->isOpen());

    SetUp();
    front->SetSaveData(true);
    Put(N(0, 3), 2);  // in the shutting door's way
    list.clear();
    EXPECT_EQ(d[0]->Use(list), -1);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(d[0]->bouncing());
    EXPECT_NEAR(d[0]->m_bounceDistance, 0.35f / 4.35f, 1e-5f);
    EXPECT_EQ(d[0]->m_bounceHit.get(), nullptr);
    EXPECT_EQ(Clearance(kArea[0]), 99);
}

TEST_F(FixtureRoom, HingedDoorsShutTheOpenDrawersAndKeepTheirCapsInTheFloorArea) {
    // A door that needs the stack shut uses its open drawers, last first; a moving one stays out.
    stack->SetSaveData({true, false, true});
    std::vector<int32_t> list;
    stack->TryClose(list);
    EXPECT_EQ(list, (std::vector<int32_t>{2, 0}));
    EXPECT_EQ(stack->m_activeDrawers, 0);
    stack->SetSaveData({false, false, false});
    ASSERT_EQ(d[1]->Use(list), 1);
    list.clear();
    stack->TryClose(list);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(d[1]->isOpen());

    // The door under caps its node again whenever the stack rewrites the floor.
    SetUp();
    under->SetSaveData(true);
    ASSERT_EQ(Clearance(N(3, 2)), 1);
    ASSERT_EQ(d[2]->Use(list), 2);
    EXPECT_EQ(Clearance(kArea[0]), 2);
    EXPECT_EQ(Clearance(N(3, 2)), 1);
    // A door lifting its cap lets the stack write the open drawers' full heights, none when shut.
    zone->SetGridSize(std::vector<int32_t>{N(2, 1)}, 99);
    stack->RefreshGridSize();
    EXPECT_EQ(Clearance(N(2, 1)), 3);
    stack->SetSaveData({false, false, false});
    zone->SetGridSize(std::vector<int32_t>{N(2, 1)}, 7);
    stack->RefreshGridSize();
    EXPECT_EQ(Clearance(N(2, 1)), 7);
}

TEST_F(FixtureRoom, SlidingAndFoldingDoorsSwitchCheckAndJoltTheStack) {
    stack->EnableDrawers(false);
    for (drawerScript* x : d) {
        EXPECT_FALSE(x->ownCollider()->enabled());
        EXPECT_FALSE(x->m_blocker->enabled());
    }
    stack->EnableDrawers(true);
    for (drawerScript* x : d) EXPECT_TRUE(x->ownCollider()->enabled());

    std::vector<int32_t> list;
    ASSERT_EQ(d[0]->Use(list), 0);
    EXPECT_TRUE(stack->isOpen());
    EXPECT_FALSE(stack->CheckClosed());
    Settle();
    EXPECT_FALSE(stack->CheckClosed());
    ASSERT_EQ(d[0]->Use(list), 0);
    EXPECT_FALSE(stack->isOpen());
    EXPECT_FALSE(stack->CheckClosed());  // still going in
    Settle();
    EXPECT_TRUE(stack->CheckClosed());
    // A bounce is no rest either.
    Put(kArea[0], 3);
    ASSERT_EQ(d[0]->Use(list), -1);
    EXPECT_FALSE(stack->CheckClosed());

    // All out, the middle one going in: it takes a step of the jolt times without jolting.
    SetUp();
    stack->SetSaveData({true, true, true});
    ASSERT_EQ(d[1]->Use(list), 1);
    stack->Impact();
    EXPECT_TRUE(d[0]->jolting());
    EXPECT_FALSE(d[1]->jolting());
    EXPECT_TRUE(d[2]->jolting());
    EXPECT_FLOAT_EQ(d[0]->m_impactTime, 0.0f);
    EXPECT_FLOAT_EQ(d[2]->m_impactTime, -0.6f);
    // The third drawer starts moving 0.1 s after the first.
    world->Step(0.05f);
    EXPECT_NE(d[0]->m_drawPosition, 36);
    EXPECT_EQ(d[2]->m_drawPosition, 36);
    Settle();
    EXPECT_EQ(d[0]->m_drawPosition, 36);
    EXPECT_EQ(d[2]->m_drawPosition, 36);
    // A use cancels a jolt.
    stack->Impact();
    ASSERT_EQ(d[0]->Use(list), 0);
    EXPECT_FALSE(d[0]->jolting());
}

TEST_F(FixtureRoom, RestoresTakeTheFlagsTheyHaveAndCountEveryDrawerOut) {
    std::vector<int32_t> list;
    ASSERT_EQ(d[2]->Use(list), 2);
    EXPECT_EQ(stack->GetSaveData(), (std::vector<bool>{false, false, true}));
    Settle();
    // Fewer flags: the drawers beyond keep their state and still count; more flags: ignored.
    stack->SetSaveData({true});
    EXPECT_EQ(stack->GetSaveData(), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(stack->m_activeDrawers, 2);
    EXPECT_EQ(Clearance(kArea[0]), 1);
    stack->SetSaveData({false, true, false, true, true});
    EXPECT_EQ(stack->GetSaveData(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(stack->m_activeDrawers, 1);
    EXPECT_EQ(Clearance(kArea[0]), 2);
    EXPECT_TRUE(d[1]->isActive());
    EXPECT_TRUE(Active(Inside(1)));
    EXPECT_TRUE(d[1]->m_blocker->enabled());
    EXPECT_FALSE(d[2]->m_blocker->enabled());
    EXPECT_NEAR(d[1]->GetOffset().x, 0.0f, 1e-5f);
    EXPECT_NEAR(d[2]->GetOffset().x, 0.72f, 1e-5f);
}

// Everything a replay must leave alike, whichever form it takes.
struct DrawerState {
    float lerp;
    int32_t drawPosition;
    Vector3 local;
    bool inside, blocker, item;
    int32_t activeDrawers, clearance;
    bool operator==(const DrawerState&) const = default;
};

TEST_F(FixtureRoom, BothReplayFormsEndAlikeAndLeaveTheFloorAsTheEventsFoundIt) {
    auto state = [&](int32_t k, itemScript* item) {
        return DrawerState{d[k]->m_lerp,           d[k]->m_drawPosition,       d[k]->transform().localPosition(),
                           Active(Inside(k)),      d[k]->m_blocker->enabled(), item->m_environmentEnabled,
                           stack->m_activeDrawers, Clearance(kArea[0])};
    };
    for (bool out : {true, false}) {
        SCOPED_TRACE(out ? "pulled out" : "pushed in");
        DrawerState ends[2];
        for (bool animate : {true, false}) {
            SetUp();
            itemScript* sock = Put(Inside(1), 1);
            d[1]->AddItem(sock);
            if (!out) {
                d[1]->SetSaveData(true);
                d[1]->ActivateNodes(true);
            }
            EXPECT_FALSE(stack->PlaybackUse(7, animate));
            ASSERT_TRUE(stack->PlaybackUse(1, animate));
            EXPECT_EQ(stack->PlaybackMoving(), animate);
            if (animate && !out) {
                // Going in hides the inside at once, as a use does.
                EXPECT_FALSE(Active(Inside(1)));
                EXPECT_FALSE(sock->m_environmentEnabled);
            }
            if (animate && out) {
                EXPECT_FALSE(Active(Inside(1)));  // shown on arrival only
            }
            Settle();
            EXPECT_FALSE(stack->PlaybackMoving());
            ends[animate ? 0 : 1] = state(1, sock);
            TearDown();
        }
        EXPECT_EQ(ends[0].lerp, ends[1].lerp);
        EXPECT_EQ(ends[0].drawPosition, ends[1].drawPosition);
        EXPECT_EQ(ends[0].inside, out);
        EXPECT_EQ(ends[1].inside, out);
        EXPECT_EQ(ends[0].item, out);
        EXPECT_EQ(ends[1].item, out);
        // Neither form does the floor's work: the events that follow carry it.
        EXPECT_EQ(ends[0].activeDrawers, 0);
        EXPECT_EQ(ends[0].clearance, 99);
    }
}

TEST_F(FixtureRoom, ADrawerAtRestLeavesItsTransformAlone) {
    const uint64_t before = d[0]->transform().version();
    for (int i = 0; i < 5; ++i) world->Step(0.02f);
    EXPECT_EQ(d[0]->transform().version(), before);
    std::vector<int32_t> list;
    ASSERT_EQ(d[0]->Use(list), 0);
    Settle();
    const uint64_t out = d[0]->transform().version();
    EXPECT_GT(out, before);
    for (int i = 0; i < 5; ++i) world->Step(0.02f);
    EXPECT_EQ(d[0]->transform().version(), out);
}

}  // namespace
}  // namespace fixturetest
