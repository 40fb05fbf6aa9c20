// Taking items out of boxes, clearing empty boxes and picking placed items up.
#include <algorithm>

#include "engine/core/core.h"
#include "engine/core/log.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "input/inputHandler.h"
#include "props/boxScript.h"
#include "props/timeOfDayScript.h"
#include "engine/render/material.h"
#include "stage/cameraOverlayScript.h"
#include "stage/stageLinks.h"
#include "stage/gameScript.h"

namespace {
using Type = input_types::ControllerInputType;
using sel = gameScript::selectionType;

bool OnTouch() { return inputHandler::CurrentControllerInputType() == Type::Touch; }
boxScript* BoxOf(engine::Transform* t) { return t ? t->gameObject().GetComponent<boxScript>() : nullptr; }
}  // namespace

// Handles one press and returns true when it met something that takes presses here, even if that
// object turns out to carry no boxScript. An empty box is tested before the hand is looked at, as
// it may be cleared while an item is held.
bool gameScript::TakeStep(const frameInput& in) {
    if (!in.liftPress) return false;
    const bool empty = !m_selection.item;
    if (m_hover.result.type == sel::boxEmpty) {
        // An empty box clears away with or without an item in hand; the held item stays.
        if (boxScript* box = BoxOf(m_hover.result.target)) ClearBox(box, in);
        return true;
    }
    if (!empty) return false;
    if (m_hover.result.type == sel::box && (m_state == gameState::play || m_state == gameState::arrange)) {
        if (boxScript* box = BoxOf(m_hover.result.target)) TakeFromBox(box, in);
        return true;
    }
    if (m_hover.result.type == sel::item && m_hover.result.item) {
        PickUp(m_hover.result.item, in);
        return true;
    }
    return false;
}

// The number from Use steers this method: -2 means the box was opened and gives no item, another
// negative number ends the call, and zero or more is an index into m_itemTypes. For an item, a
// copy of the template goes into the selection and either rises along a curve, driven by
// RaiseStep, or is held at once.
void gameScript::TakeFromBox(boxScript* box, const frameInput& in) {
    zoneScript* z = zone();
    int32_t variant = 0, pose = 0;
    const int32_t t = box->Use(z, variant, pose);
    const int32_t boxIndex = z ? z->GetBoxIndex(box) : -1;
    if (t == -2) {
        HistoryRecord(ha::boxOpen, boxIndex, -1);
        FileSaveAction(false);
        if (m_history.playbackMode == 0) Vibration(vibrationScript::moment::boxOpen, in.rumblePan());
        return;
    }
    if (t < 0) return;  // refused, or an empty box folding away
    // The selection is written after this check, so an unknown type or an empty slot in the list
    // leaves the hand as it was.
    if (static_cast<size_t>(t) >= m_itemTypes.size() || !m_itemTypes[static_cast<size_t>(t)]) {
        engine::Log::Warning("TakeFromBox : the box names item type " + std::to_string(t) + ", which the stage lacks",
                             this);
        return;
    }
    itemScript* tpl = m_itemTypes[static_cast<size_t>(t)].get();
    engine::Object* o = engine::Instantiate(&tpl->gameObject());
    itemScript* item = o->GetComponent<itemScript>();
    m_selection.item = item;
    m_hover.lastPreview = {};
    OnItemPicked(item);
    if (item->isStandable()) ShelfOffset(item);
    if (item->m_stackAllowed != itemScript::stackId::none && z)
        z->OffsetByStackID(static_cast<int32_t>(item->m_stackAllowed), true);
    // Variant and pose go on before the raise art is asked for, so the calls below work on the
    // item as the box handed it out.
    item->SetVariant(variant);
    item->SetState(pose);
    m_selection.variant = variant;
    selectCollisionSet(item);
    TutorialTurnCheck();
    TutorialZoneChangeCheck();
    m_selection.unboxed = &box->transform();
    m_selection.offset = {};
    item->Position(
        {.position = {in.world.x, in.world.y, -1}, .action = itemScript::positionAction::unplacable, .unboxed = true});
    // The box raises a flat copy of the item's art; a box without contents art gives no curve.
    itemScript::SpriteRef art, artBack;
    bool flipped = false, flippedBack = false;
    engine::Vector2 artOffset;
    item->GetRaiseArt(art, artBack, flipped, flippedBack, artOffset);
    m_selection.bezier = box->RaiseItemStart(art, artBack, flipped, flippedBack, artOffset,
                                             item->xWidth() * item->yWidth() * item->size());
    // RaiseStep reads four curve points by index, so a curve of another length is not used and the
    // item goes straight to held.
    if (m_selection.bezier.size() == 4) {
        m_selection.bezierLerp = 0;
        m_selection.bezierBox = box;
        m_selection.state = selectionState::raise;
        // The box shows a flat copy during the first half of the rise; RaiseStep turns the real
        // item on again when that copy ends.
        item->gameObject().SetActive(false);
        if (item->isOnHanger() || item->isOnBar()) {
            const float size = static_cast<float>(item->hangerSize());
            // The drop below the cursor grows with the hanger size and stops at size 5: size 3
            // gives -0.17, size 5 and above -0.51.
            m_selection.offset = {0, -0.17f * std::min(3.0f, size - 2.0f), 0};
            // Larger hanging items rise more slowly. Size 5 or less gives k = 1 and speed 3, about
            // a third of a second; size 9 or more gives k = 0 and speed 2, half a second.
            const float k = std::clamp((9.0f - size) / 4.0f, 0.0f, 1.0f);
            m_selection.bezierSpeed = 2.0f + k;
        } else {
            m_selection.bezierSpeed = 3;
        }
    } else {
        m_selection.state = selectionState::held;
    }
    // Start gives this same object the item total of all rooms, so each item taken counts once
    // towards it.
    if (timeOfDayScript* tod = m_todScript.get()) tod->IncreaseItem();
    HistoryRecord(ha::boxTake, boxIndex, -1);
}

