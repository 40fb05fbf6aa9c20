// The stage solver: a player's clicks that put every item on the place its stage scene authors for it.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "drive/driver_internal.h"
#include "drive/rings.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "props/boxScript.h"
#include "props/doorFoldingScript.h"
#include "props/doorScript.h"
#include "props/doorSlidingScript.h"

namespace drive {

using engine::Vector2;
using engine::Vector3;
using sel = gameScript::selectionType;

namespace {
// Frames per second of game time the solver waits in (the run's own step decides how many frames).
constexpr int c_settleFrames = 40;
}  // namespace

StageSolver::StageSolver(Hands& hands, gameScript& game) : m_hands(hands), m_game(game) {}

void StageSolver::Fail(const std::string& what) const {
    const std::string room = m_room ? m_room->gameObject().name : std::string("no room");
    throw Stuck(what + " (room " + room + ")");
}

void StageSolver::MoveTo(Vector2 p) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) Fail("no camera shows the stage");
    const Vector3 s = cam->WorldToScreenPoint({p.x, p.y, 0});
    m_hands.MoveScreen({s.x, s.y});
}

void StageSolver::Click(Vector2 p) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) Fail("no camera shows the stage");
    const Vector3 s = cam->WorldToScreenPoint({p.x, p.y, 0});
    m_hands.ClickScreen({s.x, s.y});
}

Vector2 StageSolver::Centre(const engine::Component& c) {
    const engine::Collider2D* col = c.GetComponent<engine::Collider2D>();
    const Vector3 m = col ? col->bounds().center : c.transform().position();
    return {m.x, m.y};
}

itemScript* StageSolver::Held() const { return m_game.m_selection.item.get(); }

uint8_t StageSolver::LastAction() const {
    return m_game.m_history.events.empty() ? 0 : m_game.m_history.events.back().action;
}

// The room's authored place this item takes next (see NextRecord).
RecordChoice StageSolver::FindRecord(itemScript* item) {
    auto& used = m_recordUsed[m_room];
    used.resize(m_room->m_loadedItemData.size(), false);
    return NextRecord(m_room->m_loadedItemData, used, item->TypeName(), item->GetVariantNameSimple());
}

// The first point in rings around the given one where the held item's preview takes the node (any
// node for -1), as a player moves about until the preview sits right.
bool StageSolver::Seek(Vector2 around, int32_t node, int rings, Vector2& at) {
    return SearchRings(
        around, 0.035f, rings,
        [&](Vector2 p) {
            MoveTo({p.x + m_game.m_selection.offset.x, p.y + m_game.m_selection.offset.y});
            return (node < 0 || m_game.m_hover.result.node == node) &&
                   gameScript::IsPlacable(m_game.m_hover.result.type);
        },
        at);
}

// A point over the stack's top where the held item's preview goes onto that stack.
bool StageSolver::SeekStack(itemScript& base, Vector2& at) {
    return SearchRings(
        Centre(*base.TopStack()), 0.035f, 8,
        [&](Vector2 p) {
            MoveTo({p.x + m_game.m_selection.offset.x, p.y + m_game.m_selection.offset.y});
            const auto& h = m_game.m_hover.result;
            return gameScript::IsPlacable(h.type) && h.item && h.item->StackRoot() == &base;
        },
        at);
}

// The pointer point where the held garment's preview goes onto the hanger on the rail node; false
// while no hanger hangs there or none is found. Over a hanger the grab offset follows the pointer,
// so the point is where the pointer was, offset included.
bool StageSolver::SeekHanger(int32_t node, Vector2& pointer) {
    itemScript* hanger = nullptr;
    for (const auto& i : m_room->m_items)
        if (i && i->m_node == node && i->isOnRack()) hanger = i.get();
    if (!hanger) return false;
    Vector2 unused;
    return SearchRings(
        Centre(*hanger), 0.02f, 8,
        [&](Vector2 p) {
            pointer = {p.x + m_game.m_selection.offset.x, p.y + m_game.m_selection.offset.y};
            MoveTo(pointer);
            const auto& h = m_game.m_hover.result;
            return h.type == sel::itemHanger && h.item == hanger;
        },
        unused);
}

