// Sliding doors (connected, linked and additional doors, bounces on open drawers, masks, the proxy
// panel) and folding doors (frames, bounce, masks, bad data), and that a use, a restore and both
// replays leave the room alike.
#include "engine/physics/collider.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"
#include "../grid/square_floor_fixture.h"
#include "props/doorFoldingScript.h"
#include "props/doorSlidingProxyScript.h"
#include "props/doorSlidingScript.h"
#include "props/drawerManagerScript.h"
#include "props/drawerScript.h"

namespace grid2 {
namespace {

using direction = zoneScript::direction;
using engine::Vector2;

// Builds doors, drawers, masks and items by hand on a square floor and checks nodes, colliders and
// positions after a move. A test first wires a door to its links, drawers and mask, then calls
// Register, and then acts through Use, SetSaveData or PlaybackUse, with Run stepping the world
// until the motion ends. Use returns the index of the door that moved, or -1 when it is refused or
// the door bounces. FoldingDoorTest reuses these helpers and adds doors made of frame sprites.
class DoorKindsTest : public SquareFloorTest {
protected:
    // A polygon around one node.
    engine::PolygonCollider2D* Around(int32_t node) {
        // The running counter keeps object names distinct when a test builds several.
        engine::Object* o = world->CreateObject("inside" + std::to_string(++m_count), &z->transform());
        auto* p = o->AddComponent<engine::PolygonCollider2D>();
        // A rectangle 0.1 wide and 0.06 high centred on the node, meant to take in that node and
        // not its neighbours.
        const engine::Vector3 c = z->GetGrid(node);
        p->set_points({{c.x - 0.05f, c.y - 0.03f},
                       {c.x + 0.05f, c.y - 0.03f},
                       {c.x + 0.05f, c.y + 0.03f},
                       {c.x - 0.05f, c.y + 0.03f}});
        return p;
    }
    // A drawer stack of one drawer with its own collider.
    drawerManagerScript* Drawers() {
        engine::Object* o = world->CreateObject("Drawers" + std::to_string(++m_count), &z->transform());
        auto* m = o->AddComponent<drawerManagerScript>();
        engine::Object* d = world->CreateObject("drawer", &o->transform());
        // This collider is what DrawerPickable reads, so a drawer built without it could not be
        // tested.
        d->AddComponent<engine::BoxCollider2D>();
        m->m_drawerStack.emplace_back(d->AddComponent<drawerScript>());
        return m;
    }
    // A drawer can be picked while its collider is enabled; a shut door in front disables it.
    static bool DrawerPickable(drawerManagerScript* m) {
        return m->m_drawerStack[0]->GetComponent<engine::Collider2D>()->enabled();
    }
    // Returns the door unregistered, so that the test can still set links, drawers, speed or mask.
    // The triangle is the door's own outline; the polygon around the node marks the area that
    // opens with it.
    doorSlidingScript* Sliding(int32_t node, int32_t index) {
        engine::Object* o = world->CreateObject("Slide" + std::to_string(++m_count), &z->transform());
        o->AddComponent<engine::PolygonCollider2D>()->set_points({{0, 0}, {0.2f, 0}, {0.2f, 0.5f}});
        auto* d = o->AddComponent<doorSlidingScript>();
        d->m_polygon = Around(node);
        d->m_usableIndex = index;
        return d;
    }
    // The collider is added because Shown judges an item by whether its collider is enabled.
    itemScript* ItemOn(int32_t node) {
        itemScript* item = AddItem(z, node);
        item->gameObject().AddComponent<engine::BoxCollider2D>();
        return item;
    }
    static bool Shown(const itemScript* item) { return item->collider()->enabled(); }
    // Rounds up to whole steps: 0.03 s makes two steps of 0.02 s.
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 0.02f) world->Step(0.02f);
    }
};

// ---- sliding doors --------------------------------------------------------------------------------

