// Zone save and restore on the box test stage: a round trip of played rooms, broken records, and the
// fixtures' saved flags.
#include <cmath>
#include <functional>

#include "../props/door_fixture.h"
#include "engine/math/mathf.h"
#include "grid/attachmentBaseScript.h"
#include "engine/render/sprite_renderer.h"
#include "props/doorSlidingScript.h"
#include "props/environmentLampScript.h"
#include "stage_fixture.h"

using namespace stagetest;
using saveDataBox = saveData::saveDataBox;
using saveDataItem = saveData::saveDataItem;
using saveDataZone = saveData::saveDataZone;

namespace {

// Compares two zone records field by field. contentArt is compared only for open boxes with
// something left inside: the restore does not read it for gone, closed or emptied boxes.
void ExpectSameRecord(const saveDataZone& a, const saveDataZone& b, const std::vector<int32_t>& boxSlots) {
    // A failed ASSERT returns from this helper only; the calling test runs on with its later
    // checks. The sizes are asserted first because the loops below index b with a's count.
    ASSERT_TRUE(a.items && b.items);
    ASSERT_EQ(a.items->size(), b.items->size());
    for (size_t i = 0; i < a.items->size(); ++i) {
        const saveDataItem& x = (*a.items)[i];
        const saveDataItem& y = (*b.items)[i];
        // Puts the index and type name into each failure of this pass, so the type of a record
        // must not be null.
        SCOPED_TRACE("item " + std::to_string(i) + " " + *x.type);
        EXPECT_EQ(x.grid, y.grid);
        EXPECT_EQ(x.stackOrder, y.stackOrder);
        EXPECT_EQ(*x.type, *y.type);
        EXPECT_EQ(x.variant, y.variant);
        EXPECT_EQ(x.movable, y.movable);
        EXPECT_EQ(x.state, y.state);
        EXPECT_EQ(x.flatState, y.flatState);
        EXPECT_EQ(x.pinState, y.pinState);
        // A null pinTypes and an empty one count as the same: both are read as an empty vector.
        EXPECT_EQ(x.pinTypes ? *x.pinTypes : std::vector<int32_t>{}, y.pinTypes ? *y.pinTypes : std::vector<int32_t>{});
        EXPECT_EQ(*x.attachmentStates, *y.attachmentStates);
    }
    ASSERT_TRUE(a.boxes && b.boxes);
    ASSERT_EQ(a.boxes->size(), b.boxes->size());
    for (size_t i = 0; i < a.boxes->size(); ++i) {
        const saveDataBox& x = (*a.boxes)[i];
        const saveDataBox& y = (*b.boxes)[i];
        EXPECT_EQ(x.next, y.next) << "box " << i;
        // next runs from -1 (gone) up to slots + 1 (closed). With three slots, 2 means open with
        // one item taken, so the art is compared; 4 means closed and is skipped. boxSlots must
        // hold one count per box in record order, or at() throws.
        if (x.next > 0 && x.next <= boxSlots.at(i)) {
            EXPECT_EQ(x.contentArt, y.contentArt) << "box " << i;
        }
    }
    // The fixture arrays are compared by value through their pointers, so both records must carry
    // them, even when empty.
    EXPECT_EQ(*a.doorHinge, *b.doorHinge);
    EXPECT_EQ(*a.doorSlide, *b.doorSlide);
    EXPECT_EQ(*a.doorFold, *b.doorFold);
    EXPECT_EQ(*a.environmentMisc, *b.environmentMisc);
    ASSERT_EQ(a.drawerManager->size(), b.drawerManager->size());
    for (size_t i = 0; i < a.drawerManager->size(); ++i)
        EXPECT_EQ(*(*a.drawerManager)[i].drawer, *(*b.drawerManager)[i].drawer);
}

// Used flag and clearance of every node.
std::vector<std::pair<bool, int32_t>> Occupancy(const zoneScript* z) {
    // The entries follow the order of m_nodes, so two results compare position by position and
    // only make sense for the same room.
    std::vector<std::pair<bool, int32_t>> out;
    for (const auto& n : z->m_nodes) out.emplace_back(n.m_used, n.size());
    return out;
}

// A deep copy, so a test can break one field without touching the record it came from.
saveDataZone Copy(const saveDataZone& z) {
    // The plain copy brings over every member; the arrays the cases write into are then remade.
    // doorSlide, doorFold, drawerManager and the items' attachmentStates are not remade, so a case
    // that wants to edit one of them must first have it remade here.
    saveDataZone c = z;
    std::vector<saveDataItem> items;
    for (saveDataItem it : *z.items) {
        it.type = MakeSaveString(*it.type);
        // A null pinTypes stays null in the copy, because a record without pins is a case of its
        // own.
        if (it.pinTypes) it.pinTypes = MakeSaveArray(*it.pinTypes);
        items.push_back(it);
    }
    c.items = MakeSaveArray(items);
    c.boxes = MakeSaveArray(*z.boxes);
    c.environmentMisc = MakeSaveArray(*z.environmentMisc);
    c.doorHinge = MakeSaveArray(*z.doorHinge);
    return c;
}

// A plug-in that saves one value and notes, when it gets it back, what the room looked like.
class saveProbe : public attachmentBaseScript {
    ENGINE_COMPONENT(saveProbe)
public:
    // Must agree with the length of the vector GetAttachmentValues returns, here one value.
    int32_t attachmentValues() override { return 1; }
    std::vector<int32_t> GetAttachmentValues() override { return {41}; }
    void SetAttachmentValues(const std::vector<int32_t>& v) override {
        // Takes a snapshot at the moment of the call: the value, the loading flag and how many
        // items the room holds by then. It reads s_zone, so the test has to set that before it
        // starts a restore.
        heard().push_back({v.at(0), s_zone->isLoad(), static_cast<int32_t>(s_zone->m_items.size())});
    }
    struct Heard {
        int32_t value;
        bool loading;
        int32_t items;
    };
    static std::vector<Heard>& heard() {
        // One list serves all probes and outlives a test, so it has to be cleared before the
        // restore that is to be observed.
        static std::vector<Heard> h;
        return h;
    }
    // Not owned. It is set by the test, since a probe is handed only its values and not the room
    // they belong to.
    static inline zoneScript* s_zone = nullptr;
};

}  // namespace

