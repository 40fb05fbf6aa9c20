// The carry-over into the seventh stage on the fixture pair of tests/data/carry (see
// tools/make-carry-test): the sixth stage is loaded and saved as a player left it, then the seventh
// stage's zones run the passes in the stage controller's order.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/math/random.h"
#include "grid/itemScript.h"
#include "grid/zoneRemapScript.h"
#include "grid/zoneScript.h"
#include "grid_fixture.h"
#include "stage_fixture.h"
#include "stage/gameScript.h"
#include "state/saveData.h"

namespace {

using saveDataItem = saveData::saveDataItem;
using saveDataZone = saveData::saveDataZone;
using matchItem = gameScript::matchItem;
using nodeStyle = zoneScript::itemNode::nodeStyle;
using nodeType = zoneScript::itemNode::nodeType;
using itemState = itemScript::itemState;

// Node indexes of the seventh stage's rooms, as tools/make-carry-test lays them out.
int32_t KF(int32_t i, int32_t j) { return j * 6 + i; }       // kitchen floor, 6 by 4
int32_t KC(int32_t i, int32_t j) { return 24 + j * 4 + i; }  // kitchen counter, 4 by 2
int32_t KW(int32_t k, int32_t r) { return 32 + r * 4 + k; }  // kitchen left wall, 4 by 2
int32_t BF(int32_t i, int32_t j) { return j * 6 + i; }       // bedroom floor, 6 by 5

struct Stage {
    std::unique_ptr<engine::World> world;
    gameScript* game = nullptr;
    std::vector<zoneScript*> zones;

    bool Load(const std::string& scene) {
        world = std::make_unique<engine::World>();
        if (!world->LoadSceneFromJson(gridtest::ReadTestFile(scene), "stage", scene) || !world->loadErrors().empty())
            return false;
        game = world->FindObjectOfType<gameScript>();
        if (!game) return false;
        for (auto& z : game->m_zones) {
            z->Init(game);
            zones.push_back(z.get());
        }
        game->m_state = gameScript::gameState::play;
        for (zoneScript* z : zones) z->LoadItems();
        return true;
    }
};

class Carry : public stagetest::StageTest {
protected:
    std::string Scene() const override { return "carry/6_carryTest.json"; }
    void SetUp() override {
        StageTest::SetUp();
        if (HasFatalFailure()) return;
        // The sixth stage as the player left it.
        LoadAll(gameScript::gameState::play);
        for (auto& z : game->m_zones) {
            saved.push_back(*z->GetSaveData().items);
            oldNodeCounts.push_back(z->nodeCount());
        }
        world.reset();
        ASSERT_TRUE(seventh.Load("carry/7_carryTest.json"));
        ASSERT_EQ(seventh.zones.size(), 3u);
        kitchen = seventh.zones[0];
        bedroom = seventh.zones[1];
        study = seventh.zones[2];
    }
    void TearDown() override {
        seventh.world.reset();
        StageTest::TearDown();
    }

    // The stage controller's passes with the saved stage's end state (2: every item valid).
    void Disconnect(int32_t state) {
        const std::vector<std::string> none;
        const auto& ignore = state == 2 ? seventh.game->m_stageMatchIgnoreItems : none;
        for (size_t i = 0; i < seventh.zones.size(); ++i)
            seventh.zones[i]->DisconnectItems(list, ignore, static_cast<int32_t>(i));
    }
    std::vector<saveDataItem> Records(size_t zone) const {
        return zone < saved.size() ? saved[zone] : std::vector<saveDataItem>{};
    }
    void Match(int32_t state) {
        for (size_t i = 0; i < seventh.zones.size(); ++i)
            seventh.zones[i]->MatchItems(list, seventh.game->m_stageMatchReplace, Records(i), static_cast<int32_t>(i));
        for (size_t i = 0; i < seventh.zones.size(); ++i)
            seventh.zones[i]->MatchRemaining(list, seventh.game->m_stageMatchMimic, Records(i), static_cast<int32_t>(i),
                                             state == 2);
        for (zoneScript* z : seventh.zones) z->MatchWildcard(list);
        zoneScript::MatchFinish(list, seventh.game->m_zones);
    }
    void Run(int32_t state) {
        Disconnect(state);
        Match(state);
    }

