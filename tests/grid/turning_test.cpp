// Poses an item may take and turning: floor cycles by flip type, facing and direction, the entry
// poses, rack and holder items, the mannequin's dab and everything a turning item carries.
#include <gtest/gtest.h>

#include "contents_fixture.h"

namespace contents {
namespace {

using flip = itemScript::flipType;
using facing = itemScript::RotateType;
using Turning = ContentsTest;

// In this order the four floor poses form the FourWay cycle: a forward step of a right-facing item
// goes n, f, r, rf and back to n.
constexpr itemState n = itemState::normal, f = itemState::flipped, r = itemState::reverse,
                    rf = itemState::reverseFlipped;

// Facing and direction each reverse the FourWay cycle, so left facing with direction 1 takes the
// same steps as right facing with -1: both go from n to rf. A twoWay item swaps n and f, and
// neither facing nor direction changes that.
TEST_F(Turning, FloorPosesTurnByFlipTypeFacingAndDirection) {
    struct Row {
        flip type;
        facing face;
        int32_t direction;
        itemState from, to;
    } rows[] = {
        {flip::FourWay, facing::rightFacing, 1, n, f},   {flip::FourWay, facing::rightFacing, 1, f, r},
        {flip::FourWay, facing::rightFacing, 1, r, rf},  {flip::FourWay, facing::rightFacing, 1, rf, n},
        {flip::FourWay, facing::rightFacing, -1, n, rf}, {flip::FourWay, facing::rightFacing, -1, rf, r},
        {flip::FourWay, facing::rightFacing, -1, r, f},  {flip::FourWay, facing::rightFacing, -1, f, n},
        {flip::FourWay, facing::leftFacing, 1, n, rf},   {flip::FourWay, facing::leftFacing, 1, f, n},
        {flip::FourWay, facing::leftFacing, 1, r, f},    {flip::FourWay, facing::leftFacing, 1, rf, r},
        {flip::FourWay, facing::leftFacing, -1, n, f},   {flip::FourWay, facing::leftFacing, -1, f, r},
        {flip::FourWay, facing::leftFacing, -1, r, rf},  {flip::FourWay, facing::leftFacing, -1, rf, n},
        {flip::FourWay, facing::rightFacing, 0, n, rf},  // any other direction runs backward
        {flip::twoWay, facing::rightFacing, 1, n, f},    {flip::twoWay, facing::rightFacing, -1, n, f},
        {flip::twoWay, facing::leftFacing, 1, f, n},     {flip::twoWay, facing::leftFacing, -1, f, n},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << engine::EnumName(row.type) << " " << engine::EnumName(row.face) << " "
                                        << row.direction << " from " << engine::EnumName(row.from));
        itemScript* item = NewItem("itemStool");
        item->m_flipType = row.type;
        item->m_rotateType = row.face;
        item->SetState(row.from);
        EXPECT_TRUE(item->AdvanceState(row.direction));
        EXPECT_EQ(item->m_state, row.to);
        // A turn between floor poses also moves the remembered floor pose, which later turns from
        // hanging or rack poses start from.
        EXPECT_EQ(item->m_lastFlatState, row.to);
    }
    itemScript* fixed = NewItem("itemStool");
    fixed->m_flipType = flip::none;
    EXPECT_FALSE(fixed->AdvanceState(1)) << "nothing to turn, no plug-in to ask";
    EXPECT_EQ(fixed->m_state, n);
}

TEST_F(Turning, HangingAndOtherNonFloorPosesTurnOnlyUnderAHanger) {
    for (itemState pose : {itemState::hanger, itemState::hooked, itemState::wallLeft, itemState::bar,
                           itemState::standing, itemState::combined}) {
        SCOPED_TRACE(std::string(engine::EnumName(pose)));
        itemScript* item = NewItem("itemMannequin");
        // The floor pose is set first so that m_lastFlatState holds f. The second SetState changes
        // only the current pose, and the refused turn must leave both values alone.
        item->SetState(f);
        item->SetState(pose);
        EXPECT_FALSE(item->AdvanceState(1));
        EXPECT_EQ(item->m_state, pose);
        EXPECT_EQ(item->m_lastFlatState, f);

        itemScript* hanger = NewItem("itemStool");
        // Setting the item's own m_hangerParent is enough to allow the turn. It starts from
        // m_lastFlatState, so f steps forward to r, and the non-floor pose is replaced by that
        // floor pose.
        item->m_hangerParent = hanger;
        EXPECT_TRUE(item->AdvanceState(1)) << "turns as a floor item from its last floor pose";
        EXPECT_EQ(item->m_state, r);
    }
}

TEST_F(Turning, ARackItemOverARackRefusesAndOnTheFloorTurnsIntoItsRackPose) {
    itemScript* rack = NewItem("itemChair");  // FourWay, left facing
    rack->m_usesRack = true;
    // Passing through n first gives the rack pose a known floor pose to turn from.
    rack->SetState(n);
    rack->SetState(itemState::rack);
    rack->m_hangerOverRack = true;
    EXPECT_FALSE(rack->CanAdvanceState());
    EXPECT_FALSE(rack->AdvanceState(-1));
    EXPECT_EQ(rack->m_state, itemState::rack);

    rack->m_hangerOverRack = false;  // standing on the floor with a shirt hanging from it
    // Left facing with direction -1 walks the cycle as n, f, r. The floor pose moves first and the
    // rack pose follows from it: f gives rackFlipped and r gives rack again, so two floor poses
    // can share one rack pose.
    EXPECT_TRUE(rack->AdvanceState(-1));
    EXPECT_EQ(rack->m_lastFlatState, f);
    EXPECT_EQ(rack->m_state, itemState::rackFlipped);
    EXPECT_TRUE(rack->AdvanceState(-1));
    EXPECT_EQ(rack->m_lastFlatState, r);
    EXPECT_EQ(rack->m_state, itemState::rack);
}

TEST_F(Turning, AHolderItemShowsTheOtherFacingOfItsVariantPair) {
    itemScript* roll = NewItem("itemToiletRoll");
    for (const char* name : {"Pink", "PinkUnder", "Blue", "BlueUnder"}) roll->m_variants.emplace_back(name);
    // The new item already has variants 0 and 1, so the four names become 2 to 5. Variants pair as
    // even and next odd: Blue is 4 and BlueUnder is 5. Turning switches within that pair in either
    // direction and leaves the holder pose as it is.
    roll->SetVariant(4);
    roll->SetState(itemState::holder);
    EXPECT_TRUE(roll->AdvanceState(1));
    EXPECT_EQ(roll->m_currentVariant, 5);
    EXPECT_EQ(roll->m_state, itemState::holder);
    EXPECT_TRUE(roll->AdvanceState(-1));
    EXPECT_EQ(roll->m_currentVariant, 4);
}

TEST_F(Turning, AHolderItemWithoutItsPairPartnerKeepsItsVariantAndWarns) {
    // A template whose last variant has no partner: turning it in the holder, or rotating it on the
    // floor, must not land on a variant the template lacks.
    const struct {
        // The first row turns in the holder through AdvanceState; the other two go through
        // AdvanceStateAutoRotate, once in the flipped holder pose and once on the floor.
        itemState pose;
        bool autoRotate;
    } rows[] = {{itemState::holder, false}, {itemState::holderFlipped, true}, {itemState::normal, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(engine::EnumName(row.pose)) + (row.autoRotate ? " auto" : ""));
        itemScript* roll = NewItem("itemToiletRoll");
        roll->m_variants.emplace_back("Pink");  // variants 0, 1 and a lone 2
        roll->SetVariant(2);
        roll->SetState(row.pose);
        // The capture starts after SetVariant and SetState, so the warning it finds comes from the
        // turn itself.
        engine::LogCapture log;
        if (row.autoRotate) roll->AdvanceStateAutoRotate(1);
        else
            EXPECT_FALSE(roll->AdvanceState(1)) << "nothing changed";
        EXPECT_EQ(roll->m_currentVariant, 2);
        EXPECT_EQ(roll->m_state, row.pose);
        EXPECT_TRUE(log.Contains("has no variant 3 to pair with variant 2", engine::LogLevel::Warning));
    }
}

TEST_F(Turning, TheMannequinDabsWhenItReachesReverseFlippedFromNormalOrReverse) {
    struct Row {
        const char* name;
        itemState from;
        int32_t direction;
        bool dab;
    } rows[] = {
        {"itemMannequin", n, -1, true},  // backward from normal
        {"itemMannequin", r, 1, true},   // forward from reverse
        {"itemMannequin", f, 1, false},  // flipped to reverse
        {"itemMannequin", n, 1, false},  // normal to flipped
        {"itemChair", n, 1, false},      // reverseFlipped, but no mannequin
    };
    // Both dabbing rows end in rf: n steps back to it and r steps forward to it. The chair also
    // reaches rf, because it faces left and direction 1 runs its cycle backward, which shows that
    // the item's name matters as well as the pose.
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.name << " from " << engine::EnumName(row.from) << " " << row.direction);
        events().clear();
        stats->m_pendingAchievements.clear();
        // A sticker already unlocked in the save is not awarded again. Without a fresh m_main the
        // second row would fail after the first had earned sticker_dab.
        saveData::store().m_main = std::make_shared<saveData::saveDataMain>();
        itemScript* item = NewItem(row.name);
        item->SetState(row.from);
        ASSERT_TRUE(item->AdvanceState(row.direction));
        EXPECT_EQ(Raised(E::mannequinDab), row.dab);
        EXPECT_EQ(Awarded(S::sticker_dab), row.dab);
    }
}

