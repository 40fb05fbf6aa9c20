// Holding an item: the preview at the hover target and putting it down on a node, a stack, a
// hanger, a combine slot, a hook or a shelf stand, with the two swaps of garments and hangers.
#include <cmath>

#include "engine/core/core.h"
#include "grid/hookScript.h"
#include "grid/itemScript.h"
#include "grid/shelfStandScript.h"
#include "grid/zoneScript.h"
#include "input/inputHandler.h"
#include "stage/gameScript.h"
#include "state/statsScript.h"
#include "stage/stageLinks.h"

// These forwards turn references into the pointers the item and stand methods take. Mind the
// direction: Combine is called on the item being put in, with the base as argument, while
// CombineCheck is called on the base, with the held item as argument.
int32_t stageLinks::Combine(itemScript& item, itemScript& base) { return item.Combine(&base); }
int32_t stageLinks::Uncombine(itemScript& item) { return item.Uncombine(); }
bool stageLinks::HangerCheck(const itemScript& item) { return item.HangerCheck(); }
bool stageLinks::CombineCheck(const itemScript& base, const itemScript& held) { return base.CombineCheck(&held); }
bool stageLinks::ShelfCheckFit(const shelfStandScript& stand, const itemScript& held) {
    return stand.CheckFit(&held, true);
}
int32_t stageLinks::ShelfGetIndex(const shelfStandScript& stand, const itemScript& item) {
    return stand.GetIndex(&item);
}
engine::Vector3 stageLinks::ShelfGetPosition(shelfStandScript& stand, const itemScript& item, int32_t slot) {
    return stand.GetPosition(&item, slot);
}
void stageLinks::ShelfAddItem(shelfStandScript& stand, itemScript& item, int32_t slot) { stand.AddItem(&item, slot); }
void stageLinks::ShelfResetPosition(shelfStandScript& stand) { stand.ResetPosition(); }

namespace {
using sel = gameScript::selectionType;
using NS = itemScript::nodeStyle;

bool IsFlatPose(const itemScript* item) { return itemScript::IsFloorState(item->m_state); }

// Targets where the held item rests on another item: X gives the foreground and is the stack parent.
bool OnItem(sel t) {
    return t == sel::itemStack || t == sel::itemClothesOverHanger || t == sel::itemHangerOverClothes ||
           t == sel::itemCombine;
}
bool IsShelf(sel t) { return t == sel::itemShelf || t == sel::specialShelf; }

// A hanger shown above the garment it carries: the garment's footprint centre, lifted by its height.
engine::Vector3 RaiseForHanger(engine::Vector3 p, int32_t xWidth, int32_t yWidth, int32_t stackPixelSize) {
    // Takes half of each width. For widths 2 and 1 and a pixel size of 10, x moves by 0.5 * 0.14 =
    // 0.07, and y rises by 0.10 + 0.11 + 0.18 = 0.39; the middle term is 10.5 hundredths rounded
    // up to 11.
    const float hx = static_cast<float>(xWidth) * 0.5f, hy = static_cast<float>(yWidth) * 0.5f;
    return {p.x + (hx - hy) * 0.14f,
            p.y + static_cast<float>(stackPixelSize) * 0.01f + std::ceil((hx + hy) * 0.07f * 100.0f) * 0.01f + 0.18f,
            p.z - 0.002f};
}
}  // namespace