    static std::vector<itemScript*> Items(const zoneScript* z, const std::string& key) {
        std::vector<itemScript*> out;
        for (const auto& r : z->m_items)
            if (r && r->ItemKey() == key) out.push_back(r.get());
        return out;
    }
    static itemScript* One(const zoneScript* z, const std::string& key) {
        const auto items = Items(z, key);
        return items.size() == 1 ? items.front() : nullptr;
    }
    static bool Holds(const std::vector<engine::Ref<itemScript>>& v, const itemScript* item) {
        return std::any_of(v.begin(), v.end(), [item](const engine::Ref<itemScript>& r) { return r.get() == item; });
    }
    int32_t SavedGrid(size_t zone, const std::string& type, int32_t nth = 0) const {
        for (const saveDataItem& r : saved[zone])
            if (*r.type == type && nth-- == 0) return r.grid;
        return -2;
    }

    std::vector<std::vector<saveDataItem>> saved;
    std::vector<int32_t> oldNodeCounts;
    Stage seventh;
    zoneScript* study = nullptr;
    std::vector<matchItem> list;
};

// The fixture itself: each remap table has one entry per node of the paired sixth-stage zone as
// built, and every name the pair uses is a template of the catalogue with that variant.
TEST_F(Carry, FixturePairMatchesItsGridsAndTemplates) {
    for (size_t i = 0; i < seventh.zones.size(); ++i) {
        const zoneRemapScript* remap = seventh.zones[i]->GetComponent<zoneRemapScript>();
        if (!remap) continue;
        ASSERT_LT(i, oldNodeCounts.size());
        EXPECT_EQ(static_cast<int32_t>(remap->m_nodes.size()), oldNodeCounts[i]) << seventh.zones[i]->gameObject().name;
    }
    EXPECT_EQ(study->GetComponent<zoneRemapScript>(), nullptr);
    gameScript* g = seventh.game;
    auto known = [&](const std::string& type, int32_t variant) {
        itemScript* tpl = g->GetItemType(type);
        return tpl && variant >= 0 && variant < static_cast<int32_t>(tpl->m_variants.size());
    };
    for (const auto& rows : {g->m_stageMatchReplace, g->m_stageMatchMimic})
        for (const auto& row : rows) {
            EXPECT_TRUE(known(row.m_sourceName, row.m_sourceVariant)) << row.m_sourceName;
            EXPECT_TRUE(known(row.m_replaceName, row.m_replaceVariant)) << row.m_replaceName;
        }
    for (const std::string& key : g->m_stageMatchIgnoreItems)
        EXPECT_TRUE(known(itemScript::TypeNameOf(key.substr(0, key.find('|'))), 0)) << key;
    for (const auto& zone : saved)
        for (const saveDataItem& r : zone) EXPECT_TRUE(known(*r.type, r.variant)) << *r.type;
    // Every authored item of the new stage stands on the grid before the carry-over.
    for (zoneScript* z : seventh.zones) EXPECT_EQ(z->ItemLimboCount(), 0) << z->gameObject().name;
}

TEST_F(Carry, RemapTableGivesNewPlacesAndResolvesOverflow) {
    const zoneRemapScript* remap = bedroom->GetComponent<zoneRemapScript>();
    ASSERT_NE(remap, nullptr);
    engine::LogCapture log;
    struct Case {
        int32_t index, xSteps, ySteps;
        nodeType type;
        bool inside;
    };
    // Old node 0 is the overflow corner: a 2 by 1 footprint reaches old node 1 (zone1); a 1 by 1
    // one compares no cell and keeps overflow.
    const Case cases[] = {{0, 2, 1, nodeType::zone1, true},  {0, 1, 1, nodeType::overflow, true},
                          {0, 1, 2, nodeType::zone1, true},  {5, 1, 1, nodeType::zone1, true},
                          {-1, 1, 1, nodeType::none, false}, {20, 1, 1, nodeType::none, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        log.Clear();
        nodeStyle style = nodeStyle::rack;
        nodeType type = nodeType::zone9;
        const engine::Vector2 p = remap->GetNode(c.index, style, type, c.xSteps, c.ySteps);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(style, nodeStyle::flat);
        if (c.inside) {
            const auto& n = remap->m_nodes[static_cast<size_t>(c.index)];
            EXPECT_FLOAT_EQ(p.x, n.position().x);
            EXPECT_FLOAT_EQ(p.y, n.position().y);
            EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
        } else {
            EXPECT_EQ(p.x, 0.0f);
            EXPECT_EQ(p.y, 0.0f);
            EXPECT_TRUE(log.Contains("Bedroom | index out of range - " + std::to_string(c.index) + " / 20",
                                     engine::LogLevel::Error));
        }
    }
    // Old and new places are the node pixels, a pixel's centre up.
    const zoneRemapScript::RemapNode fromRun(bedroom->m_nodes[3]);
    EXPECT_FLOAT_EQ(fromRun.position().x, (bedroom->m_nodes[3].m_x + 1) * 0.01f);
    EXPECT_FLOAT_EQ(fromRun.positionOld().y, (bedroom->m_nodes[3].m_y + 0.5f) * 0.01f);
    const zoneRemapScript::RemapNode fromData(bedroom->m_nodeDataHorizontal[3], nodeStyle::vertical);
    EXPECT_EQ(fromData.style, nodeStyle::vertical);
    EXPECT_EQ(fromData.x1, fromData.x2);
    EXPECT_EQ(fromData.y1, bedroom->m_nodeDataHorizontal[3].m_y);
}

TEST_F(Carry, SavedArrangementComesBackInTheNewRooms) {
    engine::LogCapture log;
    Run(2);
    // Two of the three saved cups find the two listed ones; the third record finds none.
    std::vector<int32_t> cups;
    for (itemScript* c : Items(kitchen, "itemCup")) cups.push_back(c->Node());
    std::sort(cups.begin(), cups.end());
    EXPECT_EQ(cups, (std::vector<int32_t>{KF(0, 2), KF(1, 2)}));
    // The replace table finds the saved Old monitor as the New one, at the remapped node.
    ASSERT_NE(One(kitchen, "itemMonitor|New"), nullptr);
    EXPECT_EQ(One(kitchen, "itemMonitor|New")->Node(), KF(4, 0));
    // The mug Own takes its own saved node; the Partner mug mimics it and lands on the counter beside.
    ASSERT_NE(One(kitchen, "itemMug|Own"), nullptr);
    EXPECT_EQ(One(kitchen, "itemMug|Own")->Node(), KC(1, 0));
    itemScript* partner = One(kitchen, "itemMug|Partner");
    ASSERT_NE(partner, nullptr);
    EXPECT_EQ(kitchen->m_nodes[static_cast<size_t>(partner->Node())].m_type, nodeType::zone12);
    EXPECT_NE(partner->Node(), KC(1, 0));
    // Stacked plates: the base at the remapped node, the second on it.
    const auto plates = Items(kitchen, "itemPlate");
    ASSERT_EQ(plates.size(), 2u);
    itemScript* top = plates[0]->Stacked() ? plates[0] : plates[1];
    itemScript* base = top == plates[0] ? plates[1] : plates[0];
    EXPECT_EQ(base->Node(), KC(3, 0));
    EXPECT_EQ(top->StackParent(), base);
    // The ignored whiteboard keeps its authored wall node; the poster takes its saved node and pins.
    EXPECT_EQ(One(kitchen, "itemWhiteboard")->Node(), KW(3, 1));
    itemScript* poster = One(kitchen, "itemPoster");
    ASSERT_NE(poster, nullptr);
    EXPECT_EQ(poster->Node(), KW(0, 0));
    for (const saveDataItem& r : saved[0])
        if (*r.type == "itemPoster") {
            ASSERT_TRUE(r.pinTypes && !r.pinTypes->empty());
            EXPECT_EQ(poster->m_pinTypes, *r.pinTypes);
        }
    // The fixed lamp's record makes it fixed here too.
    itemScript* lamp = One(kitchen, "itemLamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->Node(), KF(5, 3));
    EXPECT_TRUE(lamp->unmovable());
    EXPECT_TRUE(Holds(kitchen->m_itemsUnmovable, lamp));
    // The bedroom's book was saved on the overflow corner: its footprint gives the type.
    ASSERT_NE(One(bedroom, "itemBook"), nullptr);
    EXPECT_EQ(One(bedroom, "itemBook")->Node(), BF(1, 0));
    EXPECT_EQ(One(bedroom, "itemToy")->Node(), BF(4, 2));
    // A zone without a table keeps its items where the authored load put them.
    ASSERT_NE(One(study, "itemToy"), nullptr);
    EXPECT_EQ(One(study, "itemToy")->Node(), 5);
    // Placed items are shown and their footprints marked.
    for (const auto& r : kitchen->m_items) {
        EXPECT_TRUE(r->gameObject().activeSelf()) << r->ItemKey();
        EXPECT_TRUE(kitchen->m_nodes[static_cast<size_t>(r->StackRoot()->Node())].m_used) << r->ItemKey();
    }
    // The rug fits no node: it waits in its zone's limbo, and the list still names it for the report.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].item->TypeName(), "itemRug");
    EXPECT_TRUE(Holds(kitchen->m_itemsLimbo, list[0].item.get()));
    EXPECT_FALSE(list[0].item->gameObject().activeSelf());
    EXPECT_FALSE(kitchen->m_fileOpen);
}

TEST_F(Carry, WithoutAValidEndNothingIsIgnored) {
    Run(3);
    ASSERT_NE(One(kitchen, "itemWhiteboard"), nullptr);
    EXPECT_EQ(One(kitchen, "itemWhiteboard")->Node(), KW(2, 1));
}

TEST_F(Carry, TwoRunsPlaceAlike) {
    Run(2);
    std::vector<saveDataZone> first;
    for (zoneScript* z : seventh.zones) first.push_back(z->GetSaveData());
    list.clear();
    seventh = Stage();
    ASSERT_TRUE(seventh.Load("carry/7_carryTest.json"));
    kitchen = seventh.zones[0];
    Run(2);
    for (size_t i = 0; i < seventh.zones.size(); ++i) {
        const saveDataZone second = seventh.zones[i]->GetSaveData();
        ASSERT_EQ(first[i].items->size(), second.items->size());
        for (size_t k = 0; k < second.items->size(); ++k) {
            EXPECT_EQ((*first[i].items)[k].grid, (*second.items)[k].grid);
            EXPECT_EQ(*(*first[i].items)[k].type, *(*second.items)[k].type);
            EXPECT_EQ((*first[i].items)[k].state, (*second.items)[k].state);
        }
    }
}

// A saved pin index outside the pin table leaves that pin bare with a warning; the index stays.
TEST_F(Carry, BadSavedPinIndexIsKept) {
    for (saveDataItem& r : saved[0])
        if (*r.type == "itemPoster") r.pinTypes = MakeSaveArray(std::vector<int32_t>{1, 7});
    engine::LogCapture log;
    Run(2);
    EXPECT_TRUE(log.Contains("item itemPoster has an invalid pin index 7", engine::LogLevel::Warning));
    EXPECT_EQ(One(kitchen, "itemPoster")->m_pinTypes, (std::vector<int32_t>{1, 7}));
}

// The combine fallback: a combined record whose fit fails goes into the first other listed base of
// its family and changes no other entry; MatchFinish gives it the list of its base's zone, or, with
// the base still unplaced, the limbo its base goes to.
TEST_F(Carry, CombinedItemFallsBackOntoAListedBase) {
    for (bool basePlaced : {true, false}) {
        SCOPED_TRACE(basePlaced);
        list.clear();
        seventh = Stage();
        ASSERT_TRUE(seventh.Load("carry/7_carryTest.json"));
        kitchen = seventh.zones[0];
        Disconnect(2);
        auto spoonEntry = std::find_if(list.begin(), list.end(),
                                       [](const matchItem& m) { return m.item->TypeName() == "itemSpoon"; });
        ASSERT_NE(spoonEntry, list.end());
        itemScript* spoon = spoonEntry->item.get();
        std::vector<matchItem> before;
        for (const matchItem& m : list)
            if (m.item.get() != spoon) before.push_back(m);
        saveDataItem record(SavedGrid(0, "itemCup"), 0, MakeSaveString("itemSpoon"), 0, true,
                            static_cast<int32_t>(itemState::combined), 0, 0, MakeSaveArray(std::vector<int32_t>{}),
                            MakeSaveArray(std::vector<int32_t>{}));
        kitchen->MatchItems(list, {}, {record}, 0);
        ASSERT_EQ(list.size(), before.size());
        for (size_t k = 0; k < list.size(); ++k) {
            EXPECT_EQ(list[k].item.get(), before[k].item.get());
            EXPECT_EQ(list[k].zone, before[k].zone);
            EXPECT_EQ(list[k].position.x, before[k].position.x);
            EXPECT_EQ(list[k].style, before[k].style);
        }
        auto firstMug = std::find_if(before.begin(), before.end(),
                                     [](const matchItem& m) { return m.item->TypeName() == "itemMug"; });
        ASSERT_NE(firstMug, before.end());
        itemScript* base = firstMug->item.get();
        // It rests in its base: its node is the base's, and the base lists it.
        EXPECT_EQ(spoon->StackParent(), base);
        EXPECT_EQ(spoon->Node(), base->Node());
        EXPECT_EQ(base->m_combineChild.size(), 1u);
        EXPECT_EQ(spoon->transform().parent(), base->m_artPivot.get());
        EXPECT_TRUE(spoon->gameObject().activeSelf());
        EXPECT_FALSE(kitchen->ItemInZone(spoon));
        if (basePlaced) Match(2);
        else
            zoneScript::MatchFinish(list, seventh.game->m_zones);
        if (basePlaced) {
            EXPECT_TRUE(kitchen->ItemInZone(base));
            EXPECT_TRUE(kitchen->ItemInZone(spoon));
            EXPECT_GE(spoon->Node(), 0);
            EXPECT_EQ(spoon->Node(), base->Node());
            // Its record survives a save and a restore: the same records, and it is in a base again.
            const saveDataZone first = kitchen->GetSaveData();
            engine::LogCapture log;
            kitchen->SetSaveData(first);
            EXPECT_FALSE(log.Contains("item ", engine::LogLevel::Warning));
            const saveDataZone second = kitchen->GetSaveData();
            ASSERT_EQ(first.items->size(), second.items->size());
            for (size_t k = 0; k < second.items->size(); ++k) {
                const saveDataItem &a = (*first.items)[k], &b = (*second.items)[k];
                SCOPED_TRACE(*a.type);
                EXPECT_EQ(a.grid, b.grid);
                EXPECT_EQ(a.stackOrder, b.stackOrder);
                EXPECT_EQ(*a.type, *b.type);
                EXPECT_EQ(a.state, b.state);
            }
            const auto spoons = Items(kitchen, "itemSpoon");
            ASSERT_EQ(spoons.size(), 1u);
            ASSERT_NE(spoons[0]->StackParent(), nullptr);
            EXPECT_EQ(spoons[0]->StackParent()->TypeName(), "itemMug");
            EXPECT_TRUE(spoons[0]->m_combined);
        } else {
            EXPECT_TRUE(Holds(kitchen->m_itemsLimbo, base));
            EXPECT_TRUE(Holds(kitchen->m_itemsLimbo, spoon));
            EXPECT_FALSE(kitchen->ItemInZone(spoon));
        }
    }
}

// The second pass of MatchRemaining takes only valid places with the flag set and only invalid
// ones without; the wildcard takes any. The entries ask for a style no node has, so the typed
// fit fails and only the free fit can place them.
TEST_F(Carry, FreeFitFollowsItsAcceptanceRule) {
    struct Case {
        const char* key;
        bool validFlag;
        bool placedByRemaining;  // else the wildcard places it
        bool valid;
    };
    // The cup belongs on the bedroom floor, the lamp does not.
    const Case cases[] = {{"itemCup", true, true, true},
                          {"itemCup", false, false, true},
                          {"itemLamp", true, false, false},
                          {"itemLamp", false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.validFlag ? " valid" : " invalid"));
        list.clear();
        seventh = Stage();
        ASSERT_TRUE(seventh.Load("carry/7_carryTest.json"));
        bedroom = seventh.zones[1];
        Disconnect(2);
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const matchItem& m) { return m.item->ItemKey() == c.key; });
        ASSERT_NE(it, list.end());
        std::vector<matchItem> one{*it};
        one[0].zone = 1;
        one[0].style = nodeStyle::rack;
        itemScript* item = one[0].item.get();
        bedroom->MatchRemaining(one, {}, {}, 1, c.validFlag);
        EXPECT_EQ(one.empty(), c.placedByRemaining);
        if (!one.empty()) bedroom->MatchWildcard(one);
        ASSERT_TRUE(one.empty());
        EXPECT_TRUE(bedroom->ItemInZone(item));
        EXPECT_EQ(item->isValid(), c.valid);
    }
}