// Puts the held item on its authored place; a place a box still hides parks the item on open floor
// (false then), to be carried there once the boxes are gone, and so does a place on a stack whose
// item under it is not down yet. A garment's place is its hanger.
bool StageSolver::PlaceHeldOnItsPlace() {
    itemScript* item = Held();
    if (!item) Fail("nothing in hand to put down");
    const std::string type = item->TypeName();
    const RecordChoice choice = FindRecord(item);
    if (choice.record < 0) Fail("no authored place left for " + type);
    if (choice.waiting) {
        Park();
        return false;
    }
    const int rec = choice.record;
    const auto& r = m_room->m_loadedItemData[static_cast<size_t>(rec)];
    const int32_t node = m_room->GetClosestGrid(Vector2(r.x, r.y));
    Vector2 aim{r.x, r.y};
    itemScript* base = nullptr;
    const bool garment = r.state == static_cast<int32_t>(itemScript::itemState::hanger) ||
                         r.state == static_cast<int32_t>(itemScript::itemState::hangerFlipped);
    Vector2 pointer{};
    auto& placed = m_placedAt[m_room];
    placed.resize(m_room->m_loadedItemData.size(), nullptr);
    if (choice.bottom >= 0) {
        base = placed[static_cast<size_t>(choice.bottom)];
        if (!base) Fail(type + " has no stack to go on");
        // A stack on nodes a box still covers takes nothing more until the box is gone.
        if (!base->TopStack()->m_canStackOn) {
            Park();
            return false;
        }
        if (!SeekStack(*base, aim)) Fail(type + " found no way onto the stack it belongs on");
    } else if (garment ? !SeekHanger(node, pointer) : !Seek(aim, node, 12, aim)) {
        Park();
        return false;
    }
    m_recordUsed[m_room][static_cast<size_t>(rec)] = true;
    if (garment) Click(pointer);
    else
        Click({aim.x + m_game.m_selection.offset.x, aim.y + m_game.m_selection.offset.y});
    if (Held()) Fail(type + " was not put down on its place");
    if (!base && item->m_node != node) Fail(type + " went down beside its place");
    if (base && item->StackRoot() != base) Fail(type + " went down beside the stack it belongs on");
    if (!item->isValid()) Fail(type + " is not valid on its place");
    placed[static_cast<size_t>(rec)] = item;
    ++m_placed;
    return true;
}

// Puts the held item on the first free carpet node in reach.
void StageSolver::Park() {
    itemScript* item = Held();
    for (int32_t i = 0; i < m_room->nodeCount(); ++i) {
        const auto& n = m_room->m_nodes[static_cast<size_t>(i)];
        if (n.m_used || n.m_style != zoneScript::itemNode::nodeStyle::flat ||
            n.m_type != zoneScript::itemNode::nodeType::zone1)
            continue;
        Vector2 at;
        if (!Seek({n.m_position.x, n.m_position.y}, -1, 1, at)) continue;
        Click({at.x + m_game.m_selection.offset.x, at.y + m_game.m_selection.offset.y});
        if (!Held()) {
            m_parked.push_back(item);
            return;
        }
    }
    Fail(item->TypeName() + " found no free floor to wait on");
}

// The pointer moved over the thing's shape until the hover test finds it (as that type, or any for none).
bool StageSolver::AimAt(const engine::Component& c, sel type, Vector2& at) {
    const engine::Collider2D* col = c.GetComponent<engine::Collider2D>();
    if (!col) return false;
    const engine::Bounds b = col->bounds();
    for (int i = 0; i <= 8; ++i)
        for (int j = 0; j <= 8; ++j) {
            // From the centre outwards.
            const float fx = (i % 2 ? -1.0f : 1.0f) * static_cast<float>((i + 1) / 2) / 8.0f;
            const float fy = (j % 2 ? -1.0f : 1.0f) * static_cast<float>((j + 1) / 2) / 8.0f;
            const Vector2 p{b.center.x + fx * b.extents.x * 1.8f, b.center.y + fy * b.extents.y * 1.8f};
            MoveTo(p);
            const auto& h = m_game.m_hover.result;
            if ((type != sel::none && h.type != type) || !h.target || &h.target->gameObject() != &c.gameObject())
                continue;
            at = p;
            return true;
        }
    return false;
}

bool StageSolver::ClickOn(const engine::Component& c, sel type) {
    Vector2 p;
    if (!AimAt(c, type, p)) return false;
    Click(p);
    return true;
}

