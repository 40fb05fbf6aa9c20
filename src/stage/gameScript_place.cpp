// Holding an item: the preview at the hover target and putting it down on a node, a stack, a
// hanger, a combine slot, a hook or a shelf stand, with the two swaps of garments and hangers.
#include <cmath>

#include "engine/core/core.h"
#include "engine/platform/screen.h"
#include "grid/hookScript.h"
#include "grid/itemScript.h"
#include "grid/shelfStandScript.h"
#include "grid/zoneScript.h"
#include "input/inputHandler.h"
#include "stage/gameScript.h"
#include "state/statsScript.h"
#include "stage/stageLinks.h"

int32_t stageLinks::Combine(itemScript& item, itemScript& base) {
    item.Combine(&base);
    return base.size();
}
int32_t stageLinks::Uncombine(itemScript& item) { return item.Uncombine(); }
engine::Vector3 stageLinks::ShelfGetPosition(const shelfStandScript& stand, const itemScript& item, int32_t slot) {
    (void)item, (void)slot;
    return stand.transform().position();
}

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
    const float hx = static_cast<float>(xWidth) * 0.5f, hy = static_cast<float>(yWidth) * 0.5f;
    return {p.x + (hx - hy) * 0.14f,
            p.y + static_cast<float>(stackPixelSize) * 0.01f + std::ceil((hx + hy) * 0.07f * 100.0f) * 0.01f + 0.18f,
            p.z - 0.002f};
}
}  // namespace

gameScript::heldTarget gameScript::HeldTarget(const frameInput& in) {
    heldTarget t;
    itemScript* H = m_selectCurrentItem.get();
    zoneScript* z = zone();
    itemScript* C = H->GetCompareItem();
    if (!C) C = H;
    const sel type = m_hover.type;
    t.P = (type == sel::gridFlat || type == sel::itemStack) ? C : H;
    itemScript* P = t.P;
    itemScript* X = m_hover.item;
    const int32_t n = m_hover.node;
    t.placeable = IsPlacable(type) && type != sel::gridFlatFlipped && type != sel::itemStackFlipped && n >= 0 && z;
    if ((OnItem(type) || type == sel::itemHanger) && !X) t.placeable = false;
    if (IsShelf(type) && !m_hover.stand) t.placeable = false;
    if (type == sel::specialHook && !m_hover.hook) t.placeable = false;
    t.position = {in.aim.x, in.aim.y, -1};
    t.mask = 0;
    if (!t.placeable) return t;
    const bool flatKeeps = IsFlatPose(P) || H->hangerChild();
    switch (type) {
        case sel::gridFlat:
        case sel::gridLeft:
        case sel::gridRight:
        case sel::gridRack:
        case sel::gridBar: {
            t.position = z->GetGrid(n);
            t.mask = z->GetMaskLevel(n, P->xWidth(), P->yWidth());
            const bool keep = (type == sel::gridFlat && flatKeeps) ||
                              ((type == sel::gridLeft || type == sel::gridRight) && P->isOnWall()) ||
                              (type == sel::gridRack && H->isOnRack()) || (type == sel::gridBar && P->isOnBar());
            if (!keep) m_offset = {};
            break;
        }
        case sel::itemStack:
            t.position = X->StackPosition(P);
            t.mask = X->m_maskId;
            if (!flatKeeps) m_offset = {};
            break;
        case sel::itemHanger:
            t.position = X->HangerPosition(P);
            t.mask = X->m_maskId;
            if (X->isOnRack() && !P->isOnHanger())
                m_offset = {(in.world.x - t.position.x) * 0.5f, in.world.y - t.position.y, 0};
            break;
        case sel::itemClothesOverHanger:
            t.position = X->StackPosition(P);
            t.mask = X->m_maskId;
            if (!IsFlatPose(P)) m_offset = {};
            break;
        case sel::itemHangerOverClothes:
            t.position = X->StackPosition(P);
            t.mask = X->m_maskId;
            break;
        case sel::itemShelf:
        case sel::specialShelf:
            t.position = stageLinks::ShelfGetPosition(*m_hover.stand, *P, m_hover.slot);
            t.mask = z->GetMaskLevel(n, 1, 1);
            if (!P->isOnShelf()) m_offset = {};
            break;
        case sel::itemCombine:
            t.position = X->CombinePosition(P->combineDepth());
            t.mask = X->m_maskId;
            if (!P->isOnCombine()) m_offset = {0, static_cast<float>(P->m_sizeCombine) * 0.17f * 0.5f, 0};
            break;
        case sel::specialHook:
            t.position = m_hover.hook->m_position;
            t.mask = 0;
            if (P->isHookable() && !P->isOnHook())
                m_offset = {in.world.x - t.position.x, in.world.y - t.position.y, 0};
            break;
        default: break;
    }
    return t;
}

