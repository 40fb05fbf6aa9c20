// Turning the held item, letting a placed item interact, and using the room's fixtures: doors,
// drawers and whatever answers "Use". Each change a replay must repeat goes into the history.
#include "engine/core/bindings.h"
#include "engine/core/core.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "input/inputHandler.h"
#include "props/doorFoldingScript.h"
#include "props/doorScript.h"
#include "props/doorSlidingProxyScript.h"
#include "props/doorSlidingScript.h"
#include "props/drawerScript.h"
#include "stage/gameScript.h"
#include "state/gameStateScript.h"

namespace {
using Type = input_types::ControllerInputType;
using sel = gameScript::selectionType;

bool OnTouch() { return inputHandler::CurrentControllerInputType() == Type::Touch; }

template <class T> T* On(engine::Transform* t) { return t ? t->gameObject().GetComponent<T>() : nullptr; }
}  // namespace

void gameScript::bindings(engine::Bindings& b) {
    b.method("SetitemValidNow", &gameScript::SetitemValidNow);
    b.method("QiYongGuangGao", &gameScript::QiYongGuangGao);
    b.method("CancelNow", &gameScript::CancelNow);
    b.method("SetitemValidGuanggao", &gameScript::SetitemValidGuanggao);
    b.method("Rotate", &gameScript::Rotate);
    b.method("Interact", &gameScript::Interact);
    // The HUD's room and zoom buttons.
    b.method("ChangeZone", static_cast<void (gameScript::*)(int)>(&gameScript::ChangeZone));
    b.method("ZoomIn", &gameScript::ZoomIn);
    b.method("ZoomOut", &gameScript::ZoomOut);
    // The star's click ends the stage.
    b.method("Complete", &gameScript::Complete);
}

// ---- the touch buttons ------------------------------------------------------------------------------

void gameScript::Rotate() {
    if (!m_selection.item) return;
    if (m_selection.delayedLift) {
        LiftItem();
        m_selection.delayedLift = false;
        PositionTouchControls();
    }
    m_touch.rotate = true;
    m_touch.interfacePress = true;
}

void gameScript::Interact() {
    itemScript* item = m_selection.item.get();
    if (!item || !m_selection.delayedLift) return;
    zoneScript* z = zone();
    const int32_t n = item->InteractFull();
    const int32_t index = z ? z->GetItemIndex(item) : -1;
    for (int32_t i = 0; i < n; ++i) HistoryRecord(ha::itemInteract, index, -1);
    // The item stays where it is; only with the hand empty again is there a stage to save.
    CancelDelayLift();
    if (n > 0) SaveAfterUse();
    HideTouchControls();
    m_touch.interfacePress = true;
}

bool gameScript::ItemTap(itemScript* item, float x, float y) {
    engine::Camera* cam = engine::Camera::main();
    engine::Collider2D* col = item ? item->GetComponent<engine::Collider2D>() : nullptr;
    if (!cam || !col) return false;
    const engine::Vector3 w = cam->ScreenToWorldPoint({x, y, 0});
    const bool was = col->enabled();
    col->set_enabled(true);
    const bool inside = col->OverlapPoint({w.x, w.y});
    col->set_enabled(was);
    return inside;
}

void gameScript::SaveAfterUse() {
    ++m_use.saves;
    m_use.savedHolding = m_selection.item.get() != nullptr;
    FileSaveAction(false);
}

void gameScript::ReadTouchTurn(frameInput& in) {
    if (!m_touch.rotate) return;
    m_touch.rotate = false;
    if (itemScript* item = m_selection.item.get()) {
        const engine::Vector3 p = item->transform().position();
        if (engine::Camera* cam = engine::Camera::main()) {
            const engine::Vector3 s = cam->WorldToScreenPoint(p);
            m_touch.position = {s.x, s.y};
        }
        m_selection.offset = item->GetOffset(p);
    }
    in.turnPress = true;
}

// ---- the play step's parts --------------------------------------------------------------------------

