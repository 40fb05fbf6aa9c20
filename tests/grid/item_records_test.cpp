// Items' variants by name, their save record with plug-in values, and their removal from the stage.
#include "engine/render/sprite_renderer.h"
#include "grid/attachmentBaseScript.h"
#include "stage_fixture.h"

using namespace stagetest;

namespace {

// A plug-in that saves a fixed number of values and keeps what it is handed back.
class valuesPlugin : public attachmentBaseScript {
    ENGINE_COMPONENT(valuesPlugin)
public:
    int32_t attachmentValues() override { return static_cast<int32_t>(values.size()); }
    std::vector<int32_t> GetAttachmentValues() override { return values; }
    void SetAttachmentValues(const std::vector<int32_t>& v) override { restored = v; }
    void DestroyItem() override { ++destroyed; }
    std::vector<int32_t> values, restored;
    int destroyed = 0;
};

}  // namespace

class ItemRecords : public StageTest {
protected:
    valuesPlugin* Plug(itemScript* item, std::vector<int32_t> values) {
        engine::Object* o = world->CreateObject("plug", &item->transform());
        item->m_attachments.emplace_back(&o->transform());
        auto* p = o->AddComponent<valuesPlugin>();
        p->values = std::move(values);
        return p;
    }
};

TEST_F(ItemRecords, VariantsByNameAndIndex) {
    itemScript* toy = NewItem("itemToy");  // variants "" and "Red" (once "Crimson")
    EXPECT_EQ(toy->GetVariantString(), "");
    EXPECT_EQ(toy->GetVariantName(), "");
    toy->SetVariant(7);
    EXPECT_EQ(toy->GetVariant(), 1) << "clamped";
    EXPECT_EQ(toy->GetVariantString(), "|Red");
    EXPECT_EQ(toy->GetVariantName(), " Red");
    EXPECT_EQ(toy->GetVariantNameSimple(), "Red");
    EXPECT_TRUE(toy->MatchVariant("Red"));
    EXPECT_FALSE(toy->MatchVariant("Crimson"));
    EXPECT_EQ(toy->FindVariant("Crimson"), 1);
    EXPECT_EQ(toy->FindVariant("Blue"), 0);
    EXPECT_TRUE(toy->MatchItem("itemToy", 1));
    EXPECT_FALSE(toy->MatchItem("itemToy", 0));
    // A second variant with an empty name still shows the bar; names win over old names.
    toy->m_variants[0].oldNames = {"Spare"};
    toy->m_variants[1].name = "";
    toy->m_variants.push_back(itemScript::artVariant("Spare"));
    EXPECT_EQ(toy->GetVariantString(), "|");
    EXPECT_EQ(toy->FindVariant("Spare"), 2);
    // Holders match any variant; a photo album shows the album's colour, clamped to its variants.
    toy->m_usesHolder = true;
    EXPECT_TRUE(toy->MatchItem("itemToy", 0));
    toy->gameObject().name = "itemPhotoAlbum(Clone)";
    toy->SetVariant(0);
    EXPECT_EQ(toy->GetVariant(), 2) << "album colour 3, three variants";
    itemScript* plain = NewItem("itemCup");
    plain->m_variants.clear();
    plain->SetVariant(1);
    EXPECT_EQ(plain->GetVariant(), 0) << "no variant list: nothing changes";
}

TEST_F(ItemRecords, SetVariantShowsTheNewArtAndSweetener) {
    itemScript* toy = NewItem("itemToy");
    toy->m_variants[1].main = toy->m_variants[1].mainShadow;  // something to tell the two apart
    toy->m_variants[1].m_sweetener = "Squeak";
    toy->m_audioID.emplace();
    toy->SetVariant(1);
    EXPECT_EQ(toy->m_renderer->sprite(), toy->m_variants[1].main) << "the pose is applied again";
    EXPECT_EQ(toy->GetAudioSweetener(), "Squeak");
}

TEST_F(ItemRecords, ASavedStackedPinnedItemHandsItsValuesBack) {
    itemScript* base = NewItem("itemPlate");
    itemScript* top = NewItem("itemPlate");
    base->m_node = F(3, 3);
    top->Stack(base);
    top->SetVariant(0);
    top->m_pinPositions = {{0, 0}, {1, 1}};
    top->AddPins(itemScript::pinState::pinboard, {2, 0}, std::vector<itemScript::pinArt>(2));
    valuesPlugin* first = Plug(top, {1, 2});
    valuesPlugin* second = Plug(top, {3, 4, 5});
    const saveData::saveDataItem saved = top->GetSaveData(true);
    EXPECT_EQ(saved.grid, F(3, 3)) << "the node of the stack's bottom item";
    EXPECT_EQ(saved.stackOrder, 1);
    EXPECT_EQ(*saved.type, "itemPlate");
    EXPECT_TRUE(saved.movable);
    EXPECT_EQ(saved.pinState, static_cast<int32_t>(itemScript::pinState::pinboard));
    ASSERT_TRUE(saved.pinTypes);
    EXPECT_EQ(*saved.pinTypes, (std::vector<int32_t>{2, 0}));
    ASSERT_TRUE(saved.attachmentStates);
    EXPECT_EQ(*saved.attachmentStates, (std::vector<int32_t>{1, 2, 3, 4, 5}));
    top->SetAttachmentStates(*saved.attachmentStates);
    EXPECT_EQ(first->restored, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(second->restored, (std::vector<int32_t>{3, 4, 5}));
    // Without pin slots there are no pin types at all.
    EXPECT_FALSE(base->GetSaveData(false).pinTypes);
}

TEST_F(ItemRecords, ADestroyedItemLeavesEverythingThatHeldIt) {
    LoadAll(gameState::play);
    auto plates = Items(bedroom, "itemPlate");
    ASSERT_EQ(plates.size(), 2u);
    valuesPlugin* plug = Plug(plates[1], {});
    plates[1]->DestroyItem();
    EXPECT_EQ(plug->destroyed, 1);
    EXPECT_EQ(plates[0]->stackChild(), nullptr);
    EXPECT_TRUE(plates[0]->m_canStackOn);
    world->Step(0.02f);
    itemScript* fresh = NewItem("itemPlate");
    EXPECT_TRUE(plates[0]->StackCheck(fresh, true)) << "the lower plate takes a new one";
    EXPECT_EQ(fresh->Stack(plates[0]), 1);
    EXPECT_EQ(fresh->m_stackCount, 1);

    // A combined item leaves its base's slots, so the slot is free for another.
    itemScript* holder = NewItem("itemPlate");
    itemScript* combined = NewItem("itemCup");
    combined->m_stackParent = holder;
    holder->m_combineChild.emplace_back(combined);
    combined->DestroyItem();
    EXPECT_TRUE(holder->m_combineChild.empty());

    // A packed item leaves its box when it goes.
    game->m_state = gameState::arrange;
    bedroom->LoadItems();
    boxScript* large = bedroom->m_boxes[0].get();
    itemScript* packed = large->m_packedItems[0].m_item.get();
    ASSERT_NE(packed, nullptr);
    const int32_t before = large->GetFullItemCount();
    packed->DestroyItem();
    EXPECT_EQ(large->FindItem(packed), -1);
    EXPECT_EQ(large->GetFullItemCount(), before - 1);
    EXPECT_FALSE(packed->inBox());
}
