// Holding an item: the preview at the hover target and putting it down.
#include <cmath>

#include "engine/core/core.h"
#include "engine/platform/screen.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "input/inputHandler.h"
#include "stage/gameScript.h"

namespace {
using sel = gameScript::selectionType;
using NS = itemScript::nodeStyle;
bool IsFlatPose(const itemScript* item) {
    using S = itemScript::itemState;
    const S s = item->m_state;
    return s == S::normal || s == S::flipped || s == S::reverse || s == S::reverseFlipped;
}
}  // namespace

void gameScript::HeldStep(const frameInput& in) {
    itemScript* H = m_selectCurrentItem.get();
    zoneScript* z = zone();
    if (!H || !z) return;
    // LATER: the shelf stand offer (the previous stand returns and re-adjusts its offsets).
    // LATER: m_lastShelf follows the frame's stand once stands can be offered.
    if (m_hover.type != sel::box && m_hover.type != sel::boxEmpty) m_unboxed = nullptr;
    itemScript* P = H;  // LATER: a garment held on a hanger is placed instead of the hanger.
    const sel type = m_hover.type;
    const int32_t n = m_hover.node;
    // Stacks, hangers, combines, shelves and hooks come with the item links: until then only the room's
    // own nodes take an item.
    const bool placeable = IsGrid(type) && n >= 0;
    engine::Vector3 position{in.aim.x, in.aim.y, -1};
    int32_t mask = 0;
    if (placeable) {
        position = z->GetGrid(n);
        mask = z->GetMaskLevel(n, P->xWidth(), P->yWidth());
        const bool keep = (type == sel::gridFlat && (IsFlatPose(P) || H->hangerChild())) ||
                          ((type == sel::gridLeft || type == sel::gridRight) && P->isOnWall()) ||
                          (type == sel::gridRack && H->isOnRack()) || (type == sel::gridBar && P->isOnBar());
        if (!keep) m_offset = {};
    }
    if (in.liftPress && placeable && !m_editorOverGUI) {
        PlaceHeld(in, position, mask);
        return;
    }
    // Preview.
    const NS style = z->GetStyle(n);
    const int32_t foreground = z->GetGridForeground(n, P->xWidth(), P->yWidth());
    const bool unboxed = m_unboxed || inputHandler::IsDown(InputAction::Gameplay_Focus);
    const auto before = P->m_state;
    H->Position(position, placeable ? itemScript::positionAction::hover : itemScript::positionAction::unplacable,
                unboxed, nullptr, -1, mask, foreground, placeable ? z->GetParent(n) : nullptr, style,
                placeable ? z->GetBoxSize(n) : 0);
    // LATER: the held item's attachments follow the cursor.
    if (P->m_state != before) selectCollisionSet(P);
    if (placeable) SetItemPins(n, P);
}

void gameScript::PlaceHeld(const frameInput& in, engine::Vector3 position, int32_t mask) {
    itemScript* P = m_selectCurrentItem.get();
    zoneScript* z = zone();
    const sel type = m_hover.type;
    const int32_t n = m_hover.node;
    AudioLiftEnd();
    const NS style = z->GetStyle(n);
    const bool valid = z->IsItemValid(P, P, n, style);
    const int32_t foreground = z->GetGridForeground(n, P->xValidate(), P->yValidate());
    P->Position(position, valid ? itemScript::positionAction::placedValid : itemScript::positionAction::placedInvalid,
                false, nullptr, n, mask, foreground, z->GetParent(n), style, z->GetBoxSize(n));
    SetItemPins(n, P);
    switch (type) {
        case sel::gridFlat: z->SetGrid(n, P->xWidth(), P->yWidth(), true, P->size()); break;
        case sel::gridLeft:
        case sel::gridRight: z->SetGrid(n, P->m_xWall, P->m_yWall, true, P->size()); break;
        case sel::gridRack: z->SetGrid(n, 1, 1, true, P->size()); break;
        case sel::gridBar:
            if (style == NS::bar) z->SetGrid(n, 1, P->m_barWidth, true, P->barSize());
            else z->SetGrid(n, P->m_barWidth, 1, true, P->barSize());
            break;
        default: break;
    }
    // LATER: the turn and room-change tutorials hide here.
    HistoryRecord(ha::itemPlace, z->GetItemIndex(P), n);
    if (m_selectCurrent != -1 && m_selectRepeat) {
        // LATER: authoring repeat puts a new item of the same type in the hand.
    }
    m_selectCurrentItem = nullptr;
    selectCollisionSet(nullptr);
    m_selectCurrentState = selectionState::none;
    m_selectCurrent = -1;
    m_lastShelf = nullptr;
    AudioPlace(P, false);
    if (m_playbackMode == 0) {
        const float w = static_cast<float>(engine::Screen::width());
        Vibration(P->m_heavy ? vibrationScript::moment::itemPlaceHeavy : vibrationScript::moment::itemPlace,
                  w > 0 ? in.cursor.x / w : 0.5f);
    }
    P->AddItems(z);
    // LATER: a plant made valid awards its sticker when the plant rule answers true.
    ShelfOffset(0);
    if (P->m_stackAllowed != itemScript::stackId::none) z->OffsetByStackID(static_cast<int32_t>(P->m_stackAllowed), false);
    if (m_state == gameState::play && m_phase == gamePhase::validate) EvaluateStar();
    FileSaveAction(false);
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
    if (!z || !item) return;
    SetItemPins(z->GetPinState(node), item);
}