TEST_F(DoorKindsTest, ASlidingDoorOpensItsInsideAndSlidesItsRange) {
    doorSlidingScript* door = Sliding(G(0, 0), 0);
    drawerManagerScript* drawers = Drawers();
    // The second value is the bounce fraction, of no effect here as the drawers stay in.
    door->m_blockedDrawers.emplace_back(drawers, 1.0f);
    itemScript* inside = ItemOn(G(0, 0));
    // Registering a shut door is what blocks its inside: the node goes inactive and the drawers
    // stop being pickable, with no use or restore needed.
    door->Register(z, 0);
    EXPECT_FALSE(z->GetGridActive(G(0, 0)));
    EXPECT_FALSE(DrawerPickable(drawers));

    // Returns the door's index. The three checks that follow run before any step, so the room has
    // to change at the start of the move and not at its end.
    EXPECT_EQ(door->Use(), 0);
    EXPECT_TRUE(z->GetGridActive(G(0, 0)));  // when the move starts
    EXPECT_TRUE(Shown(inside));
    EXPECT_TRUE(DrawerPickable(drawers));
    EXPECT_EQ(door->Use(), -1);  // still moving
    Run(0.5f);
    EXPECT_FALSE(door->moving());
    EXPECT_EQ(door->doorPosition(), 10);
    // Ten steps of 0.02 across and 0.01 up give the 0.2 and 0.1 below.
    const engine::Vector3 p = door->transform().localPosition();
    EXPECT_NEAR(p.x, 0.2f, 1e-5f);  // yAxis: two pixels across and one up per step
    EXPECT_NEAR(p.y, 0.1f, 1e-5f);
}

TEST_F(DoorKindsTest, AConnectedOpenDoorClosesInsteadAndTheLinkedDoorFollows) {
    doorSlidingScript* left = Sliding(G(0, 0), 0);
    doorSlidingScript* right = Sliding(G(1, 0), 1);
    doorSlidingScript* follower = Sliding(G(2, 0), 2);
    // Set on one side only: right knows of left, while left has no connected door and would open
    // without looking at right.
    right->m_connectedDoor = left;
    left->m_linkedDoor = follower;
    for (doorSlidingScript* d : {left, right, follower}) d->Register(z, d->usableIndex());

    EXPECT_EQ(left->Use(), 0);  // only the first door's index
    EXPECT_TRUE(follower->isOpen());
    // Both doors must be at rest, or the next use would be refused as still moving.
    Run(0.5f);
    // The connected door is open: a use of right closes it and right stays.
    EXPECT_EQ(right->Use(), 0);
    // The use of right returned 0, the index of left, because left is the door that moved.
    EXPECT_FALSE(left->isOpen());
    EXPECT_FALSE(right->isOpen());
    EXPECT_FALSE(z->GetGridActive(G(0, 0)));
    // A replay of the first index moves both again.
    EXPECT_TRUE(follower->isOpen());
    Run(0.5f);
    // Linked doors toggle, they do not copy each other. Closing left through right had left the
    // follower open, so this one replay opens left and shuts the follower.
    EXPECT_TRUE(left->PlaybackUse(0, false));
    EXPECT_TRUE(left->isOpen());
    EXPECT_FALSE(follower->isOpen());
    // Right has index 1, so it does not answer to a replay of index 0.
    EXPECT_FALSE(right->PlaybackUse(0, false));
}

TEST_F(DoorKindsTest, OpenDrawersBehindMakeTheDoorBounceWithTheFirstFraction) {
    doorSlidingScript* door = Sliding(G(0, 0), 0);
    drawerManagerScript* closed = Drawers();
    drawerManagerScript* out = Drawers();
    // The stack that is in comes first with 0.5 and the one that is out second with 0.25. The
    // bounce must take 0.25, the first fraction whose drawers are open and not the first in the
    // list.
    door->m_blockedDrawers.emplace_back(closed, 0.5f);
    door->m_blockedDrawers.emplace_back(out, 0.25f);
    door->Register(z, 0);
    // The door is opened before the drawer comes out, so the use below is an attempt to close.
    door->SetSaveData(true);
    // One flag for each drawer in the stack.
    out->SetSaveData({true});
    // A bounce gives -1 though the door visibly moves, since its open state does not change.
    EXPECT_EQ(door->Use(), -1);
    EXPECT_TRUE(door->bouncing());
    EXPECT_EQ(door->m_bounceFraction, 0.25f);
    EXPECT_TRUE(door->isOpen());
    Run(3);
    EXPECT_FALSE(door->bouncing());
    // The bounce must leave the inside open, as the door never closed.
    EXPECT_TRUE(z->GetGridActive(G(0, 0)));
}

TEST_F(DoorKindsTest, ADirectStateWithAnAdditionalDoorOpenLeavesTheRoomAlone) {
    doorSlidingScript* a = Sliding(G(0, 0), 0);
    doorSlidingScript* b = Sliding(G(1, 0), 1);
    // Only a lists b, so b's own restore pays no regard to a.
    a->m_additionalDoors.emplace_back(b);
    engine::Object* m = world->CreateObject("mask");
    a->m_spriteMask = m->AddComponent<engine::SpriteMask>();
    a->Register(z, 0);
    b->Register(z, 1);
    b->SetSaveData(true);
    // The door itself goes to its end position 10, but with b open the mask and the nodes are not
    // touched.
    a->SetSaveData(true);
    EXPECT_EQ(a->doorPosition(), 10);
    EXPECT_FALSE(a->maskOn());
    EXPECT_FALSE(z->GetGridActive(G(0, 0)));  // left as it was
    // With b shut the same restore of a does reach the nodes, which shows that b was what held it
    // back.
    b->SetSaveData(false);
    a->SetSaveData(true);
    EXPECT_TRUE(z->GetGridActive(G(0, 0)));
}

