// The share house, the boyfriend's flat and the parents' house as tools/make-stage writes them: the
// areas that change what belongs where (the cookie counter, the radiator, the instrument corner, the
// keepsake shelf, the desk drawer), the fixtures that hold things (the wardrobes' rails and drawers),
// and the stacking and combining rules their new things carry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "grid/itemScript.h"
#include "grid/shelfStandScript.h"
#include "grid/stickerUnlockAreaScript.h"
#include "grid/validAreaScript.h"
#include "grid/zoneScript.h"
#include "props/doorSlidingScript.h"
#include "props/drawerManagerScript.h"
#include "props/environmentInteractScript.h"
#include "props/environmentLampScript.h"
#include "props/environmentRainScript.h"
#include "props/radioToggleScript.h"
#include "stage/gameScript.h"
#include "stage_records_check.h"

using namespace engine;

namespace {

// Loads one home per Open and makes all its rooms ready, then lets a test name a room, find a node
// by its floor column, row and height level, and make items to try there. The tests ask the rooms
// and items what they would accept; they never take a node with SetGrid, so one question about a
// place does not affect the next. Stack and Combine do change the items they are called on, so the
// order of those calls matters within a test.
class MidHomes : public StageDataTest {
protected:
    // A failed ASSERT here returns from this function alone, not from the test, so a caller that
    // must stop asks HasFatalFailure, as the shelf stand test does. Each room is activated and
    // then given Init, because the scenes start with only their first room active.
    void Open(const char* scene) {
        Load(scene);
        ASSERT_TRUE(loaded);
        ASSERT_NE(game, nullptr);
        for (const auto& ref : game->m_zones) {
            ref->gameObject().SetActive(true);
            ref->Init(game);
        }
    }
    // Answers null when no room has the name, which the callers assert against.
    zoneScript* Room(const std::string& name) const {
        for (const auto& z : game->m_zones)
            if (z && z->gameObject().name == name) return z.get();
        return nullptr;
    }
    // The node the stage tool writes for floor column i, row j, height level h.
    static int32_t Node(const zoneScript* zone, int i, int j, int h) {
        // In hundredths of a unit, a column adds 14 to x and 7 to y, a row takes 14 from x and
        // adds 7 to y, and a height level adds 17 to y. Column 10, row 2, level 4 gives x = (140 -
        // 28 + 1) / 100 = 1.13 and y = (70 + 14 + 68 + 0.5) / 100 = 1.525.
        const float x = static_cast<float>(14 * i - 14 * j + 1) * 0.01f;
        const float y = (static_cast<float>(7 * i + 7 * j + 17 * h) + 0.5f) * 0.01f;
        // Looks for a node at the very place, within rounding, instead of the closest one, so a
        // place without a node answers -1 and not a neighbour.
        for (int32_t n = 0; n < zone->nodeCount(); ++n) {
            const Vector3 p = zone->GetGrid(n);
            if (std::abs(p.x - x) < 0.001f && std::abs(p.y - y) < 0.001f) return n;
        }
        return -1;
    }
    // Makes a fresh copy of the template in its first variant and normal pose, so stacking or
    // combining it leaves the template alone. The size is summed last, once variant and pose are
    // set. An unknown type fails the test and answers null.
    itemScript* Make(const char* type) {
        itemScript* tpl = game->GetItemType(type);
        // EXPECT and not ASSERT, since a gtest ASSERT can only stand in a function that returns
        // void.
        EXPECT_NE(tpl, nullptr) << type;
        if (!tpl) return nullptr;
        itemScript* item = engine::Instantiate(&tpl->gameObject())->GetComponent<itemScript>();
        item->SetVariant(0);
        item->SetState(itemScript::itemState::normal);
        item->SumTotalSize(nullptr);
        return item;
    }
    // Asks only whether the item belongs on the node, judged with the node's own style; whether it
    // is tall enough or already used is not asked.
    static bool Valid(zoneScript* zone, itemScript* item, int32_t node) {
        return zone->IsItemValid(item, item, node, zone->GetStyle(node));
    }
    static bool Covers(const std::vector<int32_t>& nodes, int32_t n) {
        return std::find(nodes.begin(), nodes.end(), n) != nodes.end();
    }
};

TEST_F(MidHomes, TheCookieCounterTakesTheWholeCounterTopAndNothingElse) {
    Open("3_shareHouse");
    zoneScript* kitchen = Room("Kitchen");
    ASSERT_NE(kitchen, nullptr);
    ASSERT_EQ(kitchen->m_stickerUnlockAreas.size(), 1u);
    const stickerUnlockAreaScript& area = *kitchen->m_stickerUnlockAreas[0];
    EXPECT_EQ(area.m_stickerUnlock, statsScript::stickers::sticker_cookie);
    EXPECT_EQ(area.m_type, stickerUnlockAreaScript::unlockType::any);
    ASSERT_EQ(area.m_items, std::vector<std::string>{"CookieJar"});
    // The area lists its items without the "item" prefix of the type names, so "CookieJar" is
    // looked up as "itemCookieJar". A misspelt name would otherwise leave an area that no item
    // could satisfy.
    EXPECT_NE(game->GetItemType("item" + area.m_items[0]), nullptr);
    // The counter runs 2 by 9 nodes along the wall, its sink and hob included; the island stands apart.
    EXPECT_EQ(area.m_nodes.size(), 18u);
    // Two samples from each of the counter's columns, 10 and 11, at height level 4; with the node
    // count above they pin down the area without listing it.
    for (const auto& [i, j] : std::vector<std::pair<int, int>>{{10, 2}, {11, 9}, {10, 4}, {11, 7}})
        EXPECT_TRUE(Covers(area.m_nodes, Node(kitchen, i, j, 4))) << i << "," << j;
    // The island sample is at the counter's own height level, so it is the column and row that
    // keep it out, not the height.
    EXPECT_FALSE(Covers(area.m_nodes, Node(kitchen, 5, 6, 4))) << "the island is not the counter";
    EXPECT_FALSE(Covers(area.m_nodes, Node(kitchen, 9, 2, 0))) << "the floor is not the counter";
}

TEST_F(MidHomes, TeacupsSitOneToASaucerTheHatOnTheHeadAndTheDishGoesIntoTheBurner) {
    Open("3_shareHouse");
    itemScript* saucer = Make("itemSaucer");
    itemScript* cup = Make("itemTeacup");
    itemScript* other = Make("itemTeacup");
    itemScript* burner = Make("itemOilBurner");
    itemScript* dish = Make("itemOilDish");
    ASSERT_TRUE(saucer && cup && other && burner && dish);
    // The receiver is the thing below and the argument the thing to go on top. This is a question
    // only: the cup is not put down.
    EXPECT_TRUE(saucer->StackCheck(cup, false)) << "a cup goes on a saucer";
    EXPECT_FALSE(cup->StackCheck(saucer, false)) << "nothing goes on a cup";
    EXPECT_FALSE(burner->StackCheck(cup, false)) << "a cup goes on nothing else";
    EXPECT_TRUE(cup->m_stackInheritValid);

    itemScript* under = Make("itemSaucer");
    ASSERT_NE(under, nullptr);
    // Here the receiver is the one that moves: the saucer goes on top of the other. It took a cup
    // when it stood alone, and no cup has been stacked since, so the refusal that follows comes
    // from the pile.
    saucer->Stack(under);
    EXPECT_FALSE(saucer->StackCheck(other, false)) << "a cup never goes on a pile of saucers";

    itemScript* head = Make("itemFoamHead");
    itemScript* hat = Make("itemHat");
    ASSERT_TRUE(head && hat);
    EXPECT_TRUE(head->StackCheck(hat, false)) << "the hat goes on the foam head";
    EXPECT_FALSE(saucer->StackCheck(hat, false));
    EXPECT_TRUE(hat->m_stackInheritValid) << "a hat on the head on the desk is where it belongs";

    // The burner is asked whether it takes the dish, but it is the dish that then calls Combine
    // with the burner. The second dish is a fresh one, so its refusal comes from the burner being
    // filled.
    EXPECT_TRUE(burner->CombineCheck(dish));
    EXPECT_FALSE(burner->CombineCheck(cup));
    dish->Combine(burner);
    EXPECT_FALSE(burner->CombineCheck(Make("itemOilDish"))) << "one dish to the burner";
}

// Playing, the kitchen radio moves through frames of its own in either pose: none is blank, none is
// its still picture, and they change from one to the next.
TEST_F(MidHomes, TheKitchenRadioPlaysOnItsOwnMovingFrames) {
    Open("3_shareHouse");
    // The template itself is read, not a copy, as nothing here changes it.
    itemScript* radio = game->GetItemType("itemRadio");
    ASSERT_NE(radio, nullptr);
    auto* player = radio->GetComponentInChildren<radioToggleScript>(true);
    ASSERT_NE(player, nullptr);
    ASSERT_FALSE(radio->m_variants.empty());
    const itemScript::artVariant& still = radio->m_variants[0];
    // Each pose is paired with its own still picture, so the flipped frames are compared with the
    // flipped still and not with the normal one.
    for (const auto& [pose, picture] : {std::pair{itemScript::itemState::normal, still.main},
                                        std::pair{itemScript::itemState::flipped, still.flipped}}) {
        const auto art = std::find_if(player->m_activeArt.begin(), player->m_activeArt.end(),
                                      [pose](const radioToggleScript::art& a) { return a.m_state == pose; });
        ASSERT_NE(art, player->m_activeArt.end()) << static_cast<int>(pose);
        EXPECT_EQ(art->m_sprite, nullptr) << "frames, not a still";
        // Two frames at least: with a single one, the comparison with the next frame below would
        // compare it with itself.
        ASSERT_GE(art->m_anim.size(), 2u);
        for (size_t k = 0; k < art->m_anim.size(); ++k) {
            ASSERT_NE(art->m_anim[k], nullptr) << k;
            EXPECT_NE(art->m_anim[k], picture) << k;
            // The remainder wraps the last frame round to the first, so the seam of the loop is
            // checked as well: of three frames, index 2 is compared with index 0.
            EXPECT_NE(art->m_anim[k], art->m_anim[(k + 1) % art->m_anim.size()]) << k;
        }
    }
}

TEST_F(MidHomes, TheBearKeepsOffTheRadiatorAndTheUkuleleCornerEarnsTheGuitar) {
    Open("5_parentHouse");
    zoneScript* bedroom = Room("Bedroom");
    ASSERT_NE(bedroom, nullptr);
    itemScript* bear = Make("itemPlushBear");
    itemScript* trophy = Make("itemTrophy");
    ASSERT_TRUE(bear && trophy);

    // Asserted to exist before it is used as an index into the room's nodes below.
    const int32_t radiator = Node(bedroom, 11, 1, 2);
    ASSERT_GE(radiator, 0);
    ASSERT_EQ(bedroom->m_validAreas.size(), 2u);
    EXPECT_EQ(bedroom->m_validAreas[1]->m_nodes.size(), 3u) << "the radiator's top alone, not the bed's";
    EXPECT_EQ(bedroom->m_nodes[static_cast<size_t>(radiator)].m_type, zoneScript::itemNode::nodeType::zone2)
        << "the radiator's top is a shelf";
    // The spot on the bed that the bear may take is also at height level 2, so it is the
    // radiator's own area that refuses it, not the height.
    EXPECT_FALSE(Valid(bedroom, bear, radiator)) << "but the bear does not belong on it";
    const int32_t bedside = Node(bedroom, 10, 8, 3);
    const int32_t keepsake = Node(bedroom, 6, 9, 6);
    EXPECT_TRUE(Valid(bedroom, bear, Node(bedroom, 9, 5, 2))) << "on the bed";
    EXPECT_TRUE(Valid(bedroom, trophy, keepsake)) << "the top shelf keeps the trophies";
    // The bedside is the counterpart to the shelf: without this refusal, a trophy that was
    // accepted everywhere would pass too.
    EXPECT_FALSE(Valid(bedroom, trophy, bedside));

    // Found by its sticker and not by position, so the order of the room's sticker areas does not
    // matter.
    stickerUnlockAreaScript* corner = nullptr;
    for (const auto& a : bedroom->m_stickerUnlockAreas)
        if (a->m_stickerUnlock == statsScript::stickers::sticker_guitar) corner = a.get();
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->m_items, std::vector<std::string>{"Ukulele"});
    EXPECT_EQ(corner->m_nodes.size(), 9u);
    EXPECT_TRUE(Covers(corner->m_nodes, Node(bedroom, 1, 6, 0))) << "where the stand belongs";
    // Same row as the spot inside, two columns along: the stand has to be moved before it is in
    // the corner.
    EXPECT_FALSE(Covers(corner->m_nodes, Node(bedroom, 3, 6, 0))) << "where the stand starts out";