ENGINE_REGISTER_COMPONENT(saveProbe)

class ZoneSave : public StageTest {
protected:
    void Settle() {
        // 80 steps of 0.02 make 1.6 seconds of world time, in which whatever a use has started can
        // play out before the next one.
        for (int i = 0; i < 80; ++i) world->Step(0.02f);
    }
    // Passes on the box's own answer. As Play expects them, -2 is the use that opens the box, an
    // item index is the item taken out, and -3 is the use that folds up an emptied box. The
    // variant and state of the taken item are dropped.
    int32_t Use(boxScript* box) {
        int32_t variant = 0, state = 0;
        const int32_t r = box->Use(bedroom, variant, state);
        Settle();
        return r;
    }
    // A played bedroom: the small box emptied and folded up, the large one opened and one item taken,
    // the kitchen's box left closed; a sliding door open and a lamp on.
    void Play() {
        LoadAll(gameState::play);
        boxScript* large = bedroom->m_boxes[0].get();
        boxScript* small = bedroom->m_boxes[1].get();
        // The small box must go first: it lies above the large one, which becomes usable once it
        // is gone. It has one slot, so its saved progress goes from 2 (closed) to -1 (gone) in
        // these three uses.
        ASSERT_EQ(Use(small), -2);
        ASSERT_EQ(Use(small), Index("itemCup"));
        ASSERT_EQ(Use(small), -3);
        // The large box has three slots: closed it would save 4, opened and with one item taken it
        // saves 2.
        ASSERT_EQ(Use(large), -2);
        ASSERT_EQ(Use(large), Index("itemToy"));
        // Fixtures the stage does not author: a sliding door and a lamp in the bedroom.
        engine::Object* door = world->CreateObject("slidingDoor");
        door->transform().SetParent(&bedroom->transform());
        bedroom->m_doorsSliding.emplace_back(door->AddComponent<doorSlidingScript>());
        // Sets the saved flag directly instead of playing the door open, so that the record has
        // something other than the default to carry.
        bedroom->m_doorsSliding[0]->SetSaveData(true);
        engine::Object* lamp = world->CreateObject("lamp");
        lamp->transform().SetParent(&bedroom->transform());
        bedroom->m_lamps.emplace_back(lamp->AddComponent<environmentLampScript>());
        bedroom->m_lamps[0]->SetSaveData(true);
    }
    std::vector<int32_t> Slots(const zoneScript* z) const {
        std::vector<int32_t> out;
        // The full slot count, not what is left inside, in the order of m_boxes. ExpectSameRecord
        // needs it to tell an open box from a closed one.
        for (const auto& b : z->m_boxes) out.push_back(b->GetFullItemCount());
        return out;
    }
};

