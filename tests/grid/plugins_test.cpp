// The item's side of its plug-ins and the three small plug-ins that mark their item or award a sticker.
#include <gtest/gtest.h>

#include "contents_fixture.h"
#include "engine/physics/collider.h"
#include "props/computerScript.h"
#include "props/drawerScript.h"
#include "props/proximityScript.h"
#include "props/stackCountScript.h"
#include "props/unlockOnAppearScript.h"

namespace contents {
namespace {

using Plugins = ContentsTest;

// The wallLeft node is the same in each row, so only the action differs. A placedInvalid row, for
// example, must end with ChangeValidity(false) then ChangePlaced(true), with the collider on. The
// unplacable row runs last because it expects the wallLeft pose left by the rows before it.
TEST_F(Plugins, EachPlacementEndsWithValidityThenPlacedOnEveryPluginAfterTheItemIsSet) {
    struct Row {
        action act;
        bool valid, placed, collider;
    } rows[] = {
        {action::hover, false, false, false},
        {action::placedValid, true, true, true},
        {action::placedInvalid, false, true, true},
        {action::unplacable, false, false, false},  // carried: keeps the pose it had
    };
    // A holder without its plug-in first: skipped, with one warning for the item.
    itemScript* item = NewItem("itemFrame");
    engine::Object* empty = world->CreateObject("empty", &item->transform());
    // Goes into the list before the two recorders are added, which makes it attachment 0, the
    // index named in the expected warning. The recorders behind it must still be called.
    item->m_attachments.emplace_back(&empty->transform());
    recordingPlugin* a = Record(item, "a");
    recordingPlugin* b = Record(item, "b");
    // Opened once around the whole loop, so the count below covers four placements. A warning for
    // each placement would give at least 4 instead of 1.
    engine::LogCapture log;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(engine::EnumName(row.act)));
        // Both recordings start empty for each row, otherwise the last two entries could be left
        // over from the previous action.
        a->heard.clear();
        b->heard.clear();
        item->Position(kitchen->GetGrid(L(1, 0)), row.act, true, nullptr, L(1, 0), 0, 0, &kitchen->transform(),
                       nodeStyle::wallLeft, 0);
        for (recordingPlugin* p : {a, b}) {
            const auto calls = p->Calls();
            // Must stop the test here: with fewer than two calls, size() - 2 would wrap around to
            // a huge unsigned index.
            ASSERT_GE(calls.size(), 2u);
            // The pose change comes earlier; the two placement calls are the last ones.
            EXPECT_EQ(calls[calls.size() - 2], std::string("ChangeValidity(") + (row.valid ? "true)" : "false)"));
            EXPECT_EQ(calls.back(), std::string("ChangePlaced(") + (row.placed ? "true)" : "false)"));
            // This is the entry of the validity call, the earlier of the final two. Checking
            // collider and pose here shows that the item was already finished before either call
            // went out.
            const Heard& h = p->heard[p->heard.size() - 2];
            EXPECT_EQ(h.collider, row.collider);
            EXPECT_EQ(h.pose, itemState::wallLeft);
        }
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("attachment 0 has no plug-in"));
}

// Membership is read from what the plug-in recorded during its last call, not from the item
// afterwards, so this fails if the drawer is updated only after the plug-ins are told.
TEST_F(Plugins, PlacementCallsComeAfterTheDrawerMembership) {
    engine::Object* drawer = world->CreateObject("drawer", &kitchen->transform());
    drawer->tag = "drawer";
    drawer->AddComponent<drawerScript>();
    itemScript* item = NewItem("itemTrophy");
    recordingPlugin* r = Record(item);
    item->Position(kitchen->GetGrid(F(1, 1)), action::placedValid, true, nullptr, F(1, 1), 0, 0, &drawer->transform(),
                   nodeStyle::flat, 0);
    ASSERT_FALSE(r->heard.empty());
    EXPECT_TRUE(r->heard.back().inDrawer);
    EXPECT_EQ(drawer->GetComponent<drawerScript>()->m_items.size(), 1u);
    // Lifted out again: the drawer lets go on the first preview elsewhere.
    item->Position(kitchen->GetGrid(F(2, 1)), action::hover, true, nullptr, F(2, 1), 0, 0, &kitchen->transform(),
                   nodeStyle::flat, 0);
    // The recording was not cleared between the placements; back() still works because the newest
    // call comes last.
    EXPECT_FALSE(r->heard.back().inDrawer);
    EXPECT_TRUE(drawer->GetComponent<drawerScript>()->m_items.empty());
}