TEST_F(Turning, WhatAnItemCarriesTurnsWithIt) {
    // A twoWay base carrying a FourWay item: one step along when the base goes from normal to
    // flipped, one step back when it returns, whatever the direction.
    itemScript* base = NewItem("itemStool");
    itemScript* top = NewItem("itemMannequin");
    // The stack link is set from both ends, and the art is parented under the base's pivot, so the
    // turn can find the carried item and move it with the base.
    base->m_stackChild = top;
    top->m_stackParent = base;
    top->transform().SetParent(base->m_artPivot.get());
    base->m_artPivot->set_localPosition({0, 0.04f, 0});
    base->transform().set_position({1, 2, 3});
    // The base's resulting pose decides which way the top steps, not the direction argument. With
    // -1 the top still goes from n to f on the first turn, although a lone right-facing FourWay
    // item would go to rf.
    for (int32_t direction : {1, -1}) {
        SCOPED_TRACE(direction);
        base->SetState(n);
        top->SetState(n);
        ASSERT_TRUE(base->AdvanceState(direction));
        EXPECT_EQ(base->m_state, f);
        EXPECT_EQ(top->m_state, f);
        ASSERT_TRUE(base->AdvanceState(direction));
        EXPECT_EQ(base->m_state, n);
        EXPECT_EQ(top->m_state, n);
        // The top sits under an art pivot raised by 0.04, so that lift is added to the position
        // the base reports for its child.
        const engine::Vector3 seat = base->StackPosition(top) + engine::Vector3{0, 0.04f, 0};
        EXPECT_NEAR(top->transform().position().y, seat.y, 1e-5f);
        EXPECT_NEAR(top->transform().position().z, seat.z, 1e-5f);
    }

    // Combined children take the combined pose of the base's floor facing.
    itemScript* mugTree = NewItem("itemMannequin");
    itemScript* mug = NewItem("itemTrophy");
    mugTree->m_combineChild.emplace_back(mug);
    mug->m_stackParent = mugTree;
    // The first turn takes the tree from n to f, which gives combinedFlipped. The second takes it
    // from f to r, and reverse maps to the plain combined pose just as an unflipped facing does.
    ASSERT_TRUE(mugTree->AdvanceState(1));
    EXPECT_EQ(mug->m_state, itemState::combinedFlipped);
    ASSERT_TRUE(mugTree->AdvanceState(1));
    EXPECT_EQ(mug->m_state, itemState::combined);

    // A hanging child turns from its own last floor pose and is seated again.
    itemScript* rack = NewItem("itemStool");
    itemScript* shirt = NewItem("itemMannequin");
    rack->m_hangerChild = shirt;
    shirt->m_hangerParent = rack;
    // Only the current pose becomes hanger; the shirt's floor pose is still n, so the rack's turn
    // takes it one step forward to f.
    shirt->SetState(itemState::hanger);
    ASSERT_TRUE(rack->AdvanceState(1));
    EXPECT_EQ(shirt->m_state, f);
    EXPECT_NE(shirt->transform().localPosition().y, 0.0f) << "re-seated under the rack";
}