bool gameScript::TurnStep(frameInput& in) {
    if (!in.turnPress || (m_state != gameState::play && m_state != gameState::arrange)) return false;
    if (m_selection.state != selectionState::held && m_selection.state != selectionState::chase) return false;
    itemScript* item = m_selection.item.get();
    if (!item) return false;
    // 1.
    const bool wasNonFlat = item->isNonFlatState();
    if (!item->AdvanceState(1)) return false;
    // 2.
    selectCollisionSet(item->GetCompareItem());
    if (wasNonFlat) m_selection.offset = {};
    if (OnTouch()) {
        // 3. The hover of this frame runs where the finger last was.
        HistoryRecord(ha::itemRotate, 1, -1);
        in.cursor = m_touch.position;
        in.cursorLive = true;
        in.overInterface = false;
        if (engine::Camera* cam = engine::Camera::main()) {
            const engine::Vector3 w = cam->ScreenToWorldPoint({in.cursor.x, in.cursor.y, 0});
            in.world = {w.x, w.y};
        }
    } else {
        // 4.
        TutorialTurnComplete();
        HistoryRecord(ha::itemRotate, 1, -1);
    }
    // 5.
    in.turned = true;
    return true;
}

bool gameScript::InteractStep(const frameInput& in) {
    if (m_selection.item || in.liftPress || m_hover.result.type != sel::item) return false;
    itemScript* item = m_hover.result.item;
    // The turn press is asked again past the handled flag: an interface press does not hide it.
    if (!item || !(in.turnPress || inputHandler::IsPressed(InputAction::Gameplay_TurnAndInteract, true))) return false;
    if (!item->Interact(false)) return false;
    zoneScript* z = zone();
    HistoryRecord(ha::itemInteract, z ? z->GetItemIndex(item) : -1, -1);
    SaveAfterUse();
    return true;
}

bool gameScript::UseStep(const frameInput& in) {
    const sel type = m_hover.result.type;
    if (type < sel::usableDrawer || type > sel::usableGeneric) return false;
    const bool held = m_selection.item.get() != nullptr;
    const bool press = in.liftPress || (OnTouch() && held && in.tap);
    const bool genericTurn = !held && in.turnPress && type == sel::usableGeneric;
    if (!press && !genericTurn) return false;
    UseFixture(m_hover.result);
    if (OnTouch() && held) {
        // The rest of this touch belongs to the fixture, and a door may have closed over the node
        // the held item was shown on.
        m_touch.ignoreRestOfTouch = true;
        PositionTouchControls();
        zoneScript* z = zone();
        itemScript* item = m_selection.item.get();
        if (z && item && m_hover.lastNode >= 0 && !z->GetGridActive(m_hover.lastNode)) {
            const engine::Vector3 at = item->transform().position() + item->VisualOffset();
            item->Position({.position = at, .action = itemScript::positionAction::unplacable});
            m_touch.node = -1;
        }
    }
    return true;
}

void gameScript::UseFixture(const hoverResult& hover) {
    engine::Transform* t = hover.target;
    std::vector<int32_t> list;
    int32_t moved = -1;
    switch (hover.type) {
        case sel::usableDrawer:
            if (drawerScript* drawer = On<drawerScript>(t)) drawer->Use(list);
            break;
        case sel::usableDoorHinge:
            if (doorScript* door = On<doorScript>(t)) door->Use(list);
            break;
        case sel::usableDoorSlide:
            if (doorSlidingScript* door = On<doorSlidingScript>(t)) moved = door->Use();
            else if (doorSlidingProxyScript* panel = On<doorSlidingProxyScript>(t))
                moved = panel->Use();
            break;
        case sel::usableDoorFold:
            if (doorFoldingScript* door = On<doorFoldingScript>(t)) moved = door->Use();
            break;
        case sel::usableGeneric:
            // Lamps and other interactive objects record their own history.
            if (t) t->gameObject().SendMessage("Use");
            return;
        default: return;
    }
    if (moved >= 0) list.push_back(moved);
    // The fixtures' states reach the save at the next save point.
    for (int32_t index : list) HistoryRecord(ha::stageUse, index, -1);
}