// Works out where and how the held item would go without changing anything. HeldStep hands the
// same result to Preview or PlaceHeld, so what is shown and what is put down agree on position,
// mask and style.
gameScript::placeTarget gameScript::PlaceTargetFor(const hoverResult& hover, const frameInput& in) const {
    placeTarget target;
    target.type = hover.type;
    target.node = hover.node;
    target.other = hover.item;
    target.stand = hover.stand;
    target.slot = hover.slot;
    target.hook = hover.hook;
    // The aim point is kept as the position when the target can't be used, so the item simply
    // follows the pointer.
    target.position = {in.aim.x, in.aim.y, -1};
    target.pan = in.rumblePan();
    itemScript* held = m_selection.item.get();
    zoneScript* z = zone();
    if (!held || !z) return target;
    // The item that is really going down can differ from the one in hand: a held hanger may carry
    // a garment. With no such item, the held one stands in for it.
    itemScript* compare = held->GetCompareItem();
    if (!compare) compare = held;
    const sel type = hover.type;
    // On the floor or a stack a garment leaves its hanger; on the other targets whatever is in
    // hand goes down as a whole.
    target.item = (type == sel::gridFlat || type == sel::itemStack) ? compare : held;
    itemScript* placed = target.item;
    itemScript* other = hover.item;
    const int32_t node = hover.node;
    bool placeable = IsPlacable(type) && type != sel::gridFlatFlipped && type != sel::itemStackFlipped && node >= 0;
    // The switch below dereferences the other item, the stand and the hook without further checks,
    // so these three tests must cover each type that uses them. OnItem leaves out itemHanger,
    // hence the extra comparison.
    if ((OnItem(type) || type == sel::itemHanger) && !other) placeable = false;
    if (IsShelf(type) && !hover.stand) placeable = false;
    if (type == sel::specialHook && !hover.hook) placeable = false;
    target.placeable = placeable;
    if (!placeable) return target;
    // True when the item already lies flat or a hanger with a garment is in hand. In both cases
    // the grab offset is kept instead of snapping to the node.
    const bool flatKeeps = IsFlatPose(placed) || held->hangerChild();
    const engine::Vector3 zero{};
    switch (type) {
        case sel::gridFlat:
        case sel::gridLeft:
        case sel::gridRight:
        case sel::gridRack:
        case sel::gridBar: {
            target.position = z->GetGrid(node);
            target.mask = z->GetMaskLevel(node, placed->xWidth(), placed->yWidth());
            // An item already in the pose this surface asks for keeps its grab offset and slides
            // on smoothly; one that changes pose has it set to zero. Leaving grabOffset unset and
            // setting it to zero are different: HeldStep copies it only when it is set.
            const bool keep = (type == sel::gridFlat && flatKeeps) ||
                              ((type == sel::gridLeft || type == sel::gridRight) && placed->isOnWall()) ||
                              (type == sel::gridRack && held->isOnRack()) ||
                              (type == sel::gridBar && placed->isOnBar());
            if (!keep) target.grabOffset = zero;
            break;
        }
        case sel::itemStack:
            target.position = other->StackPosition(placed);
            target.mask = other->m_maskId;
            if (!flatKeeps) target.grabOffset = zero;
            break;
        case sel::itemHanger:
            target.position = other->HangerPosition(placed);
            target.mask = other->m_maskId;
            // On a racked hanger the garment takes its offset from the pointer, halved sideways: a
            // pointer 1.0 to the right gives 0.5, while the height difference is used in full. It
            // isn't worked out again once the item reports being on a hanger.
            if (other->isOnRack() && !placed->isOnHanger())
                target.grabOffset = engine::Vector3{(in.world.x - target.position.x) * 0.5f,
                                                    in.world.y - target.position.y, 0};
            break;
        case sel::itemClothesOverHanger:
            target.position = other->StackPosition(placed);
            target.mask = other->m_maskId;
            if (!IsFlatPose(placed)) target.grabOffset = zero;
            break;
        case sel::itemHangerOverClothes:
            target.position = other->StackPosition(placed);
            target.mask = other->m_maskId;
            break;
        case sel::itemShelf:
        case sel::specialShelf:
            target.position = stageLinks::ShelfGetPosition(*hover.stand, *placed, hover.slot);
            // A shelf slot asks for the mask of a single cell, whatever the item's own widths are.
            target.mask = z->GetMaskLevel(node, 1, 1);
            if (!placed->isOnShelf()) target.grabOffset = zero;
            break;
        case sel::itemCombine:
            target.position = other->CombinePosition(placed->combineDepth());
            target.mask = other->m_maskId;
            // Lifts the item by half its combine size at 0.17 per unit: a size of 4 gives 4 * 0.17
            // * 0.5 = 0.34. Done only until the item is in its combine pose.
            if (!placed->isOnCombine())
                target.grabOffset = engine::Vector3{0, static_cast<float>(placed->m_sizeCombine) * 0.17f * 0.5f, 0};
            break;
        case sel::specialHook:
            target.position = hover.hook->m_position;
            target.mask = 0;
            // Keeps the item under the pointer as it changes to the hook pose; an item that isn't
            // hookable, or already hangs on a hook, keeps the offset it had.
            if (placed->isHookable() && !placed->isOnHook())
                target.grabOffset = engine::Vector3{in.world.x - target.position.x, in.world.y - target.position.y, 0};
            break;
        default: break;
    }
    // The pose it takes there: a hanger's, a combine slot's or a shelf stand's style, else the node's.
    target.style = z->GetStyle(node);
    if (type == sel::itemHanger) target.style = other->HangerStyle();
    else if (type == sel::itemCombine)
        target.style = other->CombineStyle();
    else if (IsShelf(type))
        target.style = static_cast<NS>(hover.stand->NodeStyle());
    return target;
}