void StageSolver::ClickButton(const engine::ui::RectTransform& rect) {
    Vector2 at;
    if (!Hands::ScreenCentre(rect, at)) Fail("a HUD button has no place on the screen");
    m_hands.ClickScreen(at);
    m_hands.Frames(c_settleFrames);
    m_room = m_game.zone();
}

void StageSolver::ChangeRoom(int32_t expected) {
    if (m_game.m_zoneChangeDisable.size() != 2 || !m_game.m_zoneChangeDisable[1]) Fail("the room buttons are missing");
    const auto* rect = m_game.m_zoneChangeDisable[1]->GetComponent<engine::ui::RectTransform>();
    if (!rect) Fail("the next-room button has no rect");
    ClickButton(*rect);
    for (int f = 0; f < 4 * c_settleFrames && m_game.m_roomChange.active; ++f) m_hands.Frame();
    if (m_game.zoneIndex() != expected) Fail("the next-room button did not lead to room " + std::to_string(expected));
}

void StageSolver::GoTo(int32_t target) {
    const int32_t n = static_cast<int32_t>(m_game.m_zones.size());
    for (int guard = 0; guard < n && m_game.zoneIndex() != target; ++guard) ChangeRoom((m_game.zoneIndex() + 1) % n);
}

// The room's boxes, one standing on another's lid before the one under it, each opened by a click but
// those under another box, their flaps given time to open.
std::vector<boxScript*> StageSolver::OpenBoxes() {
    std::vector<boxScript*> boxes;
    for (const auto& b : m_room->m_boxes)
        if (b) boxes.push_back(b.get());
    std::stable_sort(boxes.begin(), boxes.end(),
                     [](const boxScript* a, const boxScript* b) { return a->m_stackPosition > b->m_stackPosition; });
    for (boxScript* box : boxes) {
        if (box->m_stackChild || box->m_open || !box->isActive()) continue;
        Click(Centre(*box));
        if (LastAction() != static_cast<uint8_t>(gameScript::ha::boxOpen)) Fail("a box did not open at a click");
    }
    m_hands.Frames(c_settleFrames);
    return boxes;
}

// Opens a box another stood on: the emptied one on its lid is cleared by a click first.
void StageSolver::OpenIfShut(boxScript& box) {
    if (box.m_open) return;
    if (boxScript* top = box.m_stackChild.get(); top && top->isActive()) {
        if (!ClickOn(*top, sel::boxEmpty)) Fail("an emptied box on another's lid could not be cleared");
        m_hands.Frames(c_settleFrames);
    }
    Click(Centre(box));
    if (LastAction() != static_cast<uint8_t>(gameScript::ha::boxOpen)) Fail("a box under another did not open");
    m_hands.Frames(c_settleFrames);
}

itemScript* StageSolver::TakeFrom(boxScript& box) {
    Click(Centre(box));
    if (LastAction() != static_cast<uint8_t>(gameScript::ha::boxTake))
        Fail("a click on an open box handed nothing out");
    for (int f = 0; f < 4 * c_settleFrames && m_game.m_selection.state != gameScript::selectionState::held; ++f)
        m_hands.Frame();
    return Held();
}

void StageSolver::Lift(itemScript* item) {
    if (!ClickOn(*item, sel::item) || Held() != item) Fail("could not lift " + item->TypeName());
}

bool StageSolver::HasRecordHere(const itemScript* item) const {
    for (const auto& r : m_room->m_loadedItemData)
        if (RecordType(r.name) == item->TypeName()) return true;
    return false;
}

int32_t StageSolver::RoomOf(const itemScript* item) const {
    for (size_t z = 0; z < m_game.m_zones.size(); ++z)
        for (const auto& r : m_game.m_zones[z]->m_loadedItemData)
            if (RecordType(r.name) == item->TypeName()) return static_cast<int32_t>(z);
    return -1;
}

itemScript* StageSolver::RoomItem(const std::string& type) const {
    for (const auto& i : m_room->m_items)
        if (i && i->TypeName() == type) return i.get();
    return nullptr;
}

