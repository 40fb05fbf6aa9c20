// The stage controller's frame pass: its gates, reading keyboard-and-mouse and gamepad input, the
// cursor sprite, the device change, the late-frame step, the selection collider and the bounce.
#include <cmath>

#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/event_system.h"
#include "input/inputHandler.h"
#include "input/uiCursor.h"
#include "stage/cameraOverlayScript.h"
#include "stage/gameScript.h"

namespace {
using Type = input_types::ControllerInputType;
using Action = InputAction;

bool OverInterface() {
    const engine::ui::EventSystem* es = engine::ui::EventSystem::current();
    return es && es->IsPointerOverGameObject();
}
}  // namespace

// ---- selection collider ---------------------------------------------------------------------------------

void gameScript::selectCollisionInit() {
    if (m_selectCurrentCollider) return;
    engine::Object* o = gameObject().world()->CreateObject("selectCollision");
    m_selectCurrentCollider = &o->transform();
    m_selectCurrentColliderCapsule = o->AddComponent<engine::CapsuleCollider2D>();
    m_selectCurrentColliderPoly = o->AddComponent<engine::PolygonCollider2D>();
    m_selectCurrentColliderCapsule->set_enabled(false);
    m_selectCurrentColliderPoly->set_enabled(false);
}

void gameScript::selectCollisionSet(itemScript* item) {
    engine::CapsuleCollider2D* capsule = m_selectCurrentColliderCapsule.get();
    engine::PolygonCollider2D* poly = m_selectCurrentColliderPoly.get();
    if (!capsule || !poly) return;
    capsule->set_enabled(false);
    poly->set_enabled(false);
    if (!item) return;
    if (auto* p = item->GetComponent<engine::PolygonCollider2D>()) {
        poly->set_points(p->points());
        poly->set_offset(p->offset());
        poly->set_enabled(true);
    } else if (auto* c = item->GetComponent<engine::CapsuleCollider2D>()) {
        capsule->set_size(c->size());
        capsule->set_direction(c->direction());
        capsule->set_offset(c->offset());
        capsule->set_enabled(true);
    }
}

// ---- input reading --------------------------------------------------------------------------------------

gameScript::frameInput gameScript::ReadInput() {
    frameInput in;
    const float dt = engine::Time::deltaTime;
    const bool kbm = inputHandler::CurrentControllerInputType() != Type::Gamepad;
    in.overInterface = OverInterface();
    in.pan = inputHandler::GetAxis2DRaw(Action::Gameplay_ScreenPanMove) * (dt * -60.0f * 0.25f);
    const float scale = m_pixelSize * m_zoom;
    // The wheel scrolls the view; it never zooms.
    if (kbm) in.pan = in.pan - engine::Input::mouseScrollDelta() / (2.0f * scale);
    if (inputHandler::IsDown(Action::Gameplay_ScreenPan)) {
        if (kbm) in.pan = in.pan + inputHandler::GetAxis2DRaw(Action::Gameplay_CursorMove) / scale;
        else in.pan = in.pan + inputHandler::CursorDelta / (100.0f * scale);
    }
    in.cursor = inputHandler::CursorPosition;
    in.liftPress = inputHandler::IsPressed(Action::Gameplay_LiftAndPlace, false);
    in.turnPress = inputHandler::IsPressed(Action::Gameplay_TurnAndInteract, false);
    in.cursorState = static_cast<int32_t>(in.overInterface ? uiCursor::cursorState::valid : uiCursor::cursorState::none);
    in.cursorLive = true;
    m_inputUI = false;
    return in;
}

// ---- the pass -------------------------------------------------------------------------------------------

void gameScript::Update() {
    // 1. LATER: the place-anywhere advert button beside an invalid held item.
    const bool overlay = m_validationOverlay && m_validationOverlay->enabled();
    if ((!overlay || !m_selectCurrentItem) && QieHuanMoShi) QieHuanMoShi->SetActive(false);
    // 2. LATER: the replay step runs here and nothing else does.
    if (m_playbackMode != 0) return;
    // 3. LATER: the photo-mode button's appear effect and the sticker queue.
    const float dt = engine::Time::deltaTime;
    const Type device = inputHandler::CurrentControllerInputType();
    if (m_gameActive) {
        m_playtime += dt;
        AudioLiftStep(dt);
        // LATER: the zone hint countdown.
        itemScript::s_touchMode = device == Type::Touch;
        frameInput in;
        if (device == Type::Touch) {
            // LATER: touch reading; until then a touch moves nothing in the room.
            in.cursor = inputHandler::CursorPosition;
            in.cursorLive = false;
            m_inputUI = false;
        } else {
            in = ReadInput();
        }
        // LATER: a moved axis tells the game-state service of a player action.
        if (m_dateNodeActive) {
            // LATER: the stage intro's step.
        } else if (m_zoneChange) {
            // LATER: the room change's step.
        } else {
            PlayStep(in);
        }
        if (uiCursor* cursor = m_cursor.get()) {
            cursor->SetCursorPosition(in.cursor.x, in.cursor.y);
            const auto state = static_cast<uiCursor::cursorState>(in.cursorState);
            cursor->SetCursorState(state);
            if (state == uiCursor::cursorState::use && in.liftPress) cursor->Click();
        }
        // LATER: the turn-tutorial art follows the cursor and fades.
        if (m_showValidGrid && m_selectCurrentItem.get() != m_showValidGridItem.get()) {
            if (zoneScript* z = zone()) z->ShowGridValid(m_selectCurrentItem.get());
            m_showValidGridItem = m_selectCurrentItem;
        }
        EndModeStep(dt);
        BounceStep(dt);
    } else if (device != Type::Gamepad) {
        if (uiCursor* cursor = m_cursor.get()) {
            cursor->SetCursorPosition(inputHandler::CursorPosition.x, inputHandler::CursorPosition.y);
            cursor->SetCursorState(OverInterface() ? uiCursor::cursorState::valid : uiCursor::cursorState::none);
        }
    }
    // LATER: the validation effect of the validate phase.
    m_editorOverGUI = false;
}