// Use does the clearing; its returned type and the variant and pose it fills in are dropped. The
// selection is not touched, which is what lets TakeStep call this with an item in hand.
void gameScript::ClearBox(boxScript* box, const frameInput& in) {
    zoneScript* z = zone();
    const int32_t boxIndex = z ? z->GetBoxIndex(box) : -1;
    int32_t variant = 0, pose = 0;
    (void)box->Use(z, variant, pose);
    if (m_history.playbackMode == 0) Vibration(vibrationScript::moment::boxClear, in.rumblePan());
    CheckAllBoxes();
    HistoryRecord(ha::boxClear, boxIndex, -1);
    FileSaveAction(false);
}

// Puts a placed item into the selection. It leaves the grid in LiftItem, which runs at once except
// for an interactable item under touch: that one stays on its cells, marked by delayedLift,
// although the state already says held.
void gameScript::PickUp(itemScript* item, const frameInput& in) {
    AudioLiftEnd();
    m_touch.dragDistance = 0;
    // The finger that picks the item up must not also put it down when it leaves the screen.
    // ReadTouch holds back the release until a new touch, a long enough drag or the end of the
    // hold timer clears this flag.
    m_touch.ignoreRelease = true;
    m_selection.item = item;
    m_hover.lastPreview = {};
    OnItemPicked(item);
    selectCollisionSet(item->GetCompareItem());
    m_selection.state = selectionState::held;
    m_selection.variant = item->m_currentVariant;
    m_selection.offset = item->GetOffset({in.world.x, in.world.y, 0});
    TutorialTurnCheck();
    TutorialZoneChangeCheck();
    m_hover.result.searchNode = item->m_node;
    if (OnTouch()) {
        m_touch.node = item->m_node;
        if (item->CanInteract()) {
            DelayLiftItem();
            return;
        }
    }
    LiftItem();
}

// Takes the selected item off whatever carries it and gives the grid its space back. The carrier
// decides how: stack, hanger, hook or holder, shelf, or plain cells.
void gameScript::LiftItem() {
    itemScript* lifted = m_selection.item.get();
    zoneScript* z = zone();
    if (!lifted || !z) return;
    AudioPickup(lifted);
    // Kept before anything is detached, because the branches below still address the grid by the
    // node the item stood on.
    const int32_t node = lifted->m_node;
    HistoryRecord(ha::itemPickUp, z->GetItemIndex(lifted), node);
    using NS = itemScript::nodeStyle;
    if (lifted->Stacked()) {
        // The base and its dimensions are fetched before the item is detached, since the grid
        // update that follows covers the base's cells and not the lifted item's. Those cells stay
        // used, with the size the detach call returns.
        itemScript* base = lifted->StackParent();
        int32_t x = 1, y = 1;
        base->GetStackDimentions(x, y);
        const int32_t used = lifted->isOnCombine() ? stageLinks::Uncombine(*lifted) : lifted->Unstack();
        z->SetGrid({.start = base->m_node, .xSteps = x, .ySteps = y, .used = true, .usedSize = used});
    } else if (lifted->isOnHanger()) {
        z->SetGrid({.start = node, .used = true, .usedSize = lifted->Unhanger()});
    } else if (lifted->isOnHook() || lifted->isOnHolder()) {
        lifted->Unhook();
        z->SetGrid({.start = node});
    } else if (lifted->Shelved()) {
        lifted->Unshelf();
    } else if (node >= 0) {
        // The area given back must match how the item lies: wall items use their wall size, a bar
        // runs along y and a flipped bar along x, a rack takes a single node, and the rest use
        // their width in both directions. An item with no node skips this.
        const NS style = z->GetStyle(node);
        if (z->GetWall(node)) z->SetGrid({.start = node, .xSteps = lifted->m_xWall, .ySteps = lifted->m_yWall});
        else if (style == NS::bar)
            z->SetGrid({.start = node, .ySteps = lifted->m_barWidth});
        else if (style == NS::barFlipped)
            z->SetGrid({.start = node, .xSteps = lifted->m_barWidth});
        else if (style == NS::rack || style == NS::rackFlipped)
            z->SetGrid({.start = node});
        else
            z->SetGrid({.start = node, .xSteps = lifted->xWidth(), .ySteps = lifted->yWidth()});
    }
    lifted->RemoveItems(z);
    if (lifted->isStandable()) ShelfOffset(lifted);
    if (lifted->m_stackAllowed != itemScript::stackId::none)
        z->OffsetByStackID(static_cast<int32_t>(lifted->m_stackAllowed), true);
    CancelStar();
    lifted->ChangeCollision(false);
}