void StageSolver::UnpackRoom() {
    const std::vector<boxScript*> boxes = OpenBoxes();
    for (boxScript* box : boxes) {
        if (!box->isActive()) continue;
        OpenIfShut(*box);
        for (int guard = 0; guard < 64 && !box->Empty(); ++guard) {
            itemScript* item = TakeFrom(*box);
            if (!item) Fail("an item taken out of a box never reached the hand");
            if (HasRecordHere(item)) {
                PlaceHeldOnItsPlace();
            } else {
                Park();
                m_parked.pop_back();
                m_elsewhere.push_back(item);
            }
            if (Held()) Fail(item->TypeName() + " stayed in hand");
        }
        if (!box->Empty()) Fail("a box never emptied");
    }
    for (boxScript* box : boxes) {
        if (!box->isActive()) continue;  // cleared to open the one under it
        if (!ClickOn(*box, sel::boxEmpty)) Fail("an empty box could not be cleared");
        if (LastAction() != static_cast<uint8_t>(gameScript::ha::boxClear)) Fail("an empty box stayed at a click");
    }
    // What waits for the item it stands on goes down once that one is: round after round.
    for (std::vector<itemScript*> waiting = std::exchange(m_parked, {}); !waiting.empty();
         waiting = std::exchange(m_parked, {})) {
        const size_t before = waiting.size();
        for (itemScript* item : waiting) {
            Lift(item);
            PlaceHeldOnItsPlace();
        }
        if (m_parked.size() == before)
            Fail(m_parked.front()->TypeName() + " found its place still covered once the boxes were gone");
    }
}

// Of two sliding doors on one track only one stands open: the one connected to the other (used,
// it shuts that one first), and any door no other is connected to. Folding doors all open.
void StageSolver::OpenClosets() {
    const std::vector<doorSlidingScript*> slides = m_room->GetComponentsInChildren<doorSlidingScript>(true);
    for (doorSlidingScript* door : slides) {
        bool shut = false;
        for (const doorSlidingScript* other : slides) shut = shut || other->m_connectedDoor.get() == door;
        if (door->isOpen() || (shut && !door->m_connectedDoor)) continue;
        if (!ClickOn(*door, sel::usableDoorSlide))
            Fail("the door " + door->gameObject().name + " could not be reached");
        m_hands.Frames(c_settleFrames);
    }
    for (doorFoldingScript* door : m_room->GetComponentsInChildren<doorFoldingScript>(true)) {
        if (door->isOpen()) continue;
        if (!ClickOn(*door, sel::usableDoorFold)) Fail("the door " + door->gameObject().name + " could not be reached");
        m_hands.Frames(c_settleFrames);
    }
}

void StageSolver::Solve() {
    m_room = m_game.zone();
    if (!m_room) Fail("the stage shows no room");
    const int32_t rooms = static_cast<int32_t>(m_game.m_zones.size());
    for (int32_t z = 0; z < rooms; ++z) {
        if (z > 0) ChangeRoom(z);
        for (doorScript* door : m_room->GetComponentsInChildren<doorScript>(true)) {
            if (door->isOpen()) continue;
            if (!ClickOn(*door, sel::usableDoorHinge))
                Fail("the door " + door->gameObject().name + " could not be reached");
            m_hands.Frames(c_settleFrames / 2);
        }
        OpenClosets();
        UnpackRoom();
        // What starts out of place, to its place.
        for (const auto& r : m_room->m_loadedItemData) {
            if (r.moveState == -1) continue;
            itemScript* item = RoomItem(RecordType(r.name));
            if (!item || item->isValid()) continue;
            Lift(item);
            if (!PlaceHeldOnItsPlace()) Fail(r.name + " found no place");
        }
    }
    // Carried home; one whose place stands on what is not down yet waits there, parked, for another round.
    for (std::vector<itemScript*> carry = std::exchange(m_elsewhere, {}); !carry.empty();) {
        std::vector<itemScript*> later;
        for (itemScript* item : carry) {
            const int32_t home = RoomOf(item);
            if (home < 0) Fail(item->TypeName() + " has no authored place in any room");
            for (int32_t z = 0; z < rooms; ++z) {
                bool here = false;
                for (const auto& i : m_game.m_zones[static_cast<size_t>(z)]->m_items) here = here || i.get() == item;
                if (here) {
                    GoTo(z);
                    break;
                }
            }
            Lift(item);
            GoTo(home);
            if (Held() != item) Fail(item->TypeName() + " did not travel along in hand");
            if (PlaceHeldOnItsPlace()) continue;
            if (!FindRecord(item).waiting) Fail(item->TypeName() + " found no place in its room");
            m_parked.clear();
            later.push_back(item);
        }
        if (later.size() == carry.size()) Fail(later.front()->TypeName() + " waits for a stack that never comes");
        carry = std::move(later);
    }
}

}  // namespace drive