TEST_F(ZoneSave, ARestoredRoomSavesAsItWasSaved) {
    Play();
    // Records, occupancy and valid count are all taken before the second load, which puts the
    // rooms back to their start.
    const saveDataZone bedroomSaved = bedroom->GetSaveData();
    const saveDataZone kitchenSaved = kitchen->GetSaveData();
    const auto occupancy = Occupancy(bedroom);
    const int32_t valid = bedroom->m_validItems;
    // Two plates, a lamp, a poster and two books.
    ASSERT_EQ(bedroomSaved.items->size(), 6u);
    EXPECT_EQ((*bedroomSaved.boxes)[0].next, 2);
    EXPECT_EQ((*bedroomSaved.boxes)[1].next, -1);
    EXPECT_EQ((*kitchenSaved.boxes)[0].next, 3) << "closed: one more than its two slots";

    // Back to the authored start, then the save.
    LoadAll(gameState::play);
    // Capturing starts after the load, so only warnings from the two restores count.
    engine::LogCapture log;
    bedroom->SetSaveData(bedroomSaved);
    kitchen->SetSaveData(kitchenSaved);
    EXPECT_FALSE(log.Contains("item ", engine::LogLevel::Warning));

    // Saving again right after the restore shows whether anything in the record was lost or
    // changed on the way in.
    ExpectSameRecord(bedroomSaved, bedroom->GetSaveData(), Slots(bedroom));
    ExpectSameRecord(kitchenSaved, kitchen->GetSaveData(), Slots(kitchen));
    // The record does not hold the used nodes and clearances, so the restore has to mark them
    // again from the items it places.
    EXPECT_EQ(Occupancy(bedroom), occupancy);
    EXPECT_EQ(bedroom->m_validItems, valid);
    // Both signs of loading must be down once the restore returns.
    EXPECT_FALSE(bedroom->m_levelLoad);
    EXPECT_FALSE(bedroom->isLoad());

    // The restored room as the player left it: the stacked plate on its base, the lamp fixed and
    // counted although the bedroom refuses it, the poster with its pins, the emptied box hidden.
    const auto plates = Items(bedroom, "itemPlate");
    ASSERT_EQ(plates.size(), 2u);
    // The stack link is not stored as such; it is found again from the node and the stack order of
    // the upper plate.
    EXPECT_EQ(plates[1]->StackParent(), plates[0]);
    EXPECT_TRUE(Items(bedroom, "itemLamp").at(0)->unmovable());
    EXPECT_EQ(Items(bedroom, "itemPoster").at(0)->m_pinTypes.size(), 2u);
    EXPECT_FALSE(bedroom->m_boxes[1]->gameObject().activeSelf());
    EXPECT_FALSE(bedroom->m_boxes[1]->isActive());
    EXPECT_TRUE(bedroom->m_boxes[0]->isUsable()) << "the box above is gone";
    boxScript* large = bedroom->m_boxes[0].get();
    ASSERT_TRUE(large->m_contents);
    EXPECT_TRUE(large->m_contents->enabled());
    // The saved contentArt is an index into m_contentsArt, and the sprite shown must be that very
    // picture.
    EXPECT_EQ(large->m_contents->sprite(),
              large->m_contentsArt.at(static_cast<size_t>((*bedroomSaved.boxes)[0].contentArt)));
    // The count stays 3 although one item has been taken. The room has two boxes, so 2 and -1 lie
    // outside the list and give 0.
    EXPECT_EQ(bedroom->GetBoxContentCount(0), 3);
    EXPECT_EQ(bedroom->GetBoxContentCount(2), 0);
    EXPECT_EQ(bedroom->GetBoxContentCount(-1), 0);
}