TEST_F(Turning, AnItemThatCannotTurnKeepsItsPoseAndHandsTheTurnToItsPlugins) {
    itemScript* lamp = NewItem("itemStool");
    lamp->m_flipType = flip::none;
    lamp->m_usesRack = true;
    recordingPlugin* a = Record(lamp, "a");
    recordingPlugin* b = Record(lamp, "b");
    EXPECT_TRUE(lamp->CanAdvanceState());
    lamp->SetState(itemState::rack);
    // Cleared after SetState so that the lists hold only what the turn sends.
    a->heard.clear();
    b->heard.clear();
    EXPECT_FALSE(lamp->AdvanceState(1));
    // Both plug-ins are asked although the first answers false; a refusal does not end the round.
    EXPECT_EQ(a->Calls(), std::vector<std::string>{"HoverInteract(false)"});
    EXPECT_EQ(b->Calls(), std::vector<std::string>{"HoverInteract(false)"});
    EXPECT_EQ(lamp->m_state, itemState::rack) << "the entry pose stays";
    // One true answer is enough to make AdvanceState report success, yet the item's own pose still
    // does not move.
    b->answer = true;
    EXPECT_TRUE(lamp->AdvanceState(1));
    EXPECT_EQ(lamp->m_state, itemState::rack);
}