void gameScript::HeldStep(const frameInput& in) {
    itemScript* H = m_selectCurrentItem.get();
    zoneScript* z = zone();
    if (!H || !z) return;
    // The stand offered last frame gives its slots back once another target (or none) is offered.
    shelfStandScript* S = IsShelf(m_hover.type) ? m_hover.stand : nullptr;
    if (S != m_lastShelf.get()) {
        if (shelfStandScript* last = m_lastShelf.get()) {
            stageLinks::ShelfResetPosition(*last);
            last->AdjustAllOffsets(H->standPixelSize());
        }
        m_lastShelf = S;
    }
    if (m_hover.type != sel::box && m_hover.type != sel::boxEmpty) m_unboxed = nullptr;
    const heldTarget t = HeldTarget(in);
    if (in.liftPress && t.placeable && !m_editorOverGUI) {
        PlaceHeld(in, t);
        return;
    }
    // Preview.
    itemScript* P = t.P;
    itemScript* X = m_hover.item;
    const sel type = m_hover.type;
    const int32_t n = t.placeable ? m_hover.node : -1;
    engine::Vector3 position = t.position;
    NS style = NS::flat;
    if (t.placeable) {
        style = z->GetStyle(n);
        if (type != sel::gridRack) {
            if (P != H) position = RaiseForHanger(position, P->xWidth(), P->yWidth(), P->stackPixelSize());
            if (type == sel::itemHanger) style = X->HangerStyle();
            else if (IsShelf(type)) style = static_cast<NS>(m_hover.stand->NodeStyle());
            else if (type == sel::itemCombine) style = X->CombineStyle();
        }
    }
    itemScript* B = OnItem(type) && X ? X : P;
    const int32_t foreground = t.placeable ? z->GetGridForeground(n, B->xWidth(), B->yWidth()) : 0;
    const bool unboxed = m_unboxed || inputHandler::IsDown(InputAction::Gameplay_Focus);
    itemScript* C = H->GetCompareItem();
    if (!C) C = H;
    const auto before = C->m_state;
    // A preview the same as last frame's changes nothing: the item is not positioned (and redrawn) again.
    const previewKey key{H, static_cast<int32_t>(H->m_state), position, t.placeable, unboxed,
                         t.placeable && OnItem(type) ? X : nullptr, t.mask, foreground,
                         t.placeable ? z->GetParent(n) : nullptr, static_cast<int32_t>(style),
                         t.placeable ? z->GetBoxSize(n) : 0};
    if (!(key == m_lastPreview)) {
        H->Position(position, t.placeable ? itemScript::positionAction::hover : itemScript::positionAction::unplacable,
                    unboxed, key.stacked, -1, t.mask, foreground, key.parent, style, key.boxSize);
        m_lastPreview = key;
        m_lastPreview.state = static_cast<int32_t>(H->m_state);
    }
    H->CursorPosition({in.world.x + m_offset.x, in.world.y + m_offset.y});
    if (C->m_state != before) selectCollisionSet(P);
    if (t.placeable) SetItemPins(n, P);
}

