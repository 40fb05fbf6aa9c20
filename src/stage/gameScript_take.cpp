// Taking items out of boxes, clearing empty boxes, picking placed items up, and the end of unpacking.
#include <algorithm>

#include "engine/core/core.h"
#include "engine/platform/screen.h"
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
float Pan(const gameScript::frameInput& in) {
    const float w = static_cast<float>(engine::Screen::width());
    return w > 0 ? in.cursor.x / w : 0.5f;
}
boxScript* BoxOf(engine::Transform* t) { return t ? t->gameObject().GetComponent<boxScript>() : nullptr; }
}  // namespace

bool gameScript::TakeStep(const frameInput& in) {
    if (!in.liftPress) return false;
    const bool empty = !m_selectCurrentItem;
    if (m_hover.type == sel::boxEmpty) {
        // An empty box clears away with or without an item in hand; the held item stays.
        if (boxScript* box = BoxOf(m_hover.target)) ClearBox(box, in);
        return true;
    }
    if (!empty) return false;
    if (m_hover.type == sel::box && (m_state == gameState::play || m_state == gameState::arrange)) {
        if (boxScript* box = BoxOf(m_hover.target)) TakeFromBox(box, in);
        return true;
    }
    if (m_hover.type == sel::item && m_hover.item) {
        PickUp(m_hover.item, in);
        return true;
    }
    return false;
}

void gameScript::TakeFromBox(boxScript* box, const frameInput& in) {
    zoneScript* z = zone();
    int32_t variant = 0, pose = 0;
    const int32_t t = box->Use(z, variant, pose);
    const int32_t boxIndex = z ? z->GetBoxIndex(box) : -1;
    if (t == -2) {
        HistoryRecord(ha::boxOpen, boxIndex, -1);
        FileSaveAction(false);
        if (m_playbackMode == 0) Vibration(vibrationScript::moment::boxOpen, Pan(in));
        return;
    }
    if (t < 0) return;  // refused, or an empty box folding away
    if (static_cast<size_t>(t) >= m_itemTypes.size() || !m_itemTypes[static_cast<size_t>(t)]) {
        engine::Log::Warning("TakeFromBox : the box names item type " + std::to_string(t) + ", which the stage lacks",
                             this);
        return;
    }
    itemScript* tpl = m_itemTypes[static_cast<size_t>(t)].get();
    engine::Object* o = engine::Instantiate(&tpl->gameObject());
    itemScript* item = o->GetComponent<itemScript>();
    m_selectCurrentItem = item;
    m_lastPreview = {};
    OnItemPicked(item);
    if (item->isStandable()) ShelfOffset(item);
    if (item->m_stackAllowed != itemScript::stackId::none && z)
        z->OffsetByStackID(static_cast<int32_t>(item->m_stackAllowed), true);
    item->SetVariant(variant);
    item->SetState(pose);
    m_selectCurrentVariant = variant;
    selectCollisionSet(item);
    // LATER: the turn and room-change tutorial checks.
    m_unboxed = &box->transform();
    m_offset = {};
    item->Position({in.world.x, in.world.y, -1}, itemScript::positionAction::unplacable, true, nullptr, -1, 0, 0,
                   nullptr, itemScript::nodeStyle{}, 0);
    // The box raises a flat copy of the item's art; a box without contents art gives no curve.
    itemScript::SpriteRef art, artBack;
    bool flipped = false, flippedBack = false;
    engine::Vector2 artOffset;
    item->GetRaiseArt(art, artBack, flipped, flippedBack, artOffset);
    m_selectCurrentBezier = box->RaiseItemStart(art, artBack, flipped, flippedBack, artOffset,
                                                item->xWidth() * item->yWidth() * item->size());
    if (m_selectCurrentBezier.size() == 4) {
        m_selectCurrentBezierLerp = 0;
        m_selectCurrentBezierBox = box;
        m_selectCurrentState = selectionState::raise;
        item->gameObject().SetActive(false);
        if (item->isOnHanger() || item->isOnBar()) {
            const float size = static_cast<float>(item->hangerSize());
            m_offset = {0, -0.17f * std::min(3.0f, size - 2.0f), 0};
            const float k = std::clamp((9.0f - size) / 4.0f, 0.0f, 1.0f);
            m_selectCurrentBezierSpeed = 2.0f + k;
        } else {
            m_selectCurrentBezierSpeed = 3;
        }
    } else {
        m_selectCurrentState = selectionState::held;
    }
    if (timeOfDayScript* tod = m_todScript.get()) tod->IncreaseItem();
    HistoryRecord(ha::boxTake, boxIndex, -1);
}

void gameScript::ClearBox(boxScript* box, const frameInput& in) {
    zoneScript* z = zone();
    const int32_t boxIndex = z ? z->GetBoxIndex(box) : -1;
    int32_t variant = 0, pose = 0;
    (void)box->Use(z, variant, pose);
    if (m_playbackMode == 0) Vibration(vibrationScript::moment::boxClear, Pan(in));
    CheckAllBoxes();
    HistoryRecord(ha::boxClear, boxIndex, -1);
    FileSaveAction(false);
}