TEST_F(DoorKindsTest, TheMaskThresholdFollowsTheStepPosition) {
    doorSlidingScript* door = Sliding(G(0, 0), 0);
    engine::Object* m = world->CreateObject("mask");
    door->m_spriteMask = m->AddComponent<engine::SpriteMask>();
    // The mask is on at positions 0 to 3 and off from 4, well before the end of the slide at 10.
    door->m_maskThreshold = 4;
    door->m_doorSpeed = 1;
    door->Register(z, 0);
    // Restoring the shut state puts the mask on before the first check.
    door->SetSaveData(false);
    EXPECT_TRUE(door->maskOn());
    door->Use();
    // Checks the mask before each step and leaves at position 4. The moving() test ends the loop
    // if the door stops short, so a failure cannot hang it.
    while (door->moving() && door->doorPosition() < 4) {
        EXPECT_TRUE(door->maskOn());
        world->Step(0.02f);
    }
    EXPECT_FALSE(door->maskOn());
}

TEST_F(DoorKindsTest, ThePanelStandsBackUntilTheLeftDoorPassesItsRange) {
    doorSlidingScript* right = Sliding(G(0, 0), 0);
    doorSlidingScript* left = Sliding(G(1, 0), 1);
    // Longer than right's default 10 steps, so that left can travel past the range of the other
    // door.
    left->m_doorRange = 14;
    right->Register(z, 0);
    left->Register(z, 1);
    engine::Object* o = world->CreateObject("Panel", &z->transform());
    auto* panel = o->AddComponent<doorSlidingProxyScript>();
    panel->m_doorRight = right;
    panel->m_doorLeft = left;
    // The panel takes its place from the doors during a frame, so a step is needed before its
    // position is read.
    world->Step(0.02f);
    // Both closed: 10 steps against its direction.
    EXPECT_NEAR(o->transform().localPosition().x, -0.2f, 1e-5f);
    left->SetSaveData(true);  // 14 steps: 4 beyond its range
    // Of the 10 steps it stands back, the 4 extra ones are taken off: 6 * 0.02 = 0.12.
    world->Step(0.02f);
    EXPECT_NEAR(o->transform().localPosition().x, -0.12f, 1e-5f);
    // 1 is the index of left, so the use of the panel went to that door.
    EXPECT_EQ(panel->Use(), 1);
}

TEST_F(DoorKindsTest, ABadSpeedWarnsAndTakesTheDefault) {
    // Must exist before Register, which is where the speed is checked and the warning written.
    engine::LogCapture log;
    doorSlidingScript* door = Sliding(G(0, 0), 0);
    door->m_doorSpeed = 0;
    door->Register(z, 0);
    EXPECT_EQ(door->m_doorSpeed, doorSlidingScript::c_defaultDoorSpeed);
    EXPECT_TRUE(log.Contains("m_doorSpeed", engine::LogLevel::Warning));
}