    itemScript* stand = Make("itemInstrumentStand");
    itemScript* ukulele = Make("itemUkulele");
    ASSERT_TRUE(stand && ukulele);
    // Only the pairing is asked about; neither item is set down in the corner.
    EXPECT_TRUE(stand->CombineCheck(ukulele));
}

TEST_F(MidHomes, TheBoyfriendsWardrobeSlidesOpenOnARailAndDrawersAndTheDeskDrawerHoldsGameNight) {
    Open("4_boyfriendApt");
    zoneScript* bedroom = Room("Bedroom");
    ASSERT_NE(bedroom, nullptr);
    EXPECT_EQ(bedroom->GetComponentsInChildren<doorSlidingScript>(true).size(), 2u);
    EXPECT_EQ(bedroom->GetComponentsInChildren<drawerManagerScript>(true).size(), 2u) << "wardrobe and desk";

    itemScript* hanger = Make("itemClothesHanger");
    ASSERT_NE(hanger, nullptr);
    // Both rail directions count. The total is checked after the loop because, with no rail node
    // at all, the check on the hanger would never run and the test would say nothing about it.
    int32_t rails = 0;
    for (int32_t n = 0; n < bedroom->nodeCount(); ++n) {
        const auto s = bedroom->GetStyle(n);
        if (s != itemScript::nodeStyle::rack && s != itemScript::nodeStyle::rackFlipped) continue;
        ++rails;
        EXPECT_TRUE(Valid(bedroom, hanger, n)) << "a hanger belongs on the rail";
    }
    EXPECT_EQ(rails, 2);
    itemScript* dress = Make("itemDress");
    ASSERT_NE(dress, nullptr);
    // The dress is tied to the rail through its hanger: the hanger is what is tried on the rail,
    // and this flag says that the dress goes on one.
    EXPECT_TRUE(dress->m_usesHanger);

    stickerUnlockAreaScript* drawer = nullptr;
    for (const auto& a : bedroom->m_stickerUnlockAreas)
        if (a->m_stickerUnlock == statsScript::stickers::sticker_roleplaying) drawer = a.get();
    ASSERT_NE(drawer, nullptr);
    // The cookie counter's area is of type any, this one of type all, so the three names listed
    // next belong together as one set.
    EXPECT_EQ(drawer->m_type, stickerUnlockAreaScript::unlockType::all);
    EXPECT_EQ(drawer->m_items, (std::vector<std::string>{"Dice", "Rulebook", "Miniature"}));
    // The desk's whole front: room for the dice, the two-wide rulebook and the miniature side by side.
    ASSERT_EQ(drawer->m_nodes.size(), 4u);
    // Each item is tried alone on the drawer's first node. Valid does not take the node, so the
    // dice do not stand in the way of the rulebook.
    for (const char* type : {"itemDice", "itemRulebook", "itemMiniature"}) {
        itemScript* item = Make(type);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(Valid(bedroom, item, drawer->m_nodes[0])) << type << " belongs in the drawer";
    }
}