void gameScript::PickUp(itemScript* X, const frameInput& in) {
    AudioLiftEnd();
    m_inputDragDistance = 0;
    m_inputIgnoreRelease = true;
    m_selectCurrentItem = X;
    m_lastPreview = {};
    OnItemPicked(X);
    selectCollisionSet(X->GetCompareItem());
    m_selectCurrentState = selectionState::held;
    m_selectCurrentVariant = X->m_currentVariant;
    m_offset = X->GetOffset({in.world.x, in.world.y, 0});
    // LATER: the turn and room-change tutorial checks in play.
    m_hover.searchNode = X->m_node;
    if (OnTouch()) {
        m_inputTouchNode = X->m_node;
        if (X->CanInteract()) {
            DelayLiftItem();
            return;
        }
    }
    LiftItem();
}

void gameScript::LiftItem() {
    itemScript* P = m_selectCurrentItem.get();
    zoneScript* z = zone();
    if (!P || !z) return;
    AudioPickup(P);
    const int32_t node = P->m_node;
    HistoryRecord(ha::itemPickUp, z->GetItemIndex(P), node);
    using NS = itemScript::nodeStyle;
    if (P->Stacked()) {
        itemScript* base = P->StackParent();
        int32_t x = 1, y = 1;
        base->GetStackDimentions(x, y);
        const int32_t used = P->isOnCombine() ? stageLinks::Uncombine(*P) : P->Unstack();
        z->SetGrid(base->m_node, x, y, true, used);
    } else if (P->isOnHanger()) {
        z->SetGrid(node, 1, 1, true, P->Unhanger());
    } else if (P->isOnHook() || P->isOnHolder()) {
        P->Unhook();
        z->SetGrid(node, 1, 1, false, 0);
    } else if (P->Shelved()) {
        P->Unshelf();
    } else if (node >= 0) {
        const NS style = z->GetStyle(node);
        if (z->GetWall(node)) z->SetGrid(node, P->m_xWall, P->m_yWall, false, 0);
        else if (style == NS::bar) z->SetGrid(node, 1, P->m_barWidth, false, 0);
        else if (style == NS::barFlipped) z->SetGrid(node, P->m_barWidth, 1, false, 0);
        else if (style == NS::rack || style == NS::rackFlipped) z->SetGrid(node, 1, 1, false, 0);
        else z->SetGrid(node, P->xWidth(), P->yWidth(), false, 0);
    }
    P->RemoveItems(z);
    if (P->isStandable()) ShelfOffset(P);
    if (P->m_stackAllowed != itemScript::stackId::none) z->OffsetByStackID(static_cast<int32_t>(P->m_stackAllowed), true);
    CancelStar();
    P->ChangeCollision(false);
}

void gameScript::DelayLiftItem() {
    m_selectCurrentDelayedLift = true;
    // LATER: the item shows its touch selection.
    CancelStar();
}

void gameScript::CancelDelayLift() {
    m_selectCurrentDelayedLift = false;
    // LATER: the item's touch selection turns off.
    m_selectCurrentItem = nullptr;
    selectCollisionSet(nullptr);
    m_selectCurrentState = selectionState::none;
    if (m_state == gameState::play && m_phase == gamePhase::validate) EvaluateStar();
}

void gameScript::OnItemPicked(itemScript*) {
    if (OnTouch() && m_itemTapLiftCancel) m_itemTapLiftTimer = m_itemTapLiftDuration;
}

void gameScript::RaiseStep(const frameInput& in, float dt) {
    itemScript* item = m_selectCurrentItem.get();
    if (!item || m_selectCurrentBezier.size() != 4) {
        m_selectCurrentState = item ? selectionState::held : selectionState::none;
        return;
    }
    auto& b = m_selectCurrentBezier;
    if (in.cursorLive) {
        const engine::Vector3 v = item->VisualOffset();
        b[3] = {in.world.x - v.x - m_offset.x, in.world.y - v.y - m_offset.y};
        if (item->isOnHanger()) b[3].y += 0.15f;
    }
    b[2].y = std::max(b[1].y, b[3].y + 0.25f);
    m_selectCurrentBezierLerp += dt * m_selectCurrentBezierSpeed;
    const float t = std::clamp(m_selectCurrentBezierLerp, 0.0f, 1.0f);
    auto lerp = [t](engine::Vector2 a, engine::Vector2 c) { return engine::Vector2{a.x + (c.x - a.x) * t, a.y + (c.y - a.y) * t}; };
    const engine::Vector2 a = lerp(b[0], b[1]), m = lerp(b[1], b[2]), c = lerp(b[2], b[3]);
    const engine::Vector2 p = lerp(lerp(a, m), lerp(m, c));
    boxScript* box = m_selectCurrentBezierBox.get();
    if (m_selectCurrentState == selectionState::raise) {
        if (m_selectCurrentBezierLerp > 0.5f) {
            if (box) box->RaiseItemEnd();
            item->gameObject().SetActive(true);
            m_selectCurrentState = selectionState::chase;
            item->SimplePosition({p.x, p.y, -9});
        } else if (box) {
            box->RaiseItemMove(p);
        }
    } else {
        item->SimplePosition({p.x, p.y, -9});
    }
    if (box) box->RaiseItemContentsSlide(m_selectCurrentBezierLerp);
    if (m_selectCurrentBezierLerp >= 1) m_selectCurrentState = selectionState::held;
}