void gameScript::HeldStep(const frameInput& in) {
    itemScript* held = m_selection.item.get();
    zoneScript* z = zone();
    if (!held || !z) return;
    const hoverResult& hover = m_hover.result;
    // The stand offered last frame gives its slots back once another target (or none) is offered.
    shelfStandScript* stand = IsShelf(hover.type) ? hover.stand : nullptr;
    // Staying on the same stand skips this. On a change, the old stand is first reset and then
    // adjusted to the held item's size, and the new one is only remembered.
    if (stand != m_hover.lastShelf.get()) {
        if (shelfStandScript* last = m_hover.lastShelf.get()) {
            stageLinks::ShelfResetPosition(*last);
            last->AdjustAllOffsets(held->standPixelSize());
        }
        m_hover.lastShelf = stand;
    }
    // The unboxed mark lasts only while the pointer stays on a box. It is cleared before Preview
    // runs, because Preview reads it.
    if (hover.type != sel::box && hover.type != sel::boxEmpty) m_selection.unboxed = nullptr;
    const placeTarget target = PlaceTargetFor(hover, in);
    // Applied before either branch, since Preview adds this offset to the pointer position in the
    // same frame.
    if (target.grabOffset) m_selection.offset = *target.grabOffset;
    // On touch the finger's release places; otherwise the lift press.
    const bool touch = inputHandler::CurrentControllerInputType() == input_types::ControllerInputType::Touch;
    // With the pointer over the editor's GUI a press doesn't place anything; the frame is handled
    // as a preview instead.
    if ((touch ? in.release : in.liftPress) && target.placeable && !m_editorOverGUI) PlaceHeld(target);
    else
        Preview(target, in);
}

void gameScript::Preview(const placeTarget& target, const frameInput& in) {
    itemScript* held = m_selection.item.get();
    zoneScript* z = zone();
    if (!held || !z) return;
    itemScript* placed = target.item ? target.item : held;
    itemScript* other = target.other;
    const sel type = target.type;
    const bool placeable = target.placeable;
    // A target that can't be used gets no node, and each zone query below is guarded by the same
    // flag, so the zone isn't asked about node -1.
    const int32_t node = placeable ? target.node : -1;
    engine::Vector3 position = target.position;
    const NS style = placeable ? target.style : NS::flat;
    // A garment shown from a held hanger: the hanger is drawn above it.
    if (placeable && type != sel::gridRack && placed != held)
        position = RaiseForHanger(position, placed->xWidth(), placed->yWidth(), placed->stackPixelSize());
    // When the item rests on another one, the foreground comes from the footprint of the item
    // underneath.
    itemScript* footprint = OnItem(type) && other ? other : placed;
    const int32_t foreground = placeable ? z->GetGridForeground(node, footprint->xWidth(), footprint->yWidth()) : 0;
    const bool unboxed = m_selection.unboxed || in.focus;
    itemScript* compare = held->GetCompareItem();
    if (!compare) compare = held;
    // Taken before Position, which may change the pose; the comparison further down then refreshes
    // the collision set only on a real change.
    const auto before = compare->m_state;
    // A preview the same as last frame's changes nothing: the item is not positioned (and redrawn) again.
    const previewKey key{held,
                         static_cast<int32_t>(held->m_state),
                         position,
                         placeable,
                         unboxed,
                         placeable && OnItem(type) ? other : nullptr,
                         target.mask,
                         foreground,
                         placeable ? z->GetParent(node) : nullptr,
                         static_cast<int32_t>(style),
                         placeable ? z->GetBoxSize(node) : 0};
    if (!(key == m_hover.lastPreview)) {
        held->Position(
            {.position = position,
             .action = placeable ? itemScript::positionAction::hover : itemScript::positionAction::unplacable,
             .unboxed = unboxed,
             .stacked = key.stacked,
             .node = -1,
             .maskLevel = target.mask,
             .foreground = foreground,
             .parent = key.parent,
             .style = style,
             .sizeBoost = key.boxSize});
        m_hover.lastPreview = key;
        // The key was built from the state before Position. Storing the state after it makes the
        // next identical frame compare equal; otherwise a pose change would cause one more
        // needless redraw.
        m_hover.lastPreview.state = static_cast<int32_t>(held->m_state);
    }
    // Runs even when the preview key is unchanged, so the item keeps following the pointer while
    // its snapped target stays the same.
    held->CursorPosition({in.world.x + m_selection.offset.x, in.world.y + m_selection.offset.y});
    if (compare->m_state != before) selectCollisionSet(placed);
    if (placeable) SetItemPins(node, placed);
}

