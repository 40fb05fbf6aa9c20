// The authoring states: the catalogue entry in hand in arrange, and boxes moved, turned and stacked
// in pack without history or album writes.
#include <gtest/gtest.h>

#include <vector>

#include "stage_album_fixture.h"

namespace {

class Authoring : public StageAlbumTest {};

TEST_F(Authoring, TheCatalogueEntryWrapsBelowAndStopsPastTheEnd) {
    Open(false);
    game->set_state(gameScript::gameState::arrange);
    const int32_t count = static_cast<int32_t>(game->m_itemTypes.size());
    ASSERT_GT(count, 1);
    // The last entry may be an empty slot; an entry with a template comes into the hand.
    game->set_selectItem(-2);
    EXPECT_EQ(game->selectItem(), count - 1);
    EXPECT_EQ(game->m_selection.item.get() != nullptr, game->m_itemTypes.back().get() != nullptr);
    game->set_selectItem(0);
    ASSERT_NE(game->m_selection.item.get(), nullptr);
    EXPECT_EQ(game->m_selection.state, gameScript::selectionState::held);
    EXPECT_EQ(game->m_selection.item->TypeName(), game->m_itemTypes[0]->TypeName());
    // Past the end: none, and the hand empties.
    game->set_selectItem(count);
    EXPECT_EQ(game->selectItem(), -1);
    EXPECT_EQ(game->m_selection.item.get(), nullptr);
    EXPECT_EQ(game->m_selection.state, gameScript::selectionState::none);
}

TEST_F(Authoring, PackMovesTurnsAndStacksBoxesAndRecordsNothing) {
    Open(false);
    const auto stored = StoredBytes(saveData::GetStage(game->currentStage()));
    game->set_state(gameScript::gameState::pack);
    const size_t events = game->m_history.events.size();
    // Two boxes with nothing stacked on them (a click on a stack takes its top box).
    std::vector<boxScript*> tops;
    for (const auto& box : room->m_boxes) {
        bool covered = false;
        for (const auto& other : room->m_boxes) covered = covered || other->m_stackParent.get() == box.get();
        if (!covered) tops.push_back(box.get());
    }
    ASSERT_GE(tops.size(), 2u);
    boxScript* a = tops[0];
    boxScript* b = tops[1];
    const int32_t fromNode = a->m_node;
    const size_t boxes = room->m_boxes.size();
    gameScript::frameInput in;
    // Lifted: out of the room's boxes, its floor freed.
    game->m_hover.result = {};
    game->m_hover.result.type = gameScript::selectionType::box;
    game->m_hover.result.target = &a->transform();
    game->PackClick(in, true, false);
    ASSERT_EQ(game->m_selectCurrentBox.get(), a);
    EXPECT_EQ(room->m_boxes.size(), boxes - 1);
    EXPECT_FALSE(room->m_nodes[static_cast<size_t>(fromNode)].m_used);
    // Turned, then put down on a free floor node its footprint fits.
    const bool turned = a->m_turned;
    game->PackBoxStep(*a, in, false, true);
    EXPECT_NE(a->m_turned, turned);
    int32_t free = -1;
    for (int32_t i = 0; i < room->nodeCount() && free < 0; ++i)
        if (room->m_nodes[static_cast<size_t>(i)].m_style == zoneScript::itemNode::nodeStyle::flat &&
            room->FitGrid(i, a->xWidth(), a->yWidth(), a->size()) == i)
            free = i;
    ASSERT_GE(free, 0);
    game->m_hover.result = {};
    game->m_hover.result.type = gameScript::selectionType::gridFlat;
    game->m_hover.result.node = free;
    game->PackBoxStep(*a, in, true, false);
    EXPECT_EQ(game->m_selectCurrentBox.get(), nullptr);
    EXPECT_EQ(a->m_node, free);
    EXPECT_TRUE(room->m_nodes[static_cast<size_t>(free)].m_used);
    EXPECT_EQ(room->m_boxes.size(), boxes);
    // The other box goes on top of it.
    game->m_hover.result = {};
    game->m_hover.result.type = gameScript::selectionType::box;
    game->m_hover.result.target = &b->transform();
    game->PackClick(in, true, false);
    ASSERT_EQ(game->m_selectCurrentBox.get(), b);
    game->m_hover.result.target = &a->transform();
    game->PackBoxStep(*b, in, true, false);
    EXPECT_EQ(b->m_stackParent.get(), a);
    EXPECT_EQ(b->m_node, free);
    // Nothing of it is history, and the album holds what it held.
    EXPECT_EQ(game->m_history.events.size(), events);
    game->FileSaveAction(false);
    EXPECT_TRUE(StoredBytes(saveData::GetStage(game->currentStage())) == stored);
}

}  // namespace