// A use, a restore and both replays to one end leave the same room: nodes, shown items, drawers,
// blocker and outline.
TEST_F(DoorKindsTest, EveryWayToOneEndLeavesTheSameRoom) {
    struct Room {
        bool node, shown, drawers, blocker;
        std::vector<Vector2> outline;
        // Compares member by member, the outline point by point and exactly, so the ways must set
        // the same points and not merely close ones.
        bool operator==(const Room&) const = default;
    };
    enum class Way { use, restore, replay, watchedReplay };
    for (bool open : {true, false}) {
        std::vector<Room> rooms;
        for (Way way : {Way::use, Way::restore, Way::replay, Way::watchedReplay}) {
            SCOPED_TRACE(static_cast<int>(way));
            doorSlidingScript* door = Sliding(G(0, 0), 0);
            drawerManagerScript* drawers = Drawers();
            door->m_blockedDrawers.emplace_back(drawers, 1.0f);
            engine::Object* b = world->CreateObject("blocker");
            door->m_connectedBlocker = b->AddComponent<engine::BoxCollider2D>();
            // An outline far from the shut one, so a way that forgot to swap it would show up in
            // the comparison.
            door->m_openCollision = Around(G(3, 3));
            itemScript* inside = ItemOn(G(0, 0));
            door->Register(z, 0);
            // Use and replay toggle, so to end shut the door has to start open. For the open end
            // the freshly registered door is already shut.
            if (!open) door->SetSaveData(true);
            switch (way) {
                case Way::use: door->Use(); break;
                case Way::restore: door->SetSaveData(open); break;
                case Way::replay: door->PlaybackUse(0, false); break;
                case Way::watchedReplay: door->PlaybackUse(0, true); break;
            }
            // Gives the animated ways time to finish, so that end states are compared and not
            // moments in between.
            Run(0.5f);
            rooms.push_back({z->GetGridActive(G(0, 0)), Shown(inside), DrawerPickable(drawers),
                             door->m_connectedBlocker->enabled(),
                             door->GetComponent<engine::PolygonCollider2D>()->points()});
            EXPECT_EQ(door->isOpen(), open);
            // Tidy the room for the next way.
            z->m_items.clear();
            // The four ways share this node. Without the reset, one opened by an earlier door
            // would hide a later way that fails to open it.
            z->SetGridActive(std::vector<int32_t>{G(0, 0)}, false);
            engine::Destroy(&door->gameObject());
            // Destroy is deferred; the step carries it out before the next door is built.
            world->Step(0.02f);
        }
        // The plain use is entry 0 and serves as the measure for the other three.
        for (size_t k = 1; k < rooms.size(); ++k) EXPECT_TRUE(rooms[k] == rooms[0]) << "way " << k << " open " << open;
    }
}

// ---- folding doors --------------------------------------------------------------------------------

class FoldingDoorTest : public DoorKindsTest {
protected:
    // Builds an unregistered door whose sprites are named after their index, so a test can tell
    // the frame by name. m_polygon holds the node that is free when the door is open,
    // m_polygonOpen the one that the open leaf covers. Zero frames is allowed and gives the faulty
    // door of the bad-data test.
    doorFoldingScript* Folding(int32_t frames) {
        engine::Object* o = world->CreateObject("Fold" + std::to_string(++m_count), &z->transform());
        o->AddComponent<engine::SpriteRenderer>();
        o->AddComponent<engine::PolygonCollider2D>();
        auto* d = o->AddComponent<doorFoldingScript>();
        for (int i = 0; i < frames; ++i) {
            auto s = std::make_shared<engine::Sprite>();
            s->name = "frame" + std::to_string(i);
            d->m_animFrames.push_back(s);
        }
        d->m_polygon = Around(G(0, 0));
        d->m_polygonOpen = Around(G(1, 1));
        return d;
    }
    // Hides the base helper of the same name in this class. It reads the sprite's name, so the
    // renderer must already have a sprite, which a restore or a step gives it.
    static const std::string& Shown(doorFoldingScript* d) {
        return d->GetComponent<engine::SpriteRenderer>()->sprite()->name;
    }
};

TEST_F(FoldingDoorTest, OpensFrameByFrameAndSwitchesBothNodeSets) {
    doorFoldingScript* door = Folding(4);
    drawerManagerScript* drawers = Drawers();
    door->m_drawers = drawers;
    door->Register(z, 3);
    door->SetSaveData(false);
    EXPECT_EQ(Shown(door), "frame0");
    EXPECT_FALSE(z->GetGridActive(G(0, 0)));
    EXPECT_TRUE(z->GetGridActive(G(1, 1)));
    // Returns the 3 passed to Register. Both node sets swap at once, before the first step.
    EXPECT_EQ(door->Use(), 3);
    EXPECT_TRUE(z->GetGridActive(G(0, 0)));
    EXPECT_FALSE(z->GetGridActive(G(1, 1)));
    EXPECT_TRUE(DrawerPickable(drawers));
    std::vector<std::string> seen;
    while (door->moving()) {
        world->Step(0.02f);
        // Notes a frame only when it differs from the last one noted. Three are enough below,
        // because one step may pass over a frame.
        if (seen.empty() || seen.back() != Shown(door)) seen.push_back(Shown(door));
    }
    EXPECT_EQ(seen.back(), "frame3");
    EXPECT_GE(seen.size(), 3u);

    // A drawer out: closing bounces, counted back from the open end, and the door stays open.
    drawers->SetSaveData({true});
    // The refused close returns -1 and starts the bounce.
    EXPECT_EQ(door->Use(), -1);
    EXPECT_TRUE(door->bouncing());
    bool swung = false;
    while (door->bouncing()) {
        world->Step(0.02f);
        // Remembers whether a frame other than the last one was shown at some point, since the
        // bounce ends where it began and the end frame alone would prove nothing.
        swung = swung || Shown(door) != "frame3";
    }
    EXPECT_TRUE(swung);
    EXPECT_EQ(Shown(door), "frame3");
    EXPECT_TRUE(door->isOpen());
}

