// The two level-authoring states: arrange (any catalogue item taken into the hand and placed again
// and again) and pack (boxes moved, turned and stacked, box contents edited, items marked movable or
// unmovable for the packed stage). Pack reads the raw mouse buttons, not the game's actions.
#include <algorithm>
#include <cmath>

#include "engine/core/core.h"
#include "engine/core/log.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "props/boxScript.h"
#include "stage/gameScript.h"

namespace {
using sel = gameScript::selectionType;

// Null for a null transform as well as for an object without a box, so callers need only test the
// result.
boxScript* BoxOf(engine::Transform* t) { return t ? t->gameObject().GetComponent<boxScript>() : nullptr; }

// The footprint a movable item's start ghost holds, given back (when its start lies on a node).
void FreePackPlacement(zoneScript& z, itemScript& item) {
    // Must run while the start is still in place: both the position and the footprint are read
    // from the item, and nothing is freed once packMovable is false.
    if (!item.packMovable()) return;
    const engine::Vector3 at = item.packMovablePosition();
    // The closest node alone proves nothing, since a start floating at the cursor has one too.
    // Only a start within 0.01 of that node holds a footprint there, and freeing for any other
    // would clear nodes that belong to something else.
    const int32_t node = z.GetClosestGridNoCheck(engine::Vector2{at.x, at.y}, true);
    if (node >= 0 && engine::Vector3::Distance(z.GetGrid(node), at) <= 0.01f)
        z.SetGrid(node, item.packMovableX(), item.packMovableY(), false, 0);
}
}  // namespace

// ---- arrange --------------------------------------------------------------------------------------

void gameScript::set_selectItem(int32_t value) {
    // Swaps the item in the hand for a fresh copy of a catalogue entry, with -1 as the empty hand.
    // Asking for the current value changes nothing, so the held copy and its variant survive.
    if (value == m_selectCurrent) return;
    const int32_t count = static_cast<int32_t>(m_itemTypes.size());
    // The empty hand is one stop in the cycle. With 5 entries, stepping down from -1 asks for -2
    // and gives 4, and stepping up from 4 asks for 5 and gives -1.
    if (value < -1) value = count - 1;
    else if (value >= count)
        value = -1;
    // Stored before the entry is looked up, so an empty entry still counts as the current one and
    // the next step moves past it.
    m_selectCurrent = value;
    m_selection.variant = 0;
    zoneScript* z = zone();
    const auto stackId = [](const itemScript* item) { return static_cast<int32_t>(item->m_stackAllowed); };
    int32_t oldStack = -1;
    if (itemScript* old = m_selection.item.get()) {
        // The stack id has to be read before DestroyItem. It stays -1 when the old item had none,
        // and then the empty-hand branch below has no offset to undo.
        if (old->m_stackAllowed != itemScript::stackId::none) oldStack = stackId(old);
        old->DestroyItem();
    }
    m_selection.item = nullptr;
    m_hover.lastPreview = {};
    itemScript* tpl = value >= 0 ? m_itemTypes[static_cast<size_t>(value)].get() : nullptr;
    // The empty hand and an empty catalogue entry end the same way, with collision, shelf and
    // stack offsets put back. Only the second is worth a warning.
    if (!tpl) {
        if (value >= 0)
            engine::Log::Warning("selectItem : catalogue entry " + std::to_string(value) + " is empty", this);
        if (z && oldStack >= 0) z->OffsetByStackID(oldStack, false);
        selectCollisionSet(nullptr);
        m_selection.state = selectionState::none;
        ShelfOffset(0);
        m_hover.lastShelf = nullptr;
        return;
    }
    // The catalogue entry serves as a template and is never put in the hand itself, so it can be
    // picked any number of times.
    itemScript* item = engine::Instantiate(&tpl->gameObject())->GetComponent<itemScript>();
    m_selection.item = item;
    m_selection.state = selectionState::held;
    item->SetState(0);
    selectCollisionSet(item);
    if (item->isStandable()) ShelfOffset(item);
    if (z && item->m_stackAllowed != itemScript::stackId::none) z->OffsetByStackID(stackId(item), true);
    m_selection.offset = {};
}

