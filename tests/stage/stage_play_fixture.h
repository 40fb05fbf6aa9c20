// A stage played headless by mouse moves and clicks injected into the backend as a player would make
// them: the moves, clicks and searches the end-to-end tests of every stage share. `room` is the
// room shown; a test that changes rooms sets it again.
#pragma once

#include "stage_intro.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../input/input_fixture.h"
#include "drive/records.h"
#include "drive/rings.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "input/uiCursor.h"
#include "props/boxScript.h"
#include "stage/gameScript.h"

namespace stage_play {
using namespace engine;

class StagePlayer : public InputTest {
protected:
    std::unique_ptr<World> world;
    gameScript* game = nullptr;
    zoneScript* room = nullptr;
    std::map<const zoneScript*, std::vector<bool>> recordUsed;       // per room, its records already taken
    std::map<const zoneScript*, std::vector<itemScript*>> placedAt;  // per room, the item put on each record

    void Start(const char* scene) {
        // Hundreds of moves: only what goes wrong is printed, and nothing is drawn (play reads no pixels).
        Log::SetPrintLevel(LogLevel::Warning);
        World::SetRenderPhase(nullptr);
        engine::Input::Reset();
        Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/data");
        ForgetFinishedStages();
        world = std::make_unique<World>();
        inputHandler::CreatePersistent(*world);
        BeforeLoad();
        ASSERT_TRUE(world->LoadScene(scene));
        Frame();
        FinishStageIntro(*world);
        game = world->FindObjectOfType<gameScript>();
        ASSERT_NE(game, nullptr);
        room = game->zone();
        ASSERT_NE(room, nullptr);
        recordUsed.clear();
        for (const auto& z : game->m_zones) recordUsed[z.get()].assign(z ? z->m_loadedItemData.size() : 0, false);
        placedAt.clear();
        parked.clear();
    }
    // What a test sets up in the new world before the scene loads (its saves are the world's own).
    virtual void BeforeLoad() {}
    void Stop() {
        Log::SetPrintLevel(LogLevel::Info);
        World::SetRenderPhase([](World& w) { RenderSystem::RenderFrame(w); });
        world.reset();
        itemScript::s_materials.clear();
    }
    void TearDown() override {
        Stop();
        InputTest::TearDown();
    }

    void Frame() {
        Poll();
        world->Step(1 / 60.0f);
    }
    void Settle(float seconds) {
        for (float t = 0; t < seconds; t += 1 / 60.0f) Frame();
    }
    void MoveTo(Vector2 p) {
        const Vector3 s = Camera::main()->WorldToScreenPoint({p.x, p.y, 0});
        backend.InjectMouseMove({s.x, s.y});
        Frame();
    }
    void Click(Vector2 p) {
        MoveTo(p);
        Press();
    }
    // A click where the pointer is.
    void Press() {
        backend.InjectMouseButton(0, true);
        Frame();
        backend.InjectMouseButton(0, false);
        Frame();
    }
    static Vector2 Centre(const Component& c) {
        const Collider2D* col = c.GetComponent<Collider2D>();
        const Vector3 m = col ? col->bounds().center : c.transform().position();
        return {m.x, m.y};
    }
    uint8_t LastAction() const { return game->m_history.events.empty() ? 0 : game->m_history.events.back().action; }
    itemScript* Held() const { return game->m_selection.item.get(); }