TEST_F(ZoneSave, ARecordWithNoItemsLeavesOnlyTheBoxes) {
    LoadAll(gameState::play);
    saveDataZone empty = bedroom->GetSaveData();
    // An empty array, not a null one: the record says that the room has no items.
    empty.items = MakeSaveArray<saveDataItem>();
    bedroom->SetSaveData(empty);
    EXPECT_TRUE(bedroom->m_items.empty()) << "authored fixed items come back only through their records";
    EXPECT_TRUE(bedroom->m_itemsUnmovable.empty());
    EXPECT_EQ(bedroom->m_boxes.size(), 2u);
    // The valid count has to fall with the items, or it would still include those of the authored
    // room.
    EXPECT_EQ(bedroom->m_validItems, 0);
}

TEST_F(ZoneSave, BrokenRecordsAreReportedAndTheRestoreGoesOn) {
    LoadAll(gameState::play);
    // Taken once and kept whole: each case breaks its own copy, and the checks look up the
    // original values here.
    const saveDataZone good = bedroom->GetSaveData();
    // Returns the nth record of a type, counted from 0. nth goes down only on a matching type, so
    // find(z, "itemPlate", 1) passes over the base and gives the plate stacked on it. The
    // reference points into the record's own array, so writing to it changes the record.
    auto find = [&](const saveDataZone& z, const std::string& type, int32_t nth = 0) -> saveDataItem& {
        for (auto& it : *z.items)
            if (*it.type == type && nth-- == 0) return it;
        // There is no record to refer to, so a wrong type name in a case ends the test here.
        throw std::runtime_error("no " + type);
    };
    // The bedroom's lamps: the one resting on a plate, then the one on the floor.
    auto Lamps = [this] {
        std::pair<itemScript*, itemScript*> out{nullptr, nullptr};
        // A lamp with a stack parent goes to first, one without to second. A lamp that is not
        // there leaves its place null, which the checks assert before they use it.
        for (itemScript* l : Items(bedroom, "itemLamp")) (l->StackParent() ? out.first : out.second) = l;
        return out;
    };
    struct Case {
        const char* name;
        // Runs before the log is captured. It may also change the room or an item type, and such
        // changes are not undone by the next copy of the record.
        std::function<void(saveDataZone&)> breakIt;
        // Part of the expected text is enough, since the log is searched for it.
        const char* warning;  // "" for none
        int32_t itemsLost;    // records the restore skips
        // Runs last, on the restored room. Left empty where the warning and the item count say
        // enough.
        std::function<void()> check;
    };
    const std::vector<Case> cases{
        {"grid out of range",
         [&](saveDataZone& z) { find(z, "itemBook").grid = 9999; },
         "item itemBook has an invalid grid index",
         1,
         {}},
        {"stacked before its base",
         [&](saveDataZone& z) {
             auto& v = *z.items;
             const auto base = std::find_if(v.begin(), v.end(),
                                            [](const saveDataItem& i) { return *i.type == "itemPlate"; });
             // Relies on the stacked plate being saved right after its base. After the swap it is
             // read while its base is not yet placed, so it is skipped; the base that follows is
             // restored, which makes one loss and not two.
             std::iter_swap(base, base + 1);
         },
         "item itemPlate has no stack parent | stack order : 1",
         1,
         {}},
        {"unknown type",
         [&](saveDataZone& z) { *find(z, "itemLamp").type = "itemGone"; },
         "item itemGone not found in stage item list",
         1,
         {}},
        {"old name",
         [&](saveDataZone& z) {
             // The name is added to the type, not to the record, and is still there for the cases
             // that follow.
             game->GetItemType("itemLamp")->m_oldNames.push_back("itemOldLamp");
             *find(z, "itemLamp").type = "itemOldLamp";
         },
         "", 0, [this] { EXPECT_EQ(Items(bedroom, "itemLamp").size(), 1u); }},
        {"bad pin index", [&](saveDataZone& z) { (*find(z, "itemPoster").pinTypes)[1] = 7; },
         "item itemPoster has an invalid pin index 7", 0,
         [this] {
             // The first index stays 0 and only the second was broken, so both the good and the
             // bad value come through.
             EXPECT_EQ(Items(bedroom, "itemPoster").at(0)->m_pinTypes, (std::vector<int32_t>{0, 7}))
                 << "the index is kept";
         }},
        {"no pins", [&](saveDataZone& z) { find(z, "itemPoster").pinTypes = nullptr; }, "", 0,
         [this] {
             // The missing array is not an error: the poster is restored with every pin type at
             // -1.
             const itemScript* poster = Items(bedroom, "itemPoster").at(0);
             EXPECT_EQ(poster->m_pinState, itemScript::pinState::none) << "no pins are drawn";
             for (int32_t t : poster->m_pinTypes) EXPECT_EQ(t, -1);
         }},
        {"footprint off the grid", [&](saveDataZone& z) { find(z, "itemBook").grid = F(7, 5); }, "failed checkGridSize",
         0,
         [this] {
             // Kept in the lists and saved again as read; only its footprint is not marked.
             const saveDataZone again = bedroom->GetSaveData();
             // There are two books, so type and grid must match together to identify the moved
             // one.
             bool found = false;
             for (const auto& it : *again.items) found |= *it.type == "itemBook" && it.grid == F(7, 5);
             EXPECT_TRUE(found);
             // The node itself stays free, although an item in the list names it.
             EXPECT_FALSE(bedroom->GetGridUsed(F(7, 5), 1, 1));
         }},
        {"box next of -2", [](saveDataZone& z) { (*z.boxes)[0] = saveDataBox(-2, 0); }, "invalid box progress -2", 0,
         [this] {
             // -1 is the lowest progress with a meaning. For -2 the box falls back to closed,
             // which with three slots saves as 3 + 1 = 4.
             EXPECT_FALSE(bedroom->m_boxes[0]->m_open);
             EXPECT_EQ(bedroom->m_boxes[0]->GetSaveData().next, 4) << "closed and full";
         }},
        {"contentArt outside the pictures", [](saveDataZone& z) { (*z.boxes)[0] = saveDataBox(2, 99); },
         "contents picture 99 does not exist", 0,
         [this] {
             // The progress of 2 is valid and kept, so the box is open; only the picture is
             // replaced by one that exists. at() would throw if the index were still 99.
             boxScript* b = bedroom->m_boxes[0].get();
             EXPECT_TRUE(b->m_open);
             EXPECT_EQ(b->m_contents->sprite(), b->m_contentsArt.at(static_cast<size_t>(b->m_contentsArtIndex)));
         }},
        {"short box array", [](saveDataZone& z) { *z.boxes = {saveDataBox(-1, 0)}; }, "", 0,
         [this] {
             // The only entry goes to the first box. The second has none and saves 2, its one slot
             // plus one.
             EXPECT_FALSE(bedroom->m_boxes[0]->isActive());
             EXPECT_EQ(bedroom->m_boxes[1]->GetSaveData().next, 2) << "the other box stays closed and full";
         }},
        {"long arrays",
         [](saveDataZone& z) {
             // The room has two boxes, so the three added entries belong to no box and must pass
             // without a warning or a lost item.
             z.boxes->resize(5, saveDataBox(-1, 0));
             *z.doorHinge = {true, true};
             *z.environmentMisc = {true};
         },
         "",
         0,
         {}},
        {"unknown pose", [&](saveDataZone& z) { find(z, "itemBook").state = 999; }, "", 0,
         [&] {
             // The node comes from the unbroken record and tells the changed book from the other
             // one.
             const int32_t node = find(good, "itemBook").grid;
             for (itemScript* b : Items(bedroom, "itemBook"))
                 if (b->Node() == node) {
                     EXPECT_EQ(b->m_state, itemState::normal) << "a pose the game lacks reads as normal";
                 }
         }},
        {"no environmentMisc", [](saveDataZone& z) { z.environmentMisc = nullptr; }, "", 0, {}},
        {"an item on a node it cannot use",
         [&](saveDataZone& z) { find(z, "itemBook").grid = W(3, 1); },
         "item itemBook not found in stage item list",
         1,
         {}},
        // A lamp the bedroom refuses, stacked on the fixed plate: it takes the plate's validity when it
        // inherits it, and the room's judgement when it does not.
        {"a refused item inheriting its base's validity",
         [&](saveDataZone& z) {
             itemScript* lamp = game->GetItemType("itemLamp");
             lamp->m_stackInheritValid = true;
             // Index 1 is the upper plate. Retyped as a lamp it keeps its place on the base, so
             // the room then holds two lamps, one stacked and one on the floor.
             saveDataItem& top = find(z, "itemPlate", 1);
             *top.type = "itemLamp";
             top.movable = true;  // a fixed item shows valid whatever it was judged
         },
         "", 0,
         [Lamps] {
             const auto [stacked, floor] = Lamps();
             ASSERT_TRUE(stacked && floor);
             EXPECT_TRUE(stacked->isValid());
         }},
        {"a refused item judged by the room on its base",
         [&](saveDataZone& z) {
             // Set explicitly because the case before switched it on for the type, and that change
             // would still hold here.
             game->GetItemType("itemLamp")->m_stackInheritValid = false;
             saveDataItem& top = find(z, "itemPlate", 1);
             *top.type = "itemLamp";
             top.movable = true;
         },
         "", 0,
         [Lamps] {
             const auto [stacked, floor] = Lamps();
             ASSERT_TRUE(stacked && floor);
             EXPECT_FALSE(stacked->isValid());
         }},
        // A stacked item takes its base's mask id, not the front order the authored load hands it;
        // on a node of mask level 2 the two differ.
        {"a stack on a masked node", [this](saveDataZone&) { bedroom->SetGridMaskLevel(F(4, 4), 1, 1, 2); }, "", 0,
         [this] {
             const auto plates = Items(bedroom, "itemPlate");
             ASSERT_EQ(plates.size(), 2u);
             EXPECT_EQ(plates[0]->m_maskId, 2);
             // Makes sure the two values differ on the base; if they were equal, the check below
             // could not tell which one the upper plate took.
             ASSERT_NE(plates[0]->m_maskFrontSortingOrder, plates[0]->m_maskId);
             EXPECT_EQ(plates[1]->m_maskId, plates[0]->m_maskId);
         }},
    };
    // The room is not loaded afresh between cases, so each restore must fully replace what the
    // case before left behind. Changes made to item types carry over, which makes the order of the
    // cases matter.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        saveDataZone record = Copy(good);
        c.breakIt(record);
        // A new capture for each case, so that a warning from an earlier one cannot satisfy this
        // one.
        engine::LogCapture log;
        bedroom->SetSaveData(record);
        // An empty text asks that no warning contains "item ", the wording shared by the skipped
        // records and bad pins.
        if (*c.warning) EXPECT_TRUE(log.Contains(c.warning, engine::LogLevel::Warning));
        else
            EXPECT_FALSE(log.Contains("item ", engine::LogLevel::Warning));
        // With six good records, one loss leaves five. Both sides are made signed before the
        // subtraction.
        EXPECT_EQ(static_cast<int32_t>(bedroom->m_items.size()),
                  static_cast<int32_t>(good.items->size()) - c.itemsLost);
        if (c.check) c.check();
    }
}