// Keeps the eight zone choices in members, so that ShowValidGridCreate can draw the same grid
// again without being given them. The flag must be set before that call, which does nothing
// without it.
void gameScript::ShowValidGridItemCreate(zoneScript::zoneKitchen kitchen, zoneScript::zoneBedroom bedroom,
                                         zoneScript::zoneBathroom bathroom, zoneScript::zoneLivingRoom livingRoom,
                                         zoneScript::zoneDiningRoom diningRoom, zoneScript::zoneOffice office,
                                         zoneScript::zoneNursery nursery, zoneScript::zoneWall wall) {
    m_showValidGridKitchen = kitchen, m_showValidGridBedroom = bedroom, m_showValidGridBathroom = bathroom;
    m_showValidGridLivingRoom = livingRoom, m_showValidGridDiningRoom = diningRoom, m_showValidGridOffice = office;
    m_showValidGridNursery = nursery, m_showValidGridWall = wall;
    m_showValidGrid = false;
    m_showValidGridCreate = true;
    ShowValidGridCreate();
}

void gameScript::ShowValidGridCreate() {
    if (!m_showValidGridCreate) return;
    if (zoneScript* z = zone())
        z->ShowGridValid(m_showValidGridKitchen, m_showValidGridBedroom, m_showValidGridBathroom,
                         m_showValidGridLivingRoom, m_showValidGridDiningRoom, m_showValidGridOffice,
                         m_showValidGridNursery, m_showValidGridWall);
}

// Does nothing unless a grid was shown through ShowValidGridItemCreate, so a grid from elsewhere
// is not wiped and a second call is harmless.
void gameScript::ClearValidGridItemCreate() {
    if (!m_showValidGridCreate) return;
    m_showValidGridCreate = false;
    if (zoneScript* z = zone()) z->ClearGridValid();
}

// ---- pack -----------------------------------------------------------------------------------------

void gameScript::PackHoverFit(const frameInput& in) {
    zoneScript* z = zone();
    if (!z) return;
    int32_t x = 1, y = 1, size = 1;
    // The box comes before the edit item, the same order PackStep uses to choose who handles the
    // frame, so the fitted footprint belongs to what is moved. With neither, a single node is
    // sought.
    if (boxScript* box = m_selectCurrentBox.get()) {
        x = box->xWidth(), y = box->yWidth(), size = box->size();
    } else if (itemScript* item = m_editCurrentItem.get()) {
        x = item->packMovableX(), y = item->packMovableY(), size = item->m_size;
    }
    // Two stages: the closest node for the cursor, then FitGrid for the node where the whole
    // footprint goes. A box of 2 by 3 asks for a footprint of 6. If either stage fails,
    // m_hover.result stays as the caller left it.
    const int32_t found = z->GetClosestGrid({.cursor = in.aim, .flat = true, .size = size, .footprint = x * y});
    const int32_t fit = found >= 0 ? z->FitGrid(found, x, y, size) : -1;
    if (fit < 0) return;
    m_hover.result = hoverResult{};
    m_hover.result.type = sel::gridFlat;
    m_hover.result.node = fit;
}

void gameScript::PackStep(frameInput& in) {
    // The camera moves first, so the cursor's world point is worked out again below; otherwise aim
    // would lag behind the view by one step. Without a main camera the incoming world point is
    // kept.
    CameraStep(in, engine::Time::deltaTime);
    if (engine::Camera* cam = engine::Camera::main()) {
        const engine::Vector3 w = cam->ScreenToWorldPoint({in.cursor.x, in.cursor.y, 0});
        in.world = {w.x, w.y};
    }
    in.aim = {in.world.x - m_selection.offset.x, in.world.y - m_selection.offset.y};
    const bool left = engine::Input::GetMouseButtonDown(0), right = engine::Input::GetMouseButtonDown(1);
    zoneScript* z = zone();
    if (!z) return;
    // Taken once, before any click is handled, so a box or item picked up in this step is first
    // moved in the next one.
    const bool carrying = m_selectCurrentBox || m_editCurrentItem;
    m_hover.result = carrying ? hoverResult{} : HoverTest(in);
    if (carrying) {
        // A box or an edit item may land where it fits; the hover test looks only at the floor.
        hoverResult under = HoverTest(in);
        PackHoverFit(in);
        // A fit on the floor wins. The box under the cursor counts only when PackHoverFit found no
        // node, and PackBoxStep then stacks on it.
        if (m_hover.result.type == sel::none && under.type == sel::box) m_hover.result = under;
    }
    if (boxScript* box = m_selectCurrentBox.get()) {
        PackBoxStep(*box, in, left, right);
    } else if (itemScript* item = m_editCurrentItem.get()) {
        PackEditItemStep(*item, in, left, right);
    } else if ((left || right) && !in.overInterface) {
        PackClick(in, left, right);
    }
    z->UpdatePackMovableLines();
}