void gameScript::PlaceHeld(const frameInput& in, const heldTarget& t) {
    m_lastPreview = {};
    itemScript* H = m_selectCurrentItem.get();
    itemScript* P = t.P;
    itemScript* X = m_hover.item;
    zoneScript* z = zone();
    const sel type = m_hover.type;
    const int32_t n = m_hover.node;
    AudioLiftEnd();
    if (type == sel::itemClothesOverHanger) {
        // The garment goes onto the hanger lying in the room, and the hanger with it comes into the hand.
        const int32_t hx = X->xWidth(), hy = X->yWidth(), hPixels = X->stackPixelSize();
        AudioPickup(X);
        HistoryRecord(ha::itemPickUp, z->GetItemIndex(X), X->m_node);
        z->SetGrid(X->m_node, X->xWidth(), X->yWidth(), false, X->size());
        X->RemoveItems(z);
        H->Hanger(X);
        H->Position({}, itemScript::positionAction::hover, false, nullptr, -1, t.mask, 0, X->m_artPivot.get(), NS::flat, 0);
        m_selectCurrentItem = X;
        X->Position(RaiseForHanger(t.position, hx, hy, hPixels), itemScript::positionAction::hover, false, nullptr,
                    X->m_node, t.mask, z->GetGridForeground(X->m_node, hx, hy), z->GetParent(X->m_node),
                    z->GetStyle(X->m_node), z->GetBoxSize(X->m_node));
        X->AlignHangerChild();
        selectCollisionSet(H);
        FileSaveAction(false);  // LATER: on touch the touch controls are positioned first.
        return;
    }
    if (type == sel::itemHangerOverClothes) {
        // The hanger in hand picks up the garment lying in the room; the hanger stays in hand.
        AudioPickup(X);
        HistoryRecord(ha::itemPickUp, z->GetItemIndex(X), X->m_node);
        engine::Vector3 at;
        int32_t fgNode = X->m_node;
        itemScript* fgItem = X;
        if (itemScript* base = X->StackParent()) {
            int32_t x = 1, y = 1;
            base->GetStackDimentions(x, y);
            const int32_t used = X->Unstack();
            z->SetGrid(base->m_node, x, y, true, used);
            at = base->StackPosition(X);
            fgNode = base->m_node;
            fgItem = base;
        } else {
            z->SetGrid(X->m_node, X->xWidth(), X->yWidth(), false, X->size());
            at = z->GetGrid(X->m_node);
        }
        const int32_t foreground = z->GetGridForeground(fgNode, fgItem->xWidth(), fgItem->yWidth());
        X->RemoveItems(z);
        X->Position({at.x, at.y, at.z + 0.002f}, itemScript::positionAction::hover, false, nullptr, n, t.mask, foreground,
                    H->m_artPivot.get(), z->GetStyle(n), z->GetBoxSize(n));
        X->Hanger(H);
        H->AlignHangerChild();
        selectCollisionSet(X);
        FileSaveAction(false);  // LATER: on touch the touch controls are positioned first.
        return;
    }
    NS style = z->GetStyle(n);
    engine::Transform* parent = z->GetParent(n);
    if (type == sel::itemHanger) style = X->HangerStyle();
    else if (type == sel::itemCombine) style = X->CombineStyle();
    else if (IsShelf(type)) style = static_cast<NS>(m_hover.stand->NodeStyle());
    if (type == sel::itemHanger || type == sel::itemStack || type == sel::itemCombine) parent = X->m_artPivot.get();
    const bool onItem = OnItem(type);
    itemScript* B = (type == sel::itemStack || type == sel::itemCombine) ? X : P;
    const int32_t foreground = z->GetGridForeground(n, B->xValidate(), B->yValidate());
    const bool valid = onItem && P->m_stackInheritValid ? X->isValid() : z->IsItemValid(P, onItem ? X : P, n, style);
    P->Position(t.position, valid ? itemScript::positionAction::placedValid : itemScript::positionAction::placedInvalid,
                false, onItem ? X : nullptr, n, t.mask, foreground, parent, style, z->GetBoxSize(n));
    SetItemPins(n, P);
    int32_t sx = 1, sy = 1;
    if (X) X->GetStackDimentions(sx, sy);
    switch (type) {
        case sel::gridFlat: z->SetGrid(n, P->xWidth(), P->yWidth(), true, P->size()); break;
        case sel::gridLeft:
        case sel::gridRight: z->SetGrid(n, P->m_xWall, P->m_yWall, true, P->size()); break;
        case sel::gridRack: z->SetGrid(n, 1, 1, true, P->size()); break;
        case sel::gridBar:
            if (style == NS::bar) z->SetGrid(n, 1, P->m_barWidth, true, P->barSize());
            else z->SetGrid(n, P->m_barWidth, 1, true, P->barSize());
            break;
        case sel::itemStack: z->SetGrid(n, sx, sy, true, P->Stack(X)); break;
        case sel::itemCombine: z->SetGrid(n, sx, sy, true, stageLinks::Combine(*P, *X)); break;
        case sel::itemHanger:
            P->Hanger(X);
            z->SetGrid(n, 1, 1, true, X->size());
            break;
        case sel::specialHook:
            P->Hook(m_hover.hook);
            z->SetGrid(n, 1, 1, true, P->m_sizeHook);
            break;
        case sel::itemShelf:
        case sel::specialShelf: stageLinks::ShelfAddItem(*m_hover.stand, *P, m_hover.slot); break;
        default: break;
    }
    // LATER: the turn and room-change tutorials hide here.
    if (IsShelf(type)) HistoryRecord(ha::itemShelf, m_hover.slot, -1);
    HistoryRecord(ha::itemPlace, n, -1);
    // The hand after placing.
    if (P != H) {
        // A garment put down from a held hanger: the hanger stays in hand.
        P->Unhanger();
        selectCollisionSet(H);
    } else if (m_selectCurrent != -1 && m_selectRepeat && static_cast<size_t>(m_selectCurrent) < m_itemTypes.size() &&
               m_itemTypes[static_cast<size_t>(m_selectCurrent)]) {
        // Authoring with repeat: another item of the same type comes into the hand.
        itemScript* tpl = m_itemTypes[static_cast<size_t>(m_selectCurrent)].get();
        itemScript* next = engine::Instantiate(&tpl->gameObject())->GetComponent<itemScript>();
        next->SetState(itemScript::itemState::normal);
        next->SetVariant(m_selectCurrentVariant);
        next->Position(t.position, itemScript::positionAction::unplacable, static_cast<bool>(m_unboxed), nullptr, -1, 0,
                       0, nullptr, NS::flat, 0);
        m_selectCurrentItem = next;
        m_lastPreview = {};
        selectCollisionSet(next);
    } else {
        m_selectCurrentItem = nullptr;
    }
    if (!m_selectCurrentItem) {
        selectCollisionSet(nullptr);
        m_selectCurrentState = selectionState::none;
        m_selectCurrent = -1;
        m_lastShelf = nullptr;
    }
    AudioPlace(P, false);
    if (m_playbackMode == 0) {
        const float w = static_cast<float>(engine::Screen::width());
        Vibration(P->m_heavy ? vibrationScript::moment::itemPlaceHeavy : vibrationScript::moment::itemPlace,
                  w > 0 ? in.cursor.x / w : 0.5f);
    }
    P->AddItems(z);
    if (P->m_plant && valid && EvaluatePlants()) statsScript::AwardSticker(statsScript::stickers::sticker_plant);
    if (itemScript* still = m_selectCurrentItem.get()) {
        if (still->isStandable()) ShelfOffset(still);
        if (still->m_stackAllowed != itemScript::stackId::none)
            z->OffsetByStackID(static_cast<int32_t>(still->m_stackAllowed), true);
    } else {
        ShelfOffset(0);
        if (P->m_stackAllowed != itemScript::stackId::none)
            z->OffsetByStackID(static_cast<int32_t>(P->m_stackAllowed), false);
        if (m_state == gameState::play && m_phase == gamePhase::validate) EvaluateStar();
    }
    FileSaveAction(false);  // LATER: on touch the touch controls are positioned first.
}

void gameScript::ShelfOffset(itemScript* item) {
    for (const auto& z : m_zones) {
        if (!z) continue;
        z->ShelfOffset(item->standPixelSize());
        z->ShelfSetPoints(item);
    }
}

void gameScript::ShelfOffset(int32_t value) {
    for (const auto& z : m_zones)
        if (z) z->ShelfOffset(value);
}

void gameScript::SetItemPins(int32_t node, itemScript* item) {
    zoneScript* z = zone();
    if (!z || !item || node < 0) return;
    SetItemPins(z->GetPinState(node), item);
}