// The item is selected but still on the grid, with no history event yet. ReadTouch later settles
// it through LiftItem or CancelDelayLift.
void gameScript::DelayLiftItem() {
    m_selection.delayedLift = true;
    if (itemScript* item = m_selection.item.get()) item->SetTouchDisplay(true);
    CancelStar();
}

// Valid while the lift is still pending: nothing has left the grid, so dropping the selection is
// enough. After LiftItem the cells would already be given back.
void gameScript::CancelDelayLift() {
    m_selection.delayedLift = false;
    if (itemScript* item = m_selection.item.get()) item->SetTouchDisplay(false);
    m_selection.item = nullptr;
    selectCollisionSet(nullptr);
    m_selection.state = selectionState::none;
    // DelayLiftItem cancelled the star, so it is evaluated again now that the item stays put.
    if (m_state == gameState::play && m_phase == gamePhase::validate) EvaluateStar();
}

void gameScript::OnItemPicked(itemScript*) {
    // Starts the hold countdown that ReadTouch runs down; at zero a pending item is lifted without
    // a drag.
    if (OnTouch() && m_touch.tapLiftCancel) m_touch.tapLiftTimer = m_touch.tapLiftDuration;
}

// Moves the item along a cubic curve from the box to the cursor. The state goes from raise, where
// the box's flat copy moves, through chase, where the item itself moves, to held.
void gameScript::RaiseStep(const frameInput& in, float dt) {
    itemScript* item = m_selection.item.get();
    if (!item || m_selection.bezier.size() != 4) {
        m_selection.state = item ? selectionState::held : selectionState::none;
        return;
    }
    auto& b = m_selection.bezier;
    if (in.cursorLive) {
        const engine::Vector3 v = item->VisualOffset();
        // The end point follows the cursor each live frame, less the item's offsets, so the curve
        // ends where the item will be held.
        b[3] = {in.world.x - v.x - m_selection.offset.x, in.world.y - v.y - m_selection.offset.y};
        if (item->isOnHanger()) b[3].y += 0.15f;
    }
    // Keeps the third point at least 0.25 above the end and no lower than the second, so the item
    // comes down into the hand. With b[1].y = 2, an end at 1 gives 2 and an end at 3 gives 3.25.
    b[2].y = std::max(b[1].y, b[3].y + 0.25f);
    m_selection.bezierLerp += dt * m_selection.bezierSpeed;
    const float t = std::clamp(m_selection.bezierLerp, 0.0f, 1.0f);
    auto lerp = [t](engine::Vector2 a, engine::Vector2 c) {
        return engine::Vector2{a.x + (c.x - a.x) * t, a.y + (c.y - a.y) * t};
    };
    // Repeated blending of neighbouring points gives the curve point; halfway, the four points
    // weigh 1/8, 3/8, 3/8 and 1/8.
    const engine::Vector2 a = lerp(b[0], b[1]), m = lerp(b[1], b[2]), c = lerp(b[2], b[3]);
    const engine::Vector2 p = lerp(lerp(a, m), lerp(m, c));
    boxScript* box = m_selection.bezierBox.get();
    if (m_selection.state == selectionState::raise) {
        // The copy ends and the item appears at the same point p. A long frame that jumps past 1
        // still passes through here before the state becomes held, so the item is not left hidden.
        if (m_selection.bezierLerp > 0.5f) {
            if (box) box->RaiseItemEnd();
            item->gameObject().SetActive(true);
            m_selection.state = selectionState::chase;
            item->SimplePosition({p.x, p.y, -9});
        } else if (box) {
            box->RaiseItemMove(p);
        }
    } else {
        item->SimplePosition({p.x, p.y, -9});
    }
    if (box) box->RaiseItemContentsSlide(m_selection.bezierLerp);
    if (m_selection.bezierLerp >= 1) m_selection.state = selectionState::held;
}