void gameScript::PlaceHeld(const placeTarget& target) {
    itemScript* held = m_selection.item.get();
    itemScript* placed = target.item;
    itemScript* other = target.other;
    zoneScript* z = zone();
    const sel type = target.type;
    const int32_t node = target.node;
    // Repeats the checks for its own sake, as everything below relies on these pointers; a refused
    // call only logs and leaves the hand and the grid as they were.
    if (!target.placeable || !held || !placed || !z || node < 0) {
        engine::Log::Warning("PlaceHeld : nothing can be put down there", this);
        return;
    }
    // Forgets the last preview, so the next one positions the held item again even if its key
    // would have matched.
    m_hover.lastPreview = {};
    AudioLiftEnd();
    if (type == sel::itemClothesOverHanger) {
        // The garment goes onto the hanger lying in the room, and the hanger with it comes into the hand.
        const int32_t hx = other->xWidth(), hy = other->yWidth(), hPixels = other->stackPixelSize();
        AudioPickup(other);
        // The index is looked up and the pick-up recorded while the hanger is still in the zone;
        // only then is its grid area freed and the item removed.
        HistoryRecord(ha::itemPickUp, z->GetItemIndex(other), other->m_node);
        z->SetGrid({.start = other->m_node,
                    .xSteps = other->xWidth(),
                    .ySteps = other->yWidth(),
                    .used = false,
                    .usedSize = other->size()});
        other->RemoveItems(z);
        held->Hanger(other);
        held->Position(
            {.action = itemScript::positionAction::hover, .maskLevel = target.mask, .parent = other->m_artPivot.get()});
        // The hand changes owner here: the hanger becomes the selected item and the garment
        // follows as its child. The hanger is then positioned with its old node's parent, style
        // and box size, using the dimensions read at the top of this branch.
        m_selection.item = other;
        other->Position({.position = RaiseForHanger(target.position, hx, hy, hPixels),
                         .action = itemScript::positionAction::hover,
                         .node = other->m_node,
                         .maskLevel = target.mask,
                         .foreground = z->GetGridForeground(other->m_node, hx, hy),
                         .parent = z->GetParent(other->m_node),
                         .style = z->GetStyle(other->m_node),
                         .sizeBoost = z->GetBoxSize(other->m_node)});
        // The garment is aligned only once the hanger itself has been positioned. This branch then
        // saves and returns, so no itemPlace is recorded and the star isn't evaluated: an item is
        // still in hand.
        other->AlignHangerChild();
        selectCollisionSet(held);
        TouchControlsBeforeSave();
        FileSaveAction(false);
        return;
    }
    if (type == sel::itemHangerOverClothes) {
        // The hanger in hand picks up the garment lying in the room; the hanger stays in hand.
        AudioPickup(other);
        HistoryRecord(ha::itemPickUp, z->GetItemIndex(other), other->m_node);
        engine::Vector3 at;
        int32_t foregroundNode = other->m_node;
        itemScript* foregroundItem = other;
        // A garment lying on a stack leaves the base behind, so the base's area stays used with
        // the size Unstack returns. The stack's dimensions are read before unstacking. A garment
        // lying alone frees its area instead.
        if (itemScript* base = other->StackParent()) {
            int32_t x = 1, y = 1;
            base->GetStackDimentions(x, y);
            const int32_t used = other->Unstack();
            z->SetGrid({.start = base->m_node, .xSteps = x, .ySteps = y, .used = true, .usedSize = used});
            at = base->StackPosition(other);
            // From here the foreground is worked out from the base, because its node and footprint
            // are what the garment was lying on.
            foregroundNode = base->m_node;
            foregroundItem = base;
        } else {
            z->SetGrid({.start = other->m_node,
                        .xSteps = other->xWidth(),
                        .ySteps = other->yWidth(),
                        .used = false,
                        .usedSize = other->size()});
            at = z->GetGrid(other->m_node);
        }
        const int32_t foreground = z->GetGridForeground(foregroundNode, foregroundItem->xWidth(),
                                                        foregroundItem->yWidth());
        other->RemoveItems(z);
        // The garment becomes a child of the hanger's art pivot, with z raised by 0.002, the
        // opposite direction from the shift RaiseForHanger gives a hanger.
        other->Position({.position = {at.x, at.y, at.z + 0.002f},
                         .action = itemScript::positionAction::hover,
                         .node = node,
                         .maskLevel = target.mask,
                         .foreground = foreground,
                         .parent = held->m_artPivot.get(),
                         .style = z->GetStyle(node),
                         .sizeBoost = z->GetBoxSize(node)});
        // Attached after being positioned, then aligned to the hanger. The selected item doesn't
        // change in this branch.
        other->Hanger(held);
        held->AlignHangerChild();
        selectCollisionSet(other);
        TouchControlsBeforeSave();
        FileSaveAction(false);
        return;
    }
    const NS style = target.style;
    engine::Transform* parent = z->GetParent(node);
    // On a hanger, a stack or a combine slot the item is parented to the other item's art pivot;
    // shelves and hooks keep the node's parent.
    if (type == sel::itemHanger || type == sel::itemStack || type == sel::itemCombine) parent = other->m_artPivot.get();
    const bool onItem = OnItem(type);
    itemScript* footprint = (type == sel::itemStack || type == sel::itemCombine) ? other : placed;
    const int32_t foreground = z->GetGridForeground(node, footprint->xValidate(), footprint->yValidate());
    // An item that inherits validity is as right or wrong as the one beneath it, whatever the
    // zone's own rules say. Otherwise the zone judges it, with the supporting item as second
    // argument, or the item itself when it rests on none.
    const bool valid = onItem && placed->m_stackInheritValid
                           ? other->isValid()
                           : z->IsItemValid(placed, onItem ? other : placed, node, style);
    placed->Position(
        {.position = target.position,
         .action = valid ? itemScript::positionAction::placedValid : itemScript::positionAction::placedInvalid,
         .stacked = onItem ? other : nullptr,
         .node = node,
         .maskLevel = target.mask,
         .foreground = foreground,
         .parent = parent,
         .style = style,
         .sizeBoost = z->GetBoxSize(node)});
    SetItemPins(node, placed);
    // Read before Stack or Combine is called, so the marked area is that of the pile as it stood;
    // without another item it stays one cell.
    int32_t stackX = 1, stackY = 1;
    if (other) other->GetStackDimentions(stackX, stackY);
    auto mark = [&](int32_t xSteps, int32_t ySteps, int32_t usedSize) {
        z->SetGrid({.start = node, .xSteps = xSteps, .ySteps = ySteps, .used = true, .usedSize = usedSize});
    };
    switch (type) {
        case sel::gridFlat: mark(placed->xWidth(), placed->yWidth(), placed->size()); break;
        case sel::gridLeft:
        // Against a wall the item covers its wall dimensions, not the floor widths used for the
        // flat case.
        case sel::gridRight: mark(placed->m_xWall, placed->m_yWall, placed->size()); break;
        case sel::gridRack: mark(1, 1, placed->size()); break;
        case sel::gridBar:
            // The bar's direction decides which way the width runs: an item with a bar width of 3
            // marks 1 by 3 cells for the bar style and 3 by 1 otherwise.
            if (style == NS::bar) mark(1, placed->m_barWidth, placed->barSize());
            else
                mark(placed->m_barWidth, 1, placed->barSize());
            break;
        // Stacking happens inside the argument: Stack attaches the item and returns the used size
        // to mark. Combine works the same way on the next line, so neither call can be dropped as
        // a mere query.
        case sel::itemStack: mark(stackX, stackY, placed->Stack(other)); break;
        case sel::itemCombine: mark(stackX, stackY, stageLinks::Combine(*placed, *other)); break;
        case sel::itemHanger:
            // Hung first, so the size marked for the cell is read from the hanger with its garment
            // on.
            placed->Hanger(other);
            mark(1, 1, other->size());
            break;
        case sel::specialHook:
            placed->Hook(target.hook);
            mark(1, 1, placed->m_sizeHook);
            break;
        case sel::itemShelf:
        // The stand takes the item by slot; unlike the other cases, this one marks no cells in the
        // zone's grid.
        case sel::specialShelf: stageLinks::ShelfAddItem(*target.stand, *placed, target.slot); break;
        default: break;
    }
    TutorialTurnHide();
    TutorialZoneChangeHide();
    // A shelf placement leaves two records, the slot first and then the node; whatever reads the
    // history has to expect them in that order.
    if (IsShelf(type)) HistoryRecord(ha::itemShelf, target.slot, -1);
    HistoryRecord(ha::itemPlace, node, -1);
    // The hand after placing.
    if (placed != held) {
        // A garment put down from a held hanger: the hanger stays in hand.
        placed->Unhanger();
        // With the garment detached, collision is set up for the bare hanger, which is what the
        // hand holds now.
        selectCollisionSet(held);
    } else if (m_selectCurrent != -1 && m_selectRepeat && static_cast<size_t>(m_selectCurrent) < m_itemTypes.size() &&
               m_itemTypes[static_cast<size_t>(m_selectCurrent)]) {
        // Authoring with repeat: another item of the same type comes into the hand.
        itemScript* tpl = m_itemTypes[static_cast<size_t>(m_selectCurrent)].get();
        itemScript* next = engine::Instantiate(&tpl->gameObject())->GetComponent<itemScript>();
        next->SetState(itemScript::itemState::normal);
        next->SetVariant(m_selection.variant);
        // The copy starts as unplacable at the spot just used and gets its proper pose from the
        // next preview.
        next->Position({.position = target.position,
                        .action = itemScript::positionAction::unplacable,
                        .unboxed = static_cast<bool>(m_selection.unboxed)});
        m_selection.item = next;
        m_hover.lastPreview = {};
        selectCollisionSet(next);
    } else {
        m_selection.item = nullptr;
    }
    // Only an empty hand ends the selection: this also resets the authoring choice to -1 and
    // forgets the last shelf, so the next pick-up starts fresh.
    if (!m_selection.item) {
        selectCollisionSet(nullptr);
        m_selection.state = selectionState::none;
        m_selectCurrent = -1;
        m_hover.lastShelf = nullptr;
    }
    AudioPlace(placed, false);
    // Placements replayed from the history make no vibration.
    if (m_history.playbackMode == 0)
        Vibration(placed->m_heavy ? vibrationScript::moment::itemPlaceHeavy : vibrationScript::moment::itemPlace,
                  target.pan);
    // Comes before the plant and star checks, so both look at the zones after the item has been
    // added.
    placed->AddItems(z);
    if (placed->m_plant && valid && EvaluatePlants()) statsScript::AwardSticker(statsScript::stickers::sticker_plant);
    if (itemScript* still = m_selection.item.get()) {
        // Whatever is still in hand, a hanger or a repeated copy, keeps the shelves and stacks
        // spread for it; the other branch closes them again.
        if (still->isStandable()) ShelfOffset(still);
        if (still->m_stackAllowed != itemScript::stackId::none)
            z->OffsetByStackID(static_cast<int32_t>(still->m_stackAllowed), true);
    } else {
        ShelfOffset(0);
        if (placed->m_stackAllowed != itemScript::stackId::none)
            z->OffsetByStackID(static_cast<int32_t>(placed->m_stackAllowed), false);
        // Needs the empty hand of this branch, since EvaluateStar treats a held item as
        // unfinished. Outside validation the star waits for SetPhase.
        if (m_state == gameState::play && m_phase == gamePhase::validate) EvaluateStar();
    }
    TouchControlsBeforeSave();
    FileSaveAction(false);
}

// Each zone is given the item's stand size before its shelf points are set for that item. The item
// is dereferenced unchecked, so callers must pass a real one.
void gameScript::ShelfOffset(itemScript* item) {
    for (const auto& z : m_zones) {
        if (!z) continue;
        z->ShelfOffset(item->standPixelSize());
        z->ShelfSetPoints(item);
    }
}

// This overload takes a plain offset and sets no points; PlaceHeld passes 0 once the hand is
// empty.
void gameScript::ShelfOffset(int32_t value) {
    for (const auto& z : m_zones)
        if (z) z->ShelfOffset(value);
}

void gameScript::SetItemPins(int32_t node, itemScript* item) {
    zoneScript* z = zone();
    // A node of -1, meaning no target, leaves the pins as they are; otherwise the node's pin state
    // goes to the other overload.
    if (!z || !item || node < 0) return;
    SetItemPins(z->GetPinState(node), item);
}