void gameScript::PlayStep(frameInput& in) {
    // LATER: pinch, zoom easing and panning; the turn press.
    if (engine::Camera* cam = engine::Camera::main()) {
        const engine::Vector3 w = cam->ScreenToWorldPoint({in.cursor.x, in.cursor.y, 0});
        in.world = {w.x, w.y};
    }
    in.aim = {in.world.x - m_offset.x, in.world.y - m_offset.y};
    int32_t settled = -1;
    const auto flying = [this] {
        return m_selectCurrentState == selectionState::raise || m_selectCurrentState == selectionState::chase;
    };
    if (flying()) {
        m_hover = hoverResult{};
        RaiseStep(in, engine::Time::deltaTime);
    }
    // A flight that ends this frame hands over to the hover test at once.
    if (!flying() && in.cursorLive) {
        m_hover = HoverTest(in);
        settled = m_hover.searchNode;
        // LATER: using fixtures.
        if (!TakeStep(in) && m_selectCurrentState == selectionState::held) HeldStep(in);
        if (m_hover.searchNode >= 0) settled = m_hover.searchNode;
    } else {
        m_hover = hoverResult{};
    }
    if (!m_inputIgnoreRestOfTouch) m_lastNode = settled;
}

void gameScript::LateUpdate() {
    if (!m_tutorialTurnFade) return;
    engine::Color c = m_tutorialTurn == tutorialState::complete ? engine::Color{1, 0.75f, 0.75f, 1}
                                                                 : engine::Color{0.5f, 0.5f, 0.5f, 1};
    c.a = std::clamp(m_tutorialTurnLerp, 0.0f, 1.0f);
    if (engine::Object* art = m_tutorialTurnArt.get())
        for (auto* sr : art->GetComponentsInChildren<engine::SpriteRenderer>(true)) sr->set_color(c);
    m_tutorialTurnFade = false;
}

// ---- cursor and device ----------------------------------------------------------------------------------

void gameScript::RefreshCursorState(bool attemptForceCenter) {
    if (m_playbackMode != 0) return;
    uiCursor* cursor = m_cursor.get();
    if (cursor)
        cursor->set_Behaviour(m_gameActive || m_dateNodeActive ? uiCursor::CursorBehaviour::Custom
                                                               : uiCursor::CursorBehaviour::Default);
    switch (inputHandler::CurrentControllerInputType()) {
        case Type::Touch:
            if (cursor) cursor->ShowCursor(false);
            if (m_tutorialTurnArt) m_tutorialTurnArt->SetActive(false);
            break;
        case Type::Gamepad:
            if (attemptForceCenter)
                if (inputHandler* h = inputHandler::Instance()) h->CenterCursor();
            if (cursor) cursor->ShowCursor(m_gameActive && !m_dateNodeActive);
            // LATER: a pending delayed lift is carried out here.
            m_selectCurrentDelayedLift = false;
            m_inputTouchNode = -1;
            m_inputIgnoreRelease = false;
            if (m_touchControls) m_touchControls->SetActive(false);
            break;
        default:
            if (cursor) cursor->ShowCursor(true);
            break;
    }
    if (cursor) cursor->set_IsConfined(m_gameActive);
}

void gameScript::OnControllerInputTypeChanged() {
    if (!inputHandler::Instance()) return;
    // LATER: the turn tutorial is configured again for the new device.
    RefreshCursorState(false);
    // LATER: on keyboard and mouse the zone buttons re-apply their layout.
    itemScript* held = m_selectCurrentState == selectionState::held ? m_selectCurrentItem.get() : nullptr;
    if (!held) return;
    const Type device = inputHandler::CurrentControllerInputType();
    if (device == Type::Touch) {
        if (engine::Camera* cam = engine::Camera::main()) {
            const engine::Vector3 p = held->transform().position() + held->VisualOffset() + m_offset;
            const engine::Vector3 s = cam->WorldToScreenPoint(p);
            m_inputTouchPosition = {s.x, s.y};
        }
    } else if (device == Type::Gamepad) {
        // The gamepad cursor carries on where the finger left the item.
        inputHandler::CursorPosition = m_inputTouchPosition;
    }
}

// ---- bounce ---------------------------------------------------------------------------------------------

void gameScript::BounceStep(float dt) {
    for (size_t i = 0; i < m_itemBounce.size(); ++i) {
        itemScript* item = m_itemBounce[i].get();
        // An item destroyed while bouncing leaves its entry behind: drop it.
        if (!item) {
            m_itemBounce.erase(m_itemBounce.begin() + static_cast<std::ptrdiff_t>(i--));
            continue;
        }
        float v = item->m_bounceValue;
        v = v > 0 ? std::max(0.0f, v - 8.0f * dt) : std::min(0.0f, v + 8.0f * dt);
        item->m_bounceValue = v;
        item->Bounce(static_cast<int32_t>(std::nearbyint(v * 2.0f)));
        if (v == 0) m_itemBounce.erase(m_itemBounce.begin() + static_cast<std::ptrdiff_t>(i--));
    }
}
