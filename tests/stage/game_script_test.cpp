/*
 * Drives the stage's game script directly: the fixture supplies the game, its rooms, an item
 * catalogue and a world, and the tests overwrite fields, call a method and compare what comes
 * back. Results are read straight after the call, except where the world has to step before a
 * destroyed item disappears. Refused input is part of the contract, so a LogCapture opened before
 * such calls checks the warnings as well as the fallback value. The literal indexes depend on the
 * fixture's order of rooms and catalogue entries, which must stay in step with these numbers.
 */
#include "../grid/grid_fixture.h"
#include "engine/math/random.h"
#include "props/boxScript.h"
#include "props/radioToggleScript.h"

using namespace engine;

namespace {

// Adds nothing to the fixture beyond a suite name, so a changed room or catalogue entry there
// shows up as changed numbers here.
class GameScriptTest : public gridtest::RoomFixture {};

TEST_F(GameScriptTest, FoundByTypeOrOnTheGameObject) {
    EXPECT_EQ(gameScript::Find(), game);
    EXPECT_EQ(game->gameObject().name, "Game");
}

TEST_F(GameScriptTest, CurrentZoneAndItsReverb) {
    EXPECT_EQ(game->zone(), kitchen);
    EXPECT_EQ(game->reverbID(), 7u);
    // Writing the index is enough: the reverb is looked up through the current zone at the time of
    // the call, so it goes from 7 to 3 without a room change.
    game->m_currentZone = 1;
    EXPECT_EQ(game->reverbID(), 3u);
    LogCapture cap;
    // Index 2 is one past the last room. The lookup has to answer null with a warning, and the
    // reverb has to cope with that null by falling back to 0.
    game->m_currentZone = 2;
    EXPECT_EQ(game->zone(), nullptr);
    EXPECT_EQ(game->reverbID(), 0u);
    EXPECT_TRUE(cap.Contains("out of range", LogLevel::Warning));
    EXPECT_EQ(game->GetZoneFromName("Hall"), game->m_zones[1].get());
    EXPECT_EQ(game->GetZoneFromName("Attic"), nullptr);
}

TEST_F(GameScriptTest, UnpackShowFlags) {
    for (int c = 0; c < 5; ++c) EXPECT_TRUE(game->GetUnpackShow(c));
    LogCapture cap;
    // The valid range is 0 to 4, so 5 and -1 probe just outside both ends. Each refusal logs once,
    // which makes the count 2.
    EXPECT_FALSE(game->GetUnpackShow(5));
    EXPECT_FALSE(game->GetUnpackShow(-1));
    EXPECT_EQ(cap.Count(LogLevel::Warning), 2);
}

TEST_F(GameScriptTest, CatalogueLookups) {
    // Asserted rather than expected, because the following lines index the vector directly and
    // would read past its end if it were shorter.
    ASSERT_EQ(game->m_itemTypes.size(), 5u);
    itemScript* bench = game->m_itemTypes[2].get();
    EXPECT_EQ(game->GetItemType("itemBench"), bench);
    EXPECT_EQ(game->GetItemType("itemStool"), bench);                       // refreshed name
    EXPECT_EQ(game->GetItemType("itemNovel"), game->m_itemTypes[1].get());  // old name
    EXPECT_EQ(game->GetItemType("itemSofa"), nullptr);
    // A refreshed name without a template of its own still finds the template that lists it as old.
    game->m_itemRefreshOld = "itemNovel";
    game->m_itemRefreshNew = "itemPaperback";
    EXPECT_EQ(game->GetItemType("itemNovel"), game->m_itemTypes[1].get());
    // Replaces the made-up itemPaperback pair with one whose new name does have a template, before
    // the index lookups begin.
    game->m_itemRefreshOld = "itemStool";
    game->m_itemRefreshNew = "itemBench";
    EXPECT_EQ(game->GetItemIndex("itemShirt"), 4);
    EXPECT_EQ(game->GetItemIndex("itemNovel"), -1);  // old names are not consulted
    // Indexes are positions in the vector, so emptying a slot must not shift the others: the bowl
    // is no longer found, while the book stays at 1.
    game->m_itemTypes[0] = nullptr;                  // empty entries are skipped
    EXPECT_EQ(game->GetItemIndex("itemBowl"), -1);
    EXPECT_EQ(game->GetItemIndex("itemBook"), 1);

    // bowl gone: book 2*1*1, bench 3*1*2; a bad index is skipped with a warning.
    LogCapture cap;
    // Repeated indexes count again, so the bench adds 6 twice and the total is 14. The two
    // warnings come from 9, which is past the end, and 0, which was emptied above.
    EXPECT_FLOAT_EQ(game->GetItemsVolume({1, 2, 2, 9, 0}), 2 + 6 + 6);
    EXPECT_EQ(cap.Count(LogLevel::Warning), 2);
    EXPECT_FLOAT_EQ(game->GetItemsVolume({}), 0);
}

TEST_F(GameScriptTest, AuthoringListFiltersByTimeRoomAndSearch) {
    // Catalogue: bowl, book, bench, coat hanger, shirt; introduced at times 0, 1, 1, 2, 2.
    game->m_itemTypesTime = {0, 1, 1, 2, 2};
    using nt = zoneScript::itemNode::nodeType;
    const int kitchen = 0, bedroom = 1, livingroom = 2, closet = 8, foyer = 10;
    const struct {
        const char* what;
        // The value 9 is later than the last introduction time, 2, so with inclusive set it admits
        // the whole catalogue and leaves the result to the other filters.
        int time;
        // True accepts items introduced up to the time, false just those introduced at it. At time
        // 2 that is the difference between 0 to 4 and 3, 4.
        bool inclusive;
        // The value none switches this filter off. Combining 4 and 16 narrows the bedroom's 1, 3,
        // 4 down to 1.
        nt type;
        // A room type, not a position in the stage's room list; -1 means no room filter.
        int zone;
        const char* search;
        std::vector<int32_t> indexes;
    } cases[] = {
        {"up to time 1", 1, true, nt::none, -1, "", {0, 1, 2}},
        {"exactly time 2", 2, false, nt::none, -1, "", {3, 4}},
        {"kitchen", 9, true, nt::none, kitchen, "", {0}},
        {"closets count as bedrooms", 9, true, nt::none, closet, "", {1, 3, 4}},
        {"bedroom with both bits of shelf and desk", 9, true, nt(4 | 16), bedroom, "", {1}},
        {"foyers count as living rooms", 9, true, nt::none, foyer, "", {2}},
        {"a room type past the list", 9, true, nt::none, 11, "", {}},
        {"search ignores case", 9, true, nt::none, -1, "BoO", {1}},
        {"search and room together", 9, true, nt::none, livingroom, "book", {}},
    };
    for (const auto& c : cases) {
        // Starts with a stale 99, so a filter that appended to the caller's vector instead of
        // replacing its contents would fail.
        std::vector<int32_t> indexes{99};
        const auto names = game->GetItemNamesFiltered(c.time, c.inclusive, c.type, c.zone, c.search, indexes);
        EXPECT_EQ(indexes, c.indexes) << c.what;
        EXPECT_EQ(names.size(), indexes.size()) << c.what;
    }
    // Names lose the kind prefix; a name no longer than the prefix lists as empty.
    game->m_itemTypes[0]->gameObject().name = "Mug";
    std::vector<int32_t> indexes;
    // Time 0 leaves just entry 0. Its empty name is still returned, because names and indexes must
    // stay paired by position.
    const auto names = game->GetItemNamesFiltered(0, true, nt::none, -1, "", indexes);
    EXPECT_EQ(names, (std::vector<std::string>{""}));
    EXPECT_EQ(game->GetBoxIndex("Box"), -1);
}

TEST_F(GameScriptTest, BoxTemplates) {
    EXPECT_EQ(game->GetBoxType("Box"), nullptr);
    Object* big = world->CreateObject("boxBig");
    Object* small = world->CreateObject("boxSmall");
    game->m_boxTypes = {big->AddComponent<boxScript>(), small->AddComponent<boxScript>()};
    EXPECT_EQ(game->GetBoxType("boxSmall")->gameObject().name, "boxSmall");
    // No template is called Box, yet that plain name yields boxBig, whereas another unknown name
    // such as boxHuge yields null. With an empty list even Box yields null.
    EXPECT_EQ(game->GetBoxType("Box")->gameObject().name, "boxBig");
    EXPECT_EQ(game->GetBoxType("boxHuge"), nullptr);
}

TEST_F(GameScriptTest, ItemsPackedInAnotherZone) {
    zoneScript* hall = game->m_zones[1].get();
    itemScript* a = NewItem("itemBowl");
    itemScript* b = NewItem("itemBook");
    itemScript* c = NewItem("itemBench");
    // An item is reported when its box belongs to the asked zone but it lies in a different one.
    // Here a qualifies, b belongs to the hall where it lies, and c lies in the kitchen itself.
    a->m_boxZone = kitchen;
    b->m_boxZone = hall;
    c->m_boxZone = kitchen;
    kitchen->AddItem(c);  // the asked zone itself is skipped
    hall->AddItem(a);
    hall->AddItem(b);
    EXPECT_EQ(game->GetItemsFromOtherZones(kitchen), (std::vector<itemScript*>{a}));
}

TEST_F(GameScriptTest, SettingTheStateDropsTheCarriedItem) {
    itemScript* held = NewItem("itemBowl");
    game->m_selection.item = held;
    game->set_state(gameScript::gameState::pack);
    EXPECT_EQ(game->state(), gameScript::gameState::pack);
    EXPECT_FALSE(game->m_selection.item);
    // The selection is empty at once, but the item is looked for after a step, when its
    // destruction has taken effect. The null result also relies on the search not returning
    // catalogue templates.
    world->Step(0.02f);
    EXPECT_EQ(world->FindObjectOfType<itemScript>(), nullptr);
}

TEST_F(GameScriptTest, PinsComeFromTheArtListOfThePinState) {
    itemScript* board = NewItem("itemBench");
    board->m_pinPositions = {{2, 3}, {5, 6}, {8, 1}};
    // No pin art: nothing to draw from, so no pins and no index outside the list.
    LogCapture cap;
    game->SetItemPins(itemScript::pinState::pinboard, board);
    EXPECT_EQ(board->m_pinState, itemScript::pinState::none);
    EXPECT_TRUE(cap.Contains("no pin art", LogLevel::Warning));

    // Makes the random picks repeatable; the checks below test their range and do not depend on a
    // particular sequence.
    Random::Seed(7);
    // The two lists differ in length so their ranges can be told apart: 2 and 3 are valid for the
    // magnets but not for the pinboard.
    game->m_pinboardPins.resize(2);
    game->m_fridgeMagnets.resize(4);
    game->SetItemPins(itemScript::pinState::pinboard, board);
    EXPECT_EQ(board->m_pinState, itemScript::pinState::pinboard);
    // One pin is drawn for each of the three positions set above.
    ASSERT_EQ(board->m_pinTypes.size(), 3u);
    for (int t : board->m_pinTypes) EXPECT_TRUE(t >= 0 && t < 2);
    // The same pin state again keeps the pins; another state replaces them from its own list.
    game->SetItemPins(itemScript::pinState::pinboard, board);
    EXPECT_EQ(board->m_pinState, itemScript::pinState::pinboard);
    game->SetItemPins(itemScript::pinState::fridge, board);
    EXPECT_EQ(board->m_pinState, itemScript::pinState::fridge);
    for (int t : board->m_pinTypes) EXPECT_TRUE(t >= 0 && t < 4);
    // An item without pin slots gets none.
    itemScript* plain = NewItem("itemBowl");
    game->SetItemPins(itemScript::pinState::fridge, plain);
    EXPECT_EQ(plain->m_pinState, itemScript::pinState::none);
}

TEST_F(GameScriptTest, FixtureUsesAreRecordedAndTwoInARowCancel) {
    game->HistorySave(2);
    game->HistorySave(3);
    ASSERT_EQ(game->m_history.events.size(), 2u);
    EXPECT_EQ(game->m_history.events[1].Action(), static_cast<uint8_t>(gameScript::ha::stageUse));
    EXPECT_EQ(game->m_history.events[1].Value(), 3);
    // Saving the value of the last event again removes that event instead of adding one, so 2, 3,
    // 3 leaves just 2.
    game->HistorySave(3);
    EXPECT_EQ(game->m_history.events.size(), 1u);
    game->m_history.record = false;
    // 5, and 6 further down, differ from the remaining 2, so cancelling plays no part: the size
    // stays 1 first because recording is off, then because of the limit.
    game->HistorySave(5);
    EXPECT_EQ(game->m_history.events.size(), 1u);
    game->m_history.record = true;
    game->m_history.max = 1;
    game->HistorySave(6);
    EXPECT_EQ(game->m_history.events.size(), 1u);
}

TEST_F(GameScriptTest, BounceListsAnItemOnce) {
    itemScript* bowl = NewItem("itemBowl");
    game->BounceStart(bowl);
    game->BounceStart(bowl);
    EXPECT_EQ(game->m_itemBounce.size(), 1u);
    EXPECT_FLOAT_EQ(bowl->m_bounceValue, 1);
    // The pivot is lifted within the call itself, before any step has run.
    EXPECT_EQ(bowl->m_artPivot->localPosition(), Vector3(0, 0.02f, 0));
    game->BounceStart(nullptr);
    EXPECT_EQ(game->m_itemBounce.size(), 1u);
}

TEST_F(GameScriptTest, PlaceSoundNames) {
    itemScript* bowl = NewItem("itemBowl");
    bowl->m_node = 0;  // woodfloor
    EXPECT_EQ(game->AudioPlaceEvent(bowl, false), "Bowl_Place");
    EXPECT_EQ(game->AudioPlaceEvent(bowl, true), "Bowl_Place");  // shelf id, redirected to tile
    itemScript* book = NewItem("itemBook");
    // The book has no shelf sound of its own, so the name comes from the same field of the
    // fallback set.
    game->m_fallbackAudioID.m_shelf = "Generic_Place";
    EXPECT_EQ(game->AudioPlaceEvent(book, true), "Generic_Place");
    itemScript* hanger = NewItem("itemCoatHanger");
    // The rack state selects the hanging sound even though the shelf flag is false.
    hanger->m_state = itemScript::itemState::rack;
    EXPECT_EQ(game->AudioPlaceEvent(hanger, false), "Hanger_Hang_Place");
    game->AudioPlace(bowl, false);  // names only: nothing to observe, nothing breaks
    game->playAudio("ui_yes", nullptr);
}

TEST_F(GameScriptTest, MusicPlayerFollowsTheRadio) {
    Object* wheel = world->CreateObject("audioWheel");
    wheel->transform().set_position({0, 2, 0});
    game->m_audioWheel = &wheel->transform();
    Object* deckA = world->CreateObject("deckA");
    deckA->transform().set_position({1, 1, 0});
    auto* radioA = deckA->AddComponent<radioToggleScript>();
    auto* radioB = world->CreateObject("deckB")->AddComponent<radioToggleScript>();

    game->MusicPlayerStart(radioA, 0);
    ASSERT_TRUE(game->m_musicPlayerGO);
    // This reference is used to the end of the test, so the music object must survive both the
    // change of radio and the stop.
    Transform& music = game->m_musicPlayerGO->transform();
    EXPECT_EQ(game->m_musicPlayerGO->name, "musicPlayer");
    EXPECT_EQ(music.parent(), &wheel->transform());
    // The wheel sits at (0, 2, 0), so keeping this world position means a local offset of (1, -1,
    // 0).
    EXPECT_EQ(music.position(), Vector3(1, 1, 0));  // at the radio, kept when moved under the wheel
    EXPECT_EQ(game->m_musicState, "radio");

    game->MusicPlayerPlace(false);  // lifted: rides along with the radio
    EXPECT_EQ(music.parent(), &deckA->transform());
    EXPECT_EQ(game->m_audioRaised.size(), 1u);
    game->MusicPlayerPlace(true);
    EXPECT_EQ(music.parent(), &wheel->transform());
    EXPECT_TRUE(game->m_audioRaised.empty());

    // Starting a second radio while one plays must stop the first exactly once.
    game->MusicPlayerStart(radioB, 1);
    EXPECT_EQ(radioA->stopCount(), 1);
    // Stopping also detaches the music object from the wheel and returns the music state to
    // gameplay.
    game->MusicPlayerStop();
    EXPECT_EQ(radioB->stopCount(), 1);
    EXPECT_FALSE(game->m_musicPlayer);
    EXPECT_EQ(music.parent(), nullptr);
    EXPECT_EQ(game->m_musicState, "gameplay");

    LogCapture cap;
    game->MusicPlayerStop();
    EXPECT_TRUE(cap.Contains("MusicPlayerStop called with no musicplayer script", LogLevel::Warning));
    game->m_audioMusicShuffle = true;
    // With shuffle on, the requested state radio is stored as radio_random.
    game->SetMusicState("radio");
    EXPECT_EQ(game->m_musicState, "radio_random");
}

}  // namespace