TEST_F(Plugins, APoseChangeReachesThePluginsAfterTheArt) {
    itemScript* item = NewItem("itemMannequin");
    // A sprite of its own lets the pointer comparison below prove that the flipped art was already
    // showing when the plug-in was called.
    auto flippedArt = std::make_shared<engine::Sprite>();
    item->m_variants[0].flipped = flippedArt;
    recordingPlugin* r = Record(item);
    item->SetState(itemState::flipped);
    // The whole list is compared: setting a pose directly sends one call, without the validity and
    // placed calls that end a placement.
    ASSERT_EQ(r->Calls(), std::vector<std::string>{"ChangeState(true)"});
    EXPECT_EQ(r->heard[0].art, flippedArt);
}

TEST_F(Plugins, InteractionAndQueriesAskEveryPlugin) {
    // An item without plug-ins fixes the neutral answers: false, 0, an empty list, and 1.0 for the
    // display time.
    itemScript* bare = NewItem("itemStool");
    EXPECT_FALSE(bare->CanInteract());
    EXPECT_FALSE(bare->Interact(false));
    EXPECT_EQ(bare->InteractFull(), 0);
    EXPECT_FALSE(bare->IsComputer());
    EXPECT_FALSE(bare->IsProximity());
    EXPECT_EQ(bare->GetComputerDisplayTime(), 1.0f);
    EXPECT_TRUE(bare->GetAttachmentStates().empty());

    itemScript* item = NewItem("itemStool");
    recordingPlugin* a = Record(item, "a");
    recordingPlugin* b = Record(item, "b");
    // The first plug-in says yes, so the call recorded by the second shows that the loop doesn't
    // stop at the first success.
    a->answer = true;
    a->full = 2;
    b->full = 3;
    b->interactive = true;
    b->isProximity = true;
    a->animTime = 0.25f;
    b->animTime = 4.0f;
    EXPECT_TRUE(item->Interact(true));
    EXPECT_EQ(a->Calls(), std::vector<std::string>{"PlacedInteract(true)"});
    EXPECT_EQ(b->Calls(), std::vector<std::string>{"PlacedInteract(true)"}) << "the second is asked too";
    // Answers of 2 and 3 combine to 3, not to their sum of 5. The display times of 0.25 and 4.0
    // likewise give 0.25, below the 1.0 of a bare item.
    EXPECT_EQ(item->InteractFull(), 3);
    EXPECT_TRUE(item->CanInteract());
    EXPECT_TRUE(item->IsProximity());
    EXPECT_FALSE(item->IsComputer());
    EXPECT_EQ(item->GetComputerDisplayTime(), 0.25f);
    EXPECT_EQ(item->GetComputer(), nullptr);
}