void gameScript::PackBoxStep(boxScript& box, const frameInput& in, bool left, bool right) {
    zoneScript* z = zone();
    // Turned before anything else, so the floating shift and the footprint marked on placing both
    // use the new widths.
    if (right) box.Turn();
    engine::Vector3 position;
    int32_t node = -1;
    boxScript* base = nullptr;
    bool placeable = true;
    if (m_hover.result.type == sel::gridFlat && m_hover.result.node >= 0) {
        node = m_hover.result.node;
        position = z->GetGrid(node);
    } else if (boxScript* under = m_hover.result.type == sel::box ? BoxOf(m_hover.result.target) : nullptr;
               under && under != &box) {
        // On top of that stack.
        base = under;
        while (boxScript* up = base->m_stackChild.get()) base = up;
        position = base->GetStackPosition();
        // A stacked box shares the node of the box it stands on, so the whole stack refers to one
        // node.
        node = base->m_node;
    } else {
        // Floating at the cursor, moved back by half its footprint.
        const float hx = std::ceil((static_cast<float>(box.xWidth()) - 1) * 0.5f);
        const float hy = std::ceil((static_cast<float>(box.yWidth()) - 1) * 0.5f);
        // For a box of 3 by 2 both half steps round to 1, so x stays and y drops by 0.14. For 3 by
        // 1 they are 1 and 0, giving 0.14 left and 0.07 down. A box of 1 by 1 is not shifted.
        position = {in.aim.x - (hx * 0.14f - hy * 0.14f), in.aim.y - (hx * 0.07f + hy * 0.07f), -1};
        placeable = false;
    }
    if (left && placeable) {
        box.Place(position, node, base, &z->transform());
        // Only the bottom box marks the grid; one placed on a stack stands over nodes that are
        // already taken. PackClick frees them by the same rule.
        if (!base) z->SetGrid(node, box.xWidth(), box.yWidth(), true, box.size());
        z->m_boxes.emplace_back(&box);
        m_selectCurrentBox = nullptr;
        m_selectCurrentBoxIndex = -1;
        return;
    }
    // Reached on every step without a placement, including a left click where the box can't stand,
    // which leaves it in the hand.
    box.Hover(position, base, placeable);
}

void gameScript::PackEditItemStep(itemScript& item, const frameInput& in, bool left, bool right) {
    zoneScript* z = zone();
    if (right) (void)item.PackMovableAdvanceState();
    // Its own footprint back when it stands on the floor by itself.
    const auto removePack = [&] {
        item.PackMovableRemove();
        // PackClick freed these nodes when the edit began, so dropping the start has to mark them
        // again. A stacked item has no footprint of its own to restore.
        if (itemScript::IsFloorState(item.m_state) && !item.Stacked() && item.m_node >= 0)
            z->SetGrid(item.m_node, item.xWidth(), item.yWidth(), true, item.size());
    };
    const int32_t node = m_hover.result.type == sel::gridFlat ? m_hover.result.node : -1;
    if (node >= 0) {
        // Over a node the start is valid; the line is bright until the click that sets it.
        item.PackMovablePlace(z->GetGrid(node), true, z->GetParent(node));
        item.PackMovableBright(!left);
        if (left) {
            // A start on the node where the item already stands is no move at all, so the click
            // removes the start instead of storing it.
            if (node == item.m_node) {
                removePack();
            } else {
                z->SetGrid(node, item.packMovableX(), item.packMovableY(), true, item.packMovableSize());
                z->SaveItems(true);
            }
        }
    } else {
        item.PackMovablePlace({in.aim.x, in.aim.y, -1}, false, nullptr);
        if (left) removePack();
    }
    // Any left click ends the edit, whether it set the start, removed it or landed off the floor.
    if (left) m_editCurrentItem = nullptr;
}