TEST_F(FoldingDoorTest, TheMaskTakesItsOwnFrameOrTheDoorsAndNothingWhenOpen) {
    doorFoldingScript* door = Folding(3);
    engine::Object* m = world->CreateObject("mask");
    door->m_spriteMask = m->AddComponent<engine::SpriteMask>();
    auto own = std::make_shared<engine::Sprite>();
    // Two entries for three frames cover the cases: entry 0 is null and falls back to the door's
    // frame, entry 1 is used, and index 2 lies past the list and falls back too.
    door->m_spriteMaskFrames = {nullptr, own};
    door->Register(z, 0);
    EXPECT_EQ(door->MaskFrame(0), door->m_animFrames[0]);
    EXPECT_EQ(door->MaskFrame(1), own);
    EXPECT_EQ(door->MaskFrame(2), door->m_animFrames[2]);
    door->SetSaveData(false);
    EXPECT_EQ(door->m_spriteMask->sprite(), door->m_animFrames[0]);
    door->SetSaveData(true);
    // An open door normally clears its mask; the flag set next keeps the last frame, index 2,
    // instead.
    EXPECT_EQ(door->m_spriteMask->sprite(), nullptr);
    door->m_spriteMaskOnOpen = true;
    // The flag is read when a state is applied, so the same state is restored once more.
    door->SetSaveData(true);
    EXPECT_EQ(door->m_spriteMask->sprite(), door->m_animFrames[2]);
}

TEST_F(FoldingDoorTest, BadDataWarnsAndAFramelessDoorNeverMoves) {
    engine::LogCapture log;
    doorFoldingScript* door = Folding(0);
    door->m_doorSpeed = -1;
    door->Register(z, 0);
    EXPECT_EQ(door->m_doorSpeed, doorFoldingScript::c_defaultDoorSpeed);
    EXPECT_TRUE(log.Contains("m_doorSpeed", engine::LogLevel::Warning));
    EXPECT_TRUE(log.Contains("no frames", engine::LogLevel::Warning));
    // A door without frames refuses the use instead of starting a move it could not show.
    EXPECT_EQ(door->Use(), -1);
    // Drops the warnings from Register, so the next check can be met only by the restore.
    log.Clear();
    door->SetSaveData(true);
    EXPECT_TRUE(log.Contains("no frames", engine::LogLevel::Warning));
    // The restore is refused as a whole: the door does not even count as open.
    EXPECT_FALSE(door->isOpen());

    // A curve that overshoots keeps the frame on the fold.
    doorFoldingScript* wild = Folding(4);
    // The curve climbs to 3, past the full swing, so the frame has to be held at index 3, the last
    // of four.
    wild->m_motionOpen = engine::AnimationCurve::Linear(0, 0, 1, 3);
    wild->Register(z, 1);
    wild->Use();
    Run(0.5f);
    EXPECT_EQ(Shown(wild), "frame3");
}

TEST_F(FoldingDoorTest, EveryWayToOneEndLeavesTheSameRoom) {
    struct Room {
        bool inside, over, drawers;
        std::string frame;
        bool operator==(const Room&) const = default;
    };
    for (bool open : {true, false}) {
        std::vector<Room> rooms;
        for (int way = 0; way < 4; ++way) {
            SCOPED_TRACE(way);
            doorFoldingScript* door = Folding(4);
            drawerManagerScript* drawers = Drawers();
            door->m_drawers = drawers;
            door->Register(z, 0);
            // Puts the door at the opposite end, so the toggling ways reach the wanted one. It
            // also sets both node sets afresh, so nothing left by the door before can affect the
            // result.
            door->SetSaveData(!open);
            switch (way) {
                case 0: door->Use(); break;
                case 1: door->SetSaveData(open); break;
                case 2: door->PlaybackUse(0, false); break;
                case 3: door->PlaybackUse(0, true); break;
            }
            // Both the immediate and the animated ways are at rest when the room is noted.
            Run(0.5f);
            rooms.push_back(
                {z->GetGridActive(G(0, 0)), z->GetGridActive(G(1, 1)), DrawerPickable(drawers), Shown(door)});
            engine::Destroy(&door->gameObject());
            world->Step(0.02f);
        }
        // Again entry 0, the plain use, is what the restore and the two replays must match, down
        // to the frame shown.
        for (size_t k = 1; k < rooms.size(); ++k) EXPECT_TRUE(rooms[k] == rooms[0]) << "way " << k << " open " << open;
    }
}

}  // namespace
}  // namespace grid2