TEST_F(Plugins, SavedValuesAreHandedBackInAttachmentOrder) {
    itemScript* item = NewItem("itemStool");
    recordingPlugin* a = Record(item, "a");
    recordingPlugin* none = Record(item, "none");
    recordingPlugin* b = Record(item, "b");
    // The counts decide how a flat list is split. With 2, none and 1, the list {1, 2, 3} becomes
    // {1, 2} for the first and {3} for the last, and the middle one uses up no value.
    a->values = 2;
    a->saved = {7, 8};
    b->values = 1;
    b->saved = {9};
    EXPECT_EQ(item->GetAttachmentStates(), (std::vector<int32_t>{7, 8, 9}));
    item->SetAttachmentStates({1, 2, 3});
    EXPECT_EQ(a->restored, (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(none->restored.empty());
    EXPECT_EQ(b->restored, (std::vector<int32_t>{3}));

    a->restored.clear();
    b->restored.clear();
    engine::LogCapture log;
    // One value short: the first plug-in still gets its full pair, the last gets nothing rather
    // than a partial or made-up value, and the shortage is logged.
    item->SetAttachmentStates({4, 5});
    EXPECT_EQ(a->restored, (std::vector<int32_t>{4, 5}));
    EXPECT_TRUE(b->restored.empty());
    EXPECT_TRUE(log.Contains("itemStool(Clone) does not have enough attachments!", engine::LogLevel::Warning));
}

TEST_F(Plugins, StackCountAwardsFromItsThreshold) {
    itemScript* block = NewItem("itemBlock");
    auto* count = block->GetComponentInChildren<stackCountScript>(true);
    ASSERT_NE(count, nullptr);
    // Three is one below the threshold and four is exactly on it, so the limit itself counts.
    count->Stack(3);
    EXPECT_FALSE(Awarded(S::sticker_blocks));
    count->Stack(4);
    EXPECT_TRUE(Awarded(S::sticker_blocks));
}

TEST_F(Plugins, UnlockOnAppearAwardsWhenPutDownAnywhereButNotOnHover) {
    itemScript* trophy = NewItem("itemTrophy");
    // The hover has to come before the put-down, since the sticker would already be awarded
    // afterwards. The second call uses placedInvalid to show that a bad spot counts as well.
    trophy->Position(kitchen->GetGrid(F(1, 1)), action::hover, true, nullptr, F(1, 1), 0, 0, &kitchen->transform(),
                     nodeStyle::flat, 0);
    EXPECT_FALSE(Awarded(S::sticker_star));
    trophy->Position(kitchen->GetGrid(F(1, 1)), action::placedInvalid, true, nullptr, F(1, 1), 0, 0,
                     &kitchen->transform(), nodeStyle::flat, 0);
    EXPECT_TRUE(Awarded(S::sticker_star));
}

TEST_F(Plugins, APlushToyNamingAVariantCountsOnlyInThatVariantWhenFirstAsked) {
    itemScript* plain = NewItem("itemPlush");
    EXPECT_FALSE(plain->IsProximity());
    plain->SetVariant(1);
    EXPECT_FALSE(plain->IsProximity()) << "decided at the first question";
    // A second toy is needed because the first has already fixed its answer. This one changes
    // variant before it is asked, so it gets true and keeps it even after going back to variant 0.
    itemScript* bear = NewItem("itemPlush");
    bear->SetVariant(1);
    EXPECT_TRUE(bear->IsProximity());
    bear->SetVariant(0);
    EXPECT_TRUE(bear->IsProximity());
}

TEST_F(Plugins, TheBaseDeviceSavesItsSwitchAndNeverStarts) {
    itemScript* pc = NewItem("itemComputer");
    computerScript* device = pc->GetComputer();
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(pc->IsComputer());
    EXPECT_FALSE(pc->CanInteract());
    EXPECT_FALSE(pc->Interact(false));
    EXPECT_EQ(pc->GetAttachmentStates(), std::vector<int32_t>{0});
    // Set directly, because Interact on a device that is off has just returned false without
    // starting it. The saved value is read before the next Interact, which changes the switch.
    device->m_active = true;
    EXPECT_EQ(pc->GetAttachmentStates(), std::vector<int32_t>{1});
    EXPECT_TRUE(pc->Interact(false)) << "a device that is on switches off";
    EXPECT_FALSE(Raised(E::computerBoot));
}

}  // namespace
}  // namespace contents