    // The stage's authored place this item takes next, the playthrough's own rule.
    drive::RecordChoice FindRecord(itemScript* item) {
        return drive::NextRecord(room->m_loadedItemData, recordUsed[room], item->TypeName(),
                                 item->GetVariantNameSimple());
    }
    // The first point in rings around the given one where the held item's preview takes the node
    // (any node for -1), as a player moves about until the preview sits right.
    bool Seek(Vector2 around, int32_t node, int rings, Vector2& at) {
        return drive::SearchRings(
            around, 0.035f, rings,
            [&](Vector2 p) {
                MoveTo({p.x + game->m_selection.offset.x, p.y + game->m_selection.offset.y});
                return (node < 0 || game->m_hover.result.node == node) &&
                       gameScript::IsPlacable(game->m_hover.result.type);
            },
            at);
    }
    // Puts the held item down on its authored place: a stack's first item on the node, later ones
    // on the top of that stack. A place hidden behind a box, or on a stack whose item under it is
    // not down yet, leaves the item parked on the open floor, to be carried there later; false then.
    bool PlaceHeldOnItsPlace() {
        itemScript* item = Held();
        EXPECT_NE(item, nullptr);
        if (!item) return false;
        const drive::RecordChoice choice = FindRecord(item);
        EXPECT_GE(choice.record, 0) << item->TypeName();
        if (choice.record < 0) return false;
        if (choice.waiting) {
            Park();
            return false;
        }
        const int rec = choice.record;
        const auto& r = room->m_loadedItemData[static_cast<size_t>(rec)];
        const int32_t node = room->GetClosestGrid(Vector2(r.x, r.y));
        const std::string type = item->TypeName();
        Vector2 aim{r.x, r.y};
        auto& placed = placedAt[room];
        placed.resize(room->m_loadedItemData.size(), nullptr);
        itemScript* base = choice.bottom >= 0 ? placed[static_cast<size_t>(choice.bottom)] : nullptr;
        EXPECT_TRUE(choice.bottom < 0 || base) << type << " has no stack to go on";
        // A garment's place is its hanger, which may still be in a box.
        const bool garment = r.state == static_cast<int32_t>(itemScript::itemState::hanger) ||
                             r.state == static_cast<int32_t>(itemScript::itemState::hangerFlipped);
        // A stack on nodes a box still covers takes nothing more until the box is gone.
        if (base && !base->TopStack()->m_canStackOn) {
            Park();
            return false;
        }
        if (base) {
            EXPECT_TRUE(SeekStack(*base, aim)) << type << " found no way onto the stack it belongs on";
        } else if (garment ? !AimAtHanger(node, aim) : !Seek(aim, node, 12, aim)) {
            Park();
            return false;
        }
        recordUsed[room][static_cast<size_t>(rec)] = true;
        // Over a hanger the held garment's grab offset follows the pointer: click where it found it.
        if (garment) Press();
        else
            Click({aim.x + game->m_selection.offset.x, aim.y + game->m_selection.offset.y});
        EXPECT_EQ(Held(), nullptr) << type << " was not put down";
        EXPECT_EQ(item->m_node, node) << type;
        EXPECT_TRUE(item->isValid()) << type;
        if (base) {
            EXPECT_EQ(item->StackRoot(), base) << type;
        }
        placed[static_cast<size_t>(rec)] = item;
        return true;
    }
    // A point over the stack's top where the held item's preview goes onto that stack; its top's
    // centre when none is found.
    bool SeekStack(itemScript& base, Vector2& at) {
        const Vector2 top = Centre(*base.TopStack());
        if (drive::SearchRings(
                top, 0.035f, 8,
                [&](Vector2 p) {
                    MoveTo({p.x + game->m_selection.offset.x, p.y + game->m_selection.offset.y});
                    const auto& h = game->m_hover.result;
                    return gameScript::IsPlacable(h.type) && h.item && h.item->StackRoot() == &base;
                },
                at))
            return true;
        at = top;
        return false;
    }
    // The held garment moved about the hanger on the rail node until its preview goes on it (the
    // pointer then stays there); false while no hanger hangs there or none is found.
    bool AimAtHanger(int32_t node, Vector2& at) {
        itemScript* hanger = nullptr;
        for (const auto& i : room->m_items)
            if (i && i->m_node == node && i->isOnRack()) hanger = i.get();
        if (!hanger) return false;
        return drive::SearchRings(
            Centre(*hanger), 0.02f, 8,
            [&](Vector2 p) {
                MoveTo({p.x + game->m_selection.offset.x, p.y + game->m_selection.offset.y});
                const auto& h = game->m_hover.result;
                return h.type == gameScript::selectionType::itemHanger && h.item == hanger;
            },
            at);
    }
    // Puts the held item on the first free carpet node in reach.
    void Park() {
        itemScript* item = Held();
        for (int32_t i = 0; i < room->nodeCount(); ++i) {
            const auto& n = room->m_nodes[static_cast<size_t>(i)];
            if (n.m_used || n.m_style != zoneScript::itemNode::nodeStyle::flat ||
                n.m_type != zoneScript::itemNode::nodeType::zone1)
                continue;
            Vector2 at;
            if (!Seek({n.m_position.x, n.m_position.y}, -1, 1, at)) continue;
            Click({at.x + game->m_selection.offset.x, at.y + game->m_selection.offset.y});
            if (!Held()) {
                parked.push_back(item);
                return;
            }
        }
        ADD_FAILURE() << item->TypeName() << " found no place at all";
    }
    std::vector<itemScript*> parked;
    // Puts the held item down on the node it was lifted from.
    void PutBack(itemScript* item, int32_t node) {
        const Vector3 p = room->GetGrid(node);
        Vector2 at;
        EXPECT_TRUE(Seek({p.x, p.y}, node, 12, at)) << item->TypeName();
        Click({at.x + game->m_selection.offset.x, at.y + game->m_selection.offset.y});
        EXPECT_EQ(Held(), nullptr) << item->TypeName();
        EXPECT_EQ(item->m_node, node) << item->TypeName();
    }
    // Clicks a point of the thing's shape where the hover test finds it, as a player aims past
    // whatever covers part of it; false when no such point is found.
    bool ClickOn(const Component& c, gameScript::selectionType type) {
        Vector2 p;
        if (!AimAt(c, type, p)) return false;
        Click(p);
        return true;
    }
    // The pointer moved over the thing's shape until the hover test finds it (as a type, or any
    // type for none); false when no such point is found.
    bool AimAt(const Component& c, gameScript::selectionType type, Vector2& at) {
        const Collider2D* col = c.GetComponent<Collider2D>();
        if (!col) return false;
        const Bounds b = col->bounds();
        for (int i = 0; i <= 8; ++i)
            for (int j = 0; j <= 8; ++j) {
                // From the centre outwards.
                const float fx = (i % 2 ? -1.0f : 1.0f) * static_cast<float>((i + 1) / 2) / 8.0f;
                const float fy = (j % 2 ? -1.0f : 1.0f) * static_cast<float>((j + 1) / 2) / 8.0f;
                const Vector2 p{b.center.x + fx * b.extents.x * 1.8f, b.center.y + fy * b.extents.y * 1.8f};
                MoveTo(p);
                const auto& h = game->m_hover.result;
                if ((type != gameScript::selectionType::none && h.type != type) || !h.target ||
                    &h.target->gameObject() != &c.gameObject())
                    continue;
                at = p;
                return true;
            }
        return false;
    }
    // The room's boxes, a box standing on another's lid before the one under it, each opened by a
    // click but those under another box, their flaps given time to open.
    std::vector<boxScript*> OpenBoxes() {
        std::vector<boxScript*> boxes;
        for (const auto& b : room->m_boxes) boxes.push_back(b.get());
        std::stable_sort(boxes.begin(), boxes.end(), [](const boxScript* a, const boxScript* b) {
            return a->m_stackPosition > b->m_stackPosition;
        });
        for (boxScript* box : boxes) {
            if (box->m_stackChild) continue;
            Click(Centre(*box));
            EXPECT_EQ(LastAction(), static_cast<uint8_t>(gameScript::ha::boxOpen));
        }
        Settle(1.0f);
        return boxes;
    }
    // Opens a box that another stood on: the emptied one on its lid is cleared by a click first.
    void OpenIfShut(boxScript& box) {
        if (box.m_open) return;
        if (boxScript* top = box.m_stackChild.get(); top && top->m_active) {
            EXPECT_TRUE(ClickOn(*top, gameScript::selectionType::boxEmpty));
            Settle(1.0f);
        }
        Click(Centre(box));
        EXPECT_EQ(LastAction(), static_cast<uint8_t>(gameScript::ha::boxOpen));
        Settle(1.0f);
    }
    // Takes the next item out of an open box by a click and waits until it is in hand.
    itemScript* TakeFrom(boxScript& box) {
        Click(Centre(box));
        EXPECT_EQ(LastAction(), static_cast<uint8_t>(gameScript::ha::boxTake));
        for (int f = 0; f < 120 && game->m_selection.state != gameScript::selectionState::held; ++f) Frame();
        return Held();
    }
    // Lifts a placed item by a click on it.
    void Lift(itemScript* item) {
        EXPECT_TRUE(ClickOn(*item, gameScript::selectionType::item)) << item->TypeName();
        EXPECT_EQ(Held(), item) << item->TypeName();
    }
    // Clicks a HUD button where it is drawn and lets a room change it starts run out.
    void ClickButton(const ui::Button& button) {
        const auto* rect = button.GetComponent<ui::RectTransform>();
        ASSERT_NE(rect, nullptr);
        Vector2 corners[4];
        rect->GetWorldCorners(corners);
        backend.InjectMouseMove({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
        Frame();
        backend.InjectMouseButton(0, true);
        Frame();
        backend.InjectMouseButton(0, false);
        Frame();
        Settle(0.8f);
        room = game->zone();
    }
    void ChangeRoom(int direction, int32_t expected) {
        ASSERT_EQ(game->m_zoneChangeDisable.size(), 2u);
        ClickButton(*game->m_zoneChangeDisable[direction < 0 ? 0 : 1]);
        ASSERT_EQ(game->zoneIndex(), expected);
        EXPECT_FALSE(game->m_roomChange.active);
    }
    bool HasRecordHere(const itemScript* item) const {
        for (const auto& r : room->m_loadedItemData)
            if (r.name.substr(0, r.name.find('|')) == item->TypeName()) return true;
        return false;
    }
    // Opens the room's boxes, puts every item on its place (parking those whose place a box hides,
    // and those that belong to another room), clears the boxes and then places the parked ones.
    void UnpackRoom() {
        const std::vector<boxScript*> boxes = OpenBoxes();
        ASSERT_FALSE(boxes.empty());
        for (boxScript* box : boxes) {
            OpenIfShut(*box);
            for (int guard = 0; guard < 40 && !box->Empty(); ++guard) {
                itemScript* item = TakeFrom(*box);
                ASSERT_NE(item, nullptr);
                if (HasRecordHere(item)) {
                    PlaceHeldOnItsPlace();
                } else {
                    Park();
                    parked.pop_back();
                    elsewhere.push_back(item);
                }
                ASSERT_EQ(Held(), nullptr);
            }
            EXPECT_TRUE(box->Empty());
        }
        for (boxScript* box : boxes) {
            if (!box->isActive()) continue;  // cleared to open the one under it
            EXPECT_TRUE(ClickOn(*box, gameScript::selectionType::boxEmpty));
            EXPECT_EQ(LastAction(), static_cast<uint8_t>(gameScript::ha::boxClear));
        }
        // What waits for the item it stands on goes down once that one is: round after round.
        for (std::vector<itemScript*> waiting = std::exchange(parked, {}); !waiting.empty();
             waiting = std::exchange(parked, {})) {
            const size_t before = waiting.size();
            for (itemScript* item : waiting) {
                Lift(item);
                PlaceHeldOnItsPlace();
            }
            if (parked.size() == before) {
                ADD_FAILURE() << parked.front()->TypeName()
                              << " found its place still covered once the boxes were gone";
                return;
            }
        }
    }
    std::vector<itemScript*> elsewhere;  // unpacked in a room they do not belong to
    itemScript* RoomItem(const std::string& type) const {
        for (const auto& i : room->m_items)
            if (i && i->TypeName() == type) return i.get();
        return nullptr;
    }
};

}  // namespace stage_play

using stage_play::StagePlayer;