// The free fit turns an oblong footprint only when the straight one fits nowhere, and the item
// keeps the turn; a square one is never turned.
TEST_F(Carry, FreeFitTurnsOnlyOblongItems) {
    Disconnect(2);
    auto take = [&](const std::string& key) {
        auto it = std::find_if(list.begin(), list.end(), [&](const matchItem& m) { return m.item->ItemKey() == key; });
        matchItem m = *it;
        list.erase(it);
        return m;
    };
    // The study is 4 by 3 with a toy at (1, 1): a 1 by 4 monitor fits only turned, along x.
    matchItem monitor = take("itemMonitor|New");
    monitor.item->m_xWidth = 1;
    monitor.item->m_yWidth = 4;
    matchItem cup = take("itemCup");
    const int32_t monitorState = monitor.item->GetState(), cupState = cup.item->GetState();
    std::vector<matchItem> entries{monitor, cup};
    study->MatchWildcard(entries);
    ASSERT_TRUE(entries.empty());
    EXPECT_NE(monitor.item->GetState(), monitorState);
    EXPECT_EQ(monitor.item->xValidate(), 4);
    EXPECT_EQ(monitor.item->yValidate(), 1);
    EXPECT_TRUE(study->GetGridUsed(monitor.item->Node(), 4, 1));
    EXPECT_EQ(cup.item->GetState(), cupState);
}

}  // namespace