TEST_F(ZoneSave, AnOpenBoxWhoseContentsHaveNoVolumeDrawsThemEmpty) {
    LoadAll(gameState::play);
    boxScript* large = bedroom->m_boxes[0].get();
    // A full level of zero leaves nothing to measure the remaining contents against, so the
    // position must still come out as a finite number.
    large->m_contentsLevelFull = 0;
    // Restores the box on its own, without the rest of the room: open, two items left, first
    // picture.
    large->SetSaveData(saveDataBox(2, 0), bedroom);
    const float y = large->m_contents->transform().localPosition().y;
    EXPECT_TRUE(std::isfinite(y));
    // The expected height is the whole range rounded to two decimals: a range of 0.456 would give
    // 46 / 100 = 0.46.
    EXPECT_FLOAT_EQ(y, engine::Round(large->m_contentsRange * 100.0f) / 100.0f);
    EXPECT_FLOAT_EQ(large->m_contentsPositionEnd, 0.0f);
}

TEST(ZoneFixtureFlags, StandInFixturesAnswerWhatWasLastStored) {
    // A bare world is enough, since neither fixture needs a room to keep its flag.
    engine::World world;
    auto* slide = world.CreateObject("slide")->AddComponent<doorSlidingScript>();
    auto* lamp = world.CreateObject("lamp")->AddComponent<environmentLampScript>();
    // Both start out false, so the true values read below can only come from SetSaveData.
    EXPECT_FALSE(slide->isOpen());
    EXPECT_FALSE(lamp->GetSaveData());
    slide->SetSaveData(true);
    lamp->SetSaveData(true);
    EXPECT_TRUE(slide->isOpen());
    EXPECT_TRUE(lamp->m_active);
}