// ---- end of unpacking ---------------------------------------------------------------------------------

void gameScript::CheckAllBoxes() {
    for (const auto& z : m_zones)
        if (z && z->BoxesRemain()) return;  // LATER: the 2 s hint when only the current room is clear
    EndModeStart();
}

void gameScript::EndModeStart() {
    m_endModeActive = true;
    m_endModeTimer = 1.25f;
}

void gameScript::EndModeStep(float dt) {
    if (!m_endModeActive) return;
    m_endModeTimer -= dt;
    if (m_endModeTimer > 0) return;
    m_endModeActive = false;
    SetPhase(gamePhase::validate);
}

void gameScript::SetPhase(gamePhase phase) {
    if (phase == m_phase) return;
    m_phase = phase;
    if (phase == gamePhase::validate) {
        // The authoring states only show what is misplaced; play offers an ending when one is due.
        if (m_state != gameState::play) SetValidation(validationEffect::show);
        else EvaluateStar();
        engine::Log::Info("validate : end mode " + std::string(engine::EnumName(m_endMode)), this);
    } else {
        m_endMode = gameEndMode::unfinished;
        // LATER: the completion star hides here.
        SetValidation(validationEffect::none);
        ConfigureZoneButtons(false);
        m_endModeActive = false;
    }
}

bool gameScript::EvaluatePlants() const {
    for (const auto& z : m_zones)
        if (z && !z->IsAllPlantsValid()) return false;
    return true;
}

void gameScript::EvaluateStar() {
    if (!m_selectCurrentItem) {
        bool allValid = true, noneValid = true;
        for (const auto& z : m_zones) {
            if (!z) continue;
            allValid = allValid && z->isZoneValid();
            noneValid = noneValid && z->isZoneInvalid();
        }
        if (allValid || m_itemsValidAnywhere) {
            if (m_completeLoadWindow) m_completeTriggered = true;
            m_endMode = gameEndMode::allItemsValid;
            // LATER: the star shows (Active(1)) and the stage's "endnum" preference is set.
        } else if (m_darkStarValid && noneValid) {
            if (m_completeLoadWindow) m_completeTriggered = true;
            m_endMode = gameEndMode::noItemsValid;
            // LATER: the dark star shows (Active(2)).
        }
    } else if (m_endMode != gameEndMode::unfinished) {
        m_endMode = gameEndMode::unfinished;
        // LATER: the star hides.
    }
    SetValidation(m_endMode == gameEndMode::unfinished ? validationEffect::appear : validationEffect::none);
    if (m_zones.size() > 1) ConfigureZoneButtons(m_endMode == gameEndMode::unfinished);
}

void gameScript::CancelStar() {
    if (m_endMode == gameEndMode::unfinished) return;
    m_endMode = gameEndMode::unfinished;
    // LATER: the star hides with its cancel effect and sound.
    SetValidation(validationEffect::show);
    if (m_zones.size() > 1) ConfigureZoneButtons(true);
}

void gameScript::SetValidation(validationEffect effect) {
    if (m_itemsValidAnywhere || m_endMode != gameEndMode::unfinished) effect = validationEffect::none;
    if (effect == m_validation) return;
    if (effect == validationEffect::appear && m_validation == validationEffect::show) return;
    if (effect == validationEffect::show && m_validation == validationEffect::zoneChange) return;
    m_validation = effect;
    m_validationValue = 0;
    const bool on = effect != validationEffect::none;
    if (cameraOverlayScript* overlay = m_validationOverlay.get()) overlay->set_enabled(on);
    if (engine::Object* warning = Warning_Image.get()) warning->SetActive(on);
    if (effect == validationEffect::appear) {
        if (m_playbackMode == 0) Vibration(vibrationScript::moment::validationActivate, 0.5f);
        m_validationPhase = 0;
    } else {
        engine::Shader::SetGlobalFloat("_OutlineSize", 0.01f);
    }
}

void gameScript::ConfigureZoneButtons(bool active) {
    if (m_zones.size() < 2) return;
    (void)active;  // LATER: the room-change buttons' invalid marks and box pulses.
}