TEST_F(Turning, AutoRotateMovesTheLastFloorPoseOrTheHolderFacingFirst) {
    itemScript* item = NewItem("itemMannequin");
    item->SetState(itemState::hooked);
    // The return value tells whether the item turned, not whether anything moved: the remembered
    // floor pose goes from n to f while the hooked pose stays and the call returns false.
    EXPECT_FALSE(item->AdvanceStateAutoRotate(1)) << "no hanger parent";
    EXPECT_EQ(item->m_lastFlatState, f);
    EXPECT_EQ(item->m_state, itemState::hooked);

    itemScript* stool = NewItem("itemStool");
    stool->SetState(itemState::wallLeft);
    // A twoWay item has just two floor poses, so two steps in the same direction bring the
    // remembered pose from n to f and back to n.
    stool->AdvanceStateAutoRotate(-1);
    EXPECT_EQ(stool->m_lastFlatState, f);
    stool->AdvanceStateAutoRotate(-1);
    EXPECT_EQ(stool->m_lastFlatState, n);

    itemScript* roll = NewItem("itemToiletRoll");  // in a floor pose: the facing toggles, then the turn
    // The facing moves from variant 0 to its partner 1 even though the call returns false, so a
    // false result does not mean that nothing changed.
    EXPECT_FALSE(roll->AdvanceStateAutoRotate(1));
    EXPECT_EQ(roll->m_currentVariant, 1);
}

TEST_F(Turning, PoseListsAndTheirQueries) {
    itemScript* item = NewItem("itemStool");  // twoWay
    using V = std::vector<int32_t>;
    // With true the list holds floor poses only, which for a twoWay item are 0 and 1. With false
    // it also takes in the poses opened by the uses flags, here 2, 9, 20 and 21.
    EXPECT_EQ(item->GetValidStates(true), (V{0, 1}));
    item->m_usesHook = item->m_usesCombine = true;
    EXPECT_EQ(item->GetValidStates(false), (V{0, 1, 2, 9, 20, 21}));
    EXPECT_EQ(item->GetNextState(1), 2);
    EXPECT_EQ(item->GetNextState(21), 0) << "wraps";
    EXPECT_EQ(item->GetNextState(14), 1) << "not in the list: the second entry";
    // The hook and combine flags are still set here, yet the random pose must be 0 or 1: the draw
    // is from the floor poses alone.
    for (int i = 0; i < 20; ++i) {
        const int32_t s = item->GetRandomState();
        EXPECT_TRUE(s == 0 || s == 1) << s;
    }
    itemScript* fixed = NewItem("itemTrophy");
    // The trophy goes to 0 from a listed pose and from an unlisted one. The stool answers its
    // second entry for an unlisted pose, but here there is no second entry to give.
    EXPECT_EQ(fixed->GetNextState(0), 0);
    EXPECT_EQ(fixed->GetNextState(7), 0);

    fixed->m_usesHanger = true;
    // With m_usesHanger set and the third argument true, pose 4 becomes a hanging pose chosen by
    // the second argument: 1 gives 16 and 0 gives 17.
    EXPECT_EQ(fixed->FixBoxState(4, 1, true, false), 16);
    EXPECT_EQ(fixed->FixBoxState(4, 0, true, false), 17);
    EXPECT_EQ(fixed->FixBoxState(4, 1, false, true), 4) << "a top with only bottoms asked";
    EXPECT_EQ(fixed->FixBoxState(12, 1, false, false), 0) << "a non-floor pose gets a random allowed one";

    item->SetState(f);
    // The hooked pose cannot be placed on a floor, so GetPlaceableState falls back to the floor
    // pose set just before it, f, which is 1.
    item->SetState(itemState::hooked);
    EXPECT_EQ(item->GetPlaceableState(), 1);
    EXPECT_FALSE(item->CanAdvanceState());
    item->SetState(n);
    EXPECT_EQ(item->GetPlaceableState(), 0);
    EXPECT_TRUE(item->CanAdvanceState());
    EXPECT_TRUE(fixed->CanAdvanceState()) << "flip type none, but a plug-in to hand the turn to";
    itemScript* plain = NewItem("itemStool");
    plain->m_flipType = itemScript::flipType::none;
    EXPECT_FALSE(plain->CanAdvanceState()) << "flip type none and no plug-in";
    // The attachment entry points at an object with no plug-in component. A filled list alone must
    // not make the item count as turnable.
    plain->m_attachments.emplace_back(&world->CreateObject("bare", &plain->transform())->transform());
    EXPECT_FALSE(plain->CanAdvanceState()) << "a holder without its plug-in";
}

}  // namespace
}  // namespace contents