// GoogleTest wants one fixture class per suite, so the tests built on the door room get a suite of
// their own.
class ZoneSaveDoors : public doortest::DoorRoom {};

TEST_F(ZoneSaveDoors, AnOpenDoorComesBackOpenWithItsRoom) {
    // Only one of the two doors is opened; the other shows that the flags return to the right
    // door.
    a->SetSaveData(true);
    const auto occupancy = Occupancy(zone);
    const saveDataZone saved = zone->GetSaveData();
    EXPECT_EQ(*saved.doorHinge, (std::vector<bool>{true, false}));
    // Closed again before the restore, so that the door can be open afterwards only because of the
    // record.
    a->SetSaveData(false);
    zone->SetSaveData(saved);
    EXPECT_TRUE(a->isOpen());
    EXPECT_FALSE(b->isOpen());
    EXPECT_EQ(*zone->GetSaveData().doorHinge, *saved.doorHinge);
    // The nodes must be as they were with the door open, not as the closing in between left them.
    EXPECT_EQ(Occupancy(zone), occupancy);
}

TEST_F(ZoneSave, PlugInValuesComeBackOnceTheWholeRoomStands) {
    // Every book carries the probe; the books are the room's last records.
    itemScript* book = game->GetItemType("itemBook");
    engine::Object* holder = world->CreateObject("probe", &book->transform());
    // Attached to the type before the room is loaded, since the books of the room get the probe
    // from it.
    book->m_attachments.emplace_back(&holder->transform());
    holder->AddComponent<saveProbe>();
    LoadAll(gameState::play);
    saveDataZone saved = bedroom->GetSaveData();
    // A book first in the record: its values must still wait for the plates, lamp and poster.
    std::rotate(saved.items->begin(), saved.items->end() - 1, saved.items->end());
    ASSERT_EQ(*saved.items->front().type, "itemBook");
    EXPECT_EQ(*saved.items->front().attachmentStates, (std::vector<int32_t>{41}));
    saveProbe::s_zone = bedroom;
    // Cleared right before the restore, so that the calls counted below belong to it alone.
    saveProbe::heard().clear();
    bedroom->SetSaveData(saved);
    ASSERT_EQ(saveProbe::heard().size(), 2u);
    for (const auto& h : saveProbe::heard()) {
        EXPECT_EQ(h.value, 41);
        EXPECT_TRUE(h.loading) << "plug-ins see the room as loading";
        // All six items are there even for the book read first. Had its values been handed over as
        // it was placed, the count would be lower.
        EXPECT_EQ(h.items, 6);
    }
    EXPECT_FALSE(bedroom->isLoad());
}
