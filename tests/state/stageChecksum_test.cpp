// The stage checksum texts on a stage made of the test kitchen (tests/data/grid2/room.json, as
// tools/stage-checksums loads it), and saves checked against them.
#include "state/stageChecksum.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/core.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "props/environmentLampScript.h"
#include "save_folder.h"
#include "stage/gameScript.h"
#include "state/checksumData.h"
#include "state/sha256.h"

namespace {

// The inputs fill SHA-256's 64-byte blocks differently. The 56-byte text leaves too little room
// for the marker byte and the 8-byte length (56 + 1 + 8 = 65), so it runs into a second block;
// 1000000 bytes are exactly 15625 blocks, so the padding takes a block of its own.
TEST(Sha256, KnownDigests) {
    const std::pair<std::string, const char*> cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",  // two blocks of padding
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    // The length labels a failure because one of the texts is a million characters long; 0, 3, 56
    // and 1000000 still tell the cases apart.
    for (const auto& [text, digest] : cases) EXPECT_EQ(Sha256Hex(text), digest) << text.size();
}

// Builds the kitchen stage anew for each set of texts, on top of the temporary save folder that
// the second test needs.
class StageChecksum : public SaveFolder {
protected:
    // The old data root is read before it is replaced. It is shared by the whole process, so
    // TearDown must put it back or later tests would load from the test data.
    void SetUp() override {
        SaveFolder::SetUp();
        previousRoot = engine::Assets::DataRoot();
        engine::Assets::SetDataRoot(TARROWICK_TEST_DATA);
    }
    void TearDown() override {
        engine::Assets::SetDataRoot(previousRoot);
        SaveFolder::TearDown();
    }
    // A fresh world holding the kitchen stage; change may alter it before the texts are taken.
    stageChecksum::texts Texts(const std::function<void(engine::World&, gameScript&)>& change = {}) {
        // The world lives only for this call, so its stage and any change made to it are gone on
        // return. Only the texts come out, and no call can affect the next.
        engine::World world;
        std::ifstream in(std::string(TARROWICK_TEST_DATA) + "/grid2/room.json");
        std::stringstream text;
        text << in.rdbuf();
        // EXPECT is used because ASSERT cannot return from a function with a result. The null
        // check below does that job: a failed load gives empty texts, which the length check of 64
        // in the first test then catches.
        EXPECT_TRUE(world.LoadSceneFromJson(text.str(), "room", "grid2/room.json"));
        auto* game = world.FindObjectOfType<gameScript>();
        EXPECT_NE(game, nullptr);
        if (game == nullptr) return {};
        if (change) change(world, *game);
        return stageChecksum::Compute(*game);
    }
    // Makes an item with the given variants. Callers pass a null parent for a catalogue type and
    // the room's transform for an item placed in the room.
    static itemScript* Item(engine::World& world, const char* name, engine::Transform* parent,
                            std::vector<const char*> variants) {
        auto* item = world.CreateObject(name, parent)->AddComponent<itemScript>();
        for (const char* v : variants) item->m_variants.emplace_back(v);
        return item;
    }
    // Needs a loaded stage with at least one zone; the first one is the kitchen.
    static zoneScript& Kitchen(gameScript& g) { return *g.m_zones[0]; }
    std::string previousRoot;
};

// Each kind of change moves the text it should and leaves the other alone.
TEST_F(StageChecksum, TextsFollowWhatSavesIndexInto) {
    const auto base = Texts();
    EXPECT_EQ(base.zone.size(), 64u);
    EXPECT_EQ(Texts().zone, base.zone);  // the same stage gives the same texts
    EXPECT_EQ(Texts().item, base.item);
    // Adds one type with two variants. Cases that alter or use the type are compared with this
    // stage, so that adding the type is not itself counted as the change.
    auto catalogue = [](engine::World& w, gameScript& g) {
        g.m_itemTypes.emplace_back(Item(w, "itemMug", nullptr, {"white", "blue"}));
    };
    const auto withCatalogue = Texts(catalogue);
    struct Case {
        const char* name;
        std::function<void(engine::World&, gameScript&)> change;
        // Whether each text must differ from the reference. False is checked as strictly as true.
        bool zoneMoves, itemMoves;
        const stageChecksum::texts* reference = nullptr;  // the stage it changes; the bare kitchen when null
    };
    const std::vector<Case> cases = {
        {"a node moved", [](engine::World&, gameScript& g) { Kitchen(g).m_nodeDataHorizontal[3].m_x += 14; }, true,
         false},
        {"a node removed", [](engine::World&, gameScript& g) { Kitchen(g).m_nodeDataVerticalLeft.pop_back(); }, true,
         false},
        {"a lamp added",
         [](engine::World& w, gameScript& g) {
             w.CreateObject("lamp", &Kitchen(g).transform())->AddComponent<environmentLampScript>();
         },
         true, false},
        {"a variant added to a type",
         [&](engine::World& w, gameScript& g) {
             // The type is added first, so the third variant is the only difference from
             // withCatalogue.
             catalogue(w, g);
             g.m_itemTypes[0]->m_variants.emplace_back("red");
         },
         false, true, &withCatalogue},
        {"the catalogue reordered",
         [](engine::World& w, gameScript& g) {
             g.m_itemTypes.emplace_back(Item(w, "itemBook", nullptr, {""}));
             g.m_itemTypes.emplace_back(Item(w, "itemMug", nullptr, {"white", "blue"}));
         },
         false, true},
        {"an item placed in the room",
         [&](engine::World& w, gameScript& g) {
             // The type is already in the reference stage, so only the item standing in the room
             // can move the item text.
             catalogue(w, g);
             Item(w, "itemMug", &Kitchen(g).transform(), {"white", "blue"})->m_node = 4;
         },
         false, true, &withCatalogue},
        {"a thing packed into a box",
         [](engine::World&, gameScript& g) {
             // Same entry as in the last case except for boxIndex. Here it names a box and the
             // item text moves; there it keeps its default and neither text does.
             zoneScript::itemData d;
             d.name = "itemMug";
             d.boxIndex = 0;
             Kitchen(g).m_loadedItemData.push_back(d);
         },
         false, true},
        {"a thing packed from another room",
         [](engine::World&, gameScript& g) {
             Kitchen(g).m_loadedZonePacked.push_back({"itemMug", 0, 0, 2});
         },
         false, true},
        {"a thing standing outside the boxes",
         [](engine::World&, gameScript& g) {
             zoneScript::itemData d;
             d.name = "itemMug";
             Kitchen(g).m_loadedItemData.push_back(d);
         },
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stage is read again for each case, so changes do not add up from one case to the
        // next.
        const auto changed = Texts(c.change);
        const auto& reference = c.reference != nullptr ? *c.reference : base;
        EXPECT_EQ(changed.zone != reference.zone, c.zoneMoves);
        EXPECT_EQ(changed.item != reference.item, c.itemMoves);
    }
}

// A save made with the kitchen's texts loads; one made before a room change loads only through the
// stage's override, and only while its items still match.
TEST_F(StageChecksum, SavesAgainstTheComputedTexts) {
    const auto now = Texts();
    // Stands for the room before a change. Moving a node leaves the item text alone, so
    // before.item equals now.item and only the zone text differs.
    const auto before = Texts([](engine::World&, gameScript& g) { Kitchen(g).m_nodeDataHorizontal[0].m_y += 7; });
    saveData::LoadMain();
    saveData::NewSave("checks", 0);
    // A reference into the current album, so the album has to be made first and must not be
    // replaced while the reference is in use.
    auto& stages = *saveData::store().m_data->stages;
    auto saved = [&](int i, const stageChecksum::texts& t) {
        stages[static_cast<std::size_t>(i)].checksumZone = MakeSaveString(t.zone);
        stages[static_cast<std::size_t>(i)].checksumItem = MakeSaveString(t.item);
    };
    // Stage 0 matches in both texts, stage 1 only in its items, and stage 2 in neither.
    saved(0, now);
    saved(1, before);
    saved(2, {before.zone, "older items"});

    engine::World& world = *saves;  // the world that holds the save data
    auto* state = world.CreateObject("GameState")->AddComponent<gameStateScript>();
    auto data = std::make_shared<checksumData>();
    // Three entries cover stages 0 to 2, which puts stage 3 past the end of both lists.
    data->m_checksumZone = std::vector<std::string>(3, now.zone);
    data->m_checksumItem = std::vector<std::string>(3, now.item);
    state->m_checksums = data;
    EXPECT_TRUE(gameStateScript::CompareChecksums(0, true));
    EXPECT_FALSE(gameStateScript::CompareChecksums(1, true));
    // Both old stages now have their zone text accepted. Stage 1 passes because its items match
    // too; stage 2 still fails on "older items", since the override covers the zone text alone.
    data->m_zoneOverride = {{1, before.zone}, {2, before.zone}};
    EXPECT_TRUE(gameStateScript::CompareChecksums(1, true));
    EXPECT_FALSE(gameStateScript::CompareChecksums(2, true));
    EXPECT_TRUE(gameStateScript::CompareChecksums(3, true));  // never saved, but no texts for it either
}

}  // namespace