TEST_F(MidHomes, TheParentsBedroomHasItsRainWindowAndCeilingLampAndTheToiletCountsForNothing) {
    Open("5_parentHouse");
    zoneScript* bedroom = Room("Bedroom");
    zoneScript* bathroom = Room("Bathroom");
    ASSERT_TRUE(bedroom && bathroom);
    // The true argument includes inactive objects in the search, so a lamp or window that starts
    // switched off is still counted.
    EXPECT_EQ(bedroom->GetComponentsInChildren<environmentRainScript>(true).size(), 1u);
    EXPECT_EQ(bedroom->GetComponentsInChildren<environmentLampScript>(true).size(), 1u);
    const auto toilets = bathroom->GetComponentsInChildren<environmentInteractScript>(true);
    ASSERT_EQ(toilets.size(), 1u);
    EXPECT_TRUE(toilets[0]->m_audioEventCooldown.empty()) << "no cooldown name: the flush never counts";
}

// Each home's shelf stand: its row as long as the shelf it stands on, with room for that home's
// upright things.
TEST_F(MidHomes, EachShelfStandRunsAlongItsShelfAndTakesItsUprightThings) {
    struct Case {
        const char* scene;
        const char* room;
        const char* fits;
        int32_t nodes;
    };
    // The last number of each case is the length of the stand's row in nodes, to be matched
    // exactly by shelfSize.
    for (const Case& c :
         {Case{"3_shareHouse", "LivingRoom", "itemDVD", 5}, Case{"4_boyfriendApt", "LivingRoom", "itemGameCase", 5},
          Case{"5_parentHouse", "Bedroom", "itemBook", 3}}) {
        SCOPED_TRACE(c.scene);
        Open(c.scene);
        // Stops at a home that did not load, since the lines below use the world and game that
        // Open sets.
        if (HasFatalFailure()) return;
        zoneScript* zone = Room(c.room);
        ASSERT_NE(zone, nullptr);
        ASSERT_EQ(zone->m_shelves.size(), 1u);
        const shelfStandScript& stand = *zone->m_shelves[0];
        EXPECT_EQ(stand.shelfSize(), c.nodes);
        itemScript* fits = Make(c.fits);
        ASSERT_NE(fits, nullptr);
        EXPECT_TRUE(fits->m_usesStanding);
        // The stand is asked about one upright item while it is empty; nothing is put on it.
        EXPECT_TRUE(stand.CheckFit(fits, false));
        // Called by hand so that each home's world is gone, and its materials cleared, before the
        // next is loaded. The item, zone and stand pointers die with it and are fetched anew in
        // the next round. The framework calls it once more after the test, which does no harm, as
        // resetting an empty world and clearing an empty list change nothing.
        TearDown();
    }
}

}  // namespace