void gameScript::PackClick(const frameInput& in, bool left, bool right) {
    zoneScript* z = zone();
    const hoverResult& hover = m_hover.result;
    // Fixtures take the click before boxes and items. A right click on one is swallowed and does
    // nothing.
    if (IsUsable(hover.type) && hover.type != sel::boxEmpty) {
        // Used as in play; the pack state records nothing.
        if (left) UseFixture(hover);
        return;
    }
    if (hover.type == sel::box) {
        boxScript* box = BoxOf(hover.target);
        if (!box) return;
        // Editing ends before the click acts, so a box never goes into the hand while still in
        // edit. A right click on the edited box itself closes it and opens it again.
        if (boxScript* edited = m_editCurrentBox.get()) {
            edited->SetEdit(false);
            m_editCurrentBox = nullptr;
        }
        if (left) {
            // The highest box of the stack comes into the hand.
            box = box->GetBox();
            // Only a box at the bottom of its stack holds nodes. Freeing for a higher one would
            // open the floor under the boxes that remain.
            if (box->m_stackPosition == 0 && box->m_node >= 0)
                z->SetGrid(box->m_node, box->xWidth(), box->yWidth(), false, 0);
            // The smaller width sets the step: a box of 3 by 2 gives 0.08, and any box one node
            // wide gives 0.
            const int32_t a = std::min(box->xWidth(), box->yWidth());
            engine::Vector3 at = box->transform().position();
            at.z -= static_cast<float>(a - 1) * 0.08f;  // Place's depth step undone
            boxScript* below = box->UnStack();
            if (below) at = below->GetStackPosition();
            box->Hover(at, below, true);
            // The index must be looked up before the box is erased from m_boxes on the next line.
            // Placing appends the box at the end, so it doesn't return to this index.
            m_selectCurrentBoxIndex = z->GetBoxIndex(box);
            std::erase_if(z->m_boxes, [box](const engine::Ref<boxScript>& b) { return b.get() == box; });
            m_selectCurrentBox = box;
        } else {
            m_editCurrentBox = box;
            box->SetEdit(GetBoxZone(box));
        }
        return;
    }
    itemScript* item = isItem(hover.type) ? hover.item : nullptr;
    if (!item) {
        if (right && m_editCurrentBox && m_selectCurrentShow[static_cast<size_t>(packShow::boxes)]) {
            m_editCurrentBox->SetEdit(false);
            m_editCurrentBox = nullptr;
        }
        return;
    }
    switch (m_selectCurrentUnpackMode) {
        case 2:
            if (left) {
                // The first click marks the item as movable. When AddItemMovable returns false,
                // the click starts editing the item's start instead, unless another item stands on
                // it.
                if (z->AddItemMovable(item)) {
                    z->SaveItems(true);
                } else if (!item->m_stackChild) {
                    m_editCurrentItem = item;
                    m_selection.offset = item->GetOffset({in.world.x, in.world.y, 0});
                    if (item->packMovable()) {
                        // Freed before PackMovablePlace moves the start to the cursor, because the
                        // old position is the only record of which nodes it held.
                        FreePackPlacement(*z, *item);
                        item->PackMovablePlace({in.aim.x, in.aim.y, -1}, false, nullptr);
                    }
                    // The item's own nodes are opened so that the start can be fitted over them; a
                    // click there is how the start is dropped again.
                    if (item->m_node >= 0) z->SetGrid(item->m_node, item->xWidth(), item->yWidth(), false, 0);
                }
            } else if (item->packMovable()) {
                FreePackPlacement(*z, *item);
                item->PackMovableRemove();
            } else {
                if (z->RemoveItemMovable(item) && item->m_node >= 0)
                    z->SetGrid(item->m_node, item->xWidth(), item->yWidth(), false, 0);
            }
            break;
        case 1:
            if (left) (void)z->AddItemUnmovable(item);
            else
                (void)z->RemoveItemUnmovable(item);
            break;
        default: {
            boxScript* box = m_editCurrentBox.get();
            // Without a box in edit, a click on an item does nothing in this mode.
            if (!box) break;
            zoneScript* boxZone = GetBoxZone(box);
            if (left) {
                if (box->AddContents(boxZone ? boxZone : z, item, boxZone != z)) {
                    // An added item disappears from the room unless boxed items are being shown.
                    // When AddContents refuses it, the click selects it in the box instead.
                    if (!m_selectCurrentShow[static_cast<size_t>(packShow::boxed)]) item->gameObject().SetActive(false);
                } else {
                    (void)box->SelectItem(item);
                }
            } else {
                (void)box->RemoveContents(item);
            }
            z->SaveItems(true);
            // The box may belong to another zone than the active one, and then both are saved. The
            // test keeps a shared zone from being saved twice.
            if (boxZone && boxZone != z) boxZone->SaveItems(true);
            break;
        }
    }
}