namespace {

// The match tables name items with their variants, and each search stops where its rule says.
TEST_F(Carry, TheTablesReadVariantsAndStopWhereTheySay) {
    struct Case {
        const char* name;
        std::function<void(gameScript&, zoneScript& kitchen)> setUp;
        std::function<void(itemScript* own, itemScript* partner, int32_t partnerBefore)> check;
    };
    const Case cases[] = {
        {"an ignore key names the variant",
         [](gameScript& g, zoneScript&) {
             g.m_stageMatchIgnoreItems = {"itemMug|Partner", "itemMug"};
         },
         [](itemScript* own, itemScript* partner, int32_t before) {
             ASSERT_TRUE(own && partner);
             EXPECT_EQ(partner->Node(), before) << "ignored: it keeps its authored node";
             EXPECT_EQ(own->Node(), KC(1, 0)) << "a bare type name ignores no variant of it";
         }},
        {"the mimic search ends at the first row for the item",
         [](gameScript& g, zoneScript&) {
             g.m_stageMatchMimic.insert(g.m_stageMatchMimic.begin(),
                                        zoneTypes::MatchReplace{"itemSpoon", 0, "itemMug", 1});
         },
         [this](itemScript*, itemScript* partner, int32_t) {
             ASSERT_NE(partner, nullptr);
             EXPECT_NE(kitchen->m_nodes[static_cast<size_t>(partner->Node())].m_type, nodeType::zone12)
                 << "no saved spoon to mimic, and the mug row after it is not read";
         }},
        {"a holder item takes the saved variant",
         [](gameScript&, zoneScript& k) {
             // The partner listed first, so the saved mug finds it before its own.
             std::vector<size_t> mugs;
             for (size_t i = 0; i < k.m_items.size(); ++i)
                 if (k.m_items[i]->TypeName() == "itemMug") {
                     k.m_items[i]->m_usesHolder = true;
                     mugs.push_back(i);
                 }
             ASSERT_EQ(mugs.size(), 2u);
             if (k.m_items[mugs[0]]->ItemKey() == "itemMug|Partner") std::swap(k.m_items[mugs[0]], k.m_items[mugs[1]]);
         },
         [this](itemScript*, itemScript*, int32_t) {
             itemScript* at = nullptr;
             for (const auto& r : kitchen->m_items)
                 if (r->TypeName() == "itemMug" && r->Node() == KC(1, 0)) at = r.get();
             ASSERT_NE(at, nullptr);
             EXPECT_EQ(at->ItemKey(), "itemMug|Own");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list.clear();
        seventh = Stage();
        ASSERT_TRUE(seventh.Load("carry/7_carryTest.json"));
        kitchen = seventh.zones[0];
        itemScript* partner = One(kitchen, "itemMug|Partner");
        ASSERT_NE(partner, nullptr);
        const int32_t before = partner->Node();
        c.setUp(*seventh.game, *kitchen);
        Run(2);
        c.check(One(kitchen, "itemMug|Own"), One(kitchen, "itemMug|Partner"), before);
    }
}

// A node typed overflow stands in for the type its footprint covers: the saved book (wanted type
// zone1) takes its remapped node when that is overflow, unless the footprint there covers another type.
TEST_F(Carry, AnOverflowNodeTakesAnItemOnlyWhenItsFootprintHasTheWantedType) {
    for (bool otherTypeBeside : {false, true}) {
        SCOPED_TRACE(otherTypeBeside ? "another type beside" : "the wanted type beside");
        list.clear();
        seventh = Stage();
        ASSERT_TRUE(seventh.Load("carry/7_carryTest.json"));
        bedroom = seventh.zones[1];
        bedroom->m_nodes[static_cast<size_t>(BF(1, 0))].m_type = nodeType::overflow;
        if (otherTypeBeside)
            for (int32_t n : {BF(2, 0), BF(1, 1), BF(0, 0)})
                bedroom->m_nodes[static_cast<size_t>(n)].m_type = nodeType::zone3;
        Run(2);
        itemScript* book = One(bedroom, "itemBook");
        ASSERT_NE(book, nullptr);
        EXPECT_EQ(book->Node() == BF(1, 0), !otherTypeBeside);
    }
}

}  // namespace
