// The stage controller's frame pass: its gates, reading keyboard-and-mouse and gamepad input, the
// cursor sprite, the device change, the late-frame step, the selection collider and the bounce.
#include <cmath>

#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/platform/input.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/event_system.h"
#include "input/inputHandler.h"
#include "input/uiCursor.h"
#include "stage/cameraOverlayScript.h"
#include "stage/gameScript.h"
#include "stage/uiZoneChangeButtons.h"
#include "state/gameStateScript.h"

namespace {
using Type = input_types::ControllerInputType;
using Action = InputAction;

bool OverInterface() {
    const engine::ui::EventSystem* es = engine::ui::EventSystem::current();
    return es && es->IsPointerOverGameObject();
}

// The input handler's cursor, in screen pixels: the one place the stage reads it.
engine::Vector2 HandlerCursor() { return inputHandler::Frame().cursor; }
}  // namespace

// ---- selection collider ---------------------------------------------------------------------------------

void gameScript::selectCollisionInit() {
    // A second call keeps the existing object, so there is one selection collider per stage
    // controller.
    if (m_selection.collider) return;
    engine::Object* o = gameObject().world()->CreateObject("selectCollision");
    m_selection.collider = &o->transform();
    m_selection.colliderCapsule = o->AddComponent<engine::CapsuleCollider2D>();
    m_selection.colliderPoly = o->AddComponent<engine::PolygonCollider2D>();
    // Both shapes start disabled and wait for selectCollisionSet to choose one.
    m_selection.colliderCapsule->set_enabled(false);
    m_selection.colliderPoly->set_enabled(false);
}

void gameScript::selectCollisionSet(itemScript* item) {
    engine::CapsuleCollider2D* capsule = m_selection.colliderCapsule.get();
    engine::PolygonCollider2D* poly = m_selection.colliderPoly.get();
    if (!capsule || !poly) return;
    // Switching both off first means that at most one shape is enabled afterwards, and none for a
    // null item or one with neither collider.
    capsule->set_enabled(false);
    poly->set_enabled(false);
    if (!item) return;
    // A polygon is preferred when the item has both kinds. The shape is copied, so later changes
    // to the item's collider need another call.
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

float gameScript::frameInput::rumblePan() const {
    const float w = static_cast<float>(engine::Screen::width());
    // Runs from 0 at the left edge to 1 at the right; a screen without width gives the middle.
    return w > 0 ? cursor.x / w : 0.5f;
}

gameScript::frameInput gameScript::ReadInput() {
    frameInput in;
    const float dt = engine::Time::deltaTime;
    const inputHandler::frameValues& frame = inputHandler::Frame();
    // Every device but the gamepad counts as keyboard and mouse here.
    const bool kbm = frame.device != Type::Gamepad;
    in.overInterface = OverInterface();
    in.panMove = inputHandler::GetAxis2DRaw(Action::Gameplay_ScreenPanMove);
    // Negative because CameraStep subtracts the pan: pushing right must move the view right. At
    // full deflection this comes to 15 units per second.
    in.pan = in.panMove * (dt * -60.0f * 0.25f);
    // Dividing by this keeps a drag equally long on screen at any zoom: with pixelSize 2 and zoom
    // 2, a cursor movement of 8 pans 2 units.
    const float scale = m_camera.pixelSize * m_camera.zoom;
    // The wheel scrolls the view; it never zooms.
    if (kbm) in.pan = in.pan - engine::Input::mouseScrollDelta() / (2.0f * scale);
    if (inputHandler::IsDown(Action::Gameplay_ScreenPan)) {
        if (kbm) in.pan = in.pan + inputHandler::GetAxis2DRaw(Action::Gameplay_CursorMove) / scale;
        else
            in.pan = in.pan + frame.delta / (100.0f * scale);
    }
    in.cursor = HandlerCursor();
    in.liftPress = inputHandler::IsPressed(Action::Gameplay_LiftAndPlace, false);
    in.turnPress = inputHandler::IsPressed(Action::Gameplay_TurnAndInteract, false);
    in.focus = inputHandler::IsDown(Action::Gameplay_Focus);
    // This is the starting state; the cursor sprite is given whatever the field holds after the
    // frame's steps have run.
    in.cursorState = static_cast<int32_t>(in.overInterface ? uiCursor::cursorState::valid
                                                           : uiCursor::cursorState::none);
    in.cursorLive = true;
    m_touch.interfacePress = false;
    return in;
}

// ---- the pass -------------------------------------------------------------------------------------------

void gameScript::Update() {
    // 1.
    AdvertButtonStep();
    // 2. A replay runs its steps and nothing else: GIF export repeats uncaptured steps in one frame.
    if (m_history.playbackMode != 0) {
        // Runs at least one step, then more for as long as the step asks for a repeat. The return
        // below keeps all live input away from a replay.
        do {
            PlaybackUpdate();
        } while (m_history.playbackRepeat);
        return;
    }
    // 3.
    const float dt = engine::Time::deltaTime;
    // These two run even while the game is not active.
    PhotoModeAppearStep(dt);
    StickerQueueStep(dt);
    const Type device = inputHandler::CurrentControllerInputType();
    if (m_gameActive) {
        m_playtime += dt;
        AudioLiftStep(dt);
        ZoneHintStep(dt);
        itemScript::s_touchMode = device == Type::Touch;
        frameInput in;
        if (device == Type::Touch) {
            ReadTouch(in, dt);
        } else {
            in = ReadInput();
        }
        if (inputHandler::HasAnyAxisMoved()) gameStateScript::GameAction();
        // One branch runs per frame, in order of priority: a date note blocks everything else, and
        // a room change blocks packing and play.
        if (m_dateNodeActive) {
            DateNodeStep(dt);
        } else if (m_roomChange.active) {
            ChangeZoneStep(in, dt);
        } else if (m_state == gameState::pack) {
            PackStep(in);
        } else {
            PlayStep(in);
            HudKeysStep();
        }
        // Comes after the steps, so the sprite shows the position and state they settled on in
        // this same frame.
        if (uiCursor* cursor = m_cursor.get()) {
            cursor->SetCursorPosition(in.cursor.x, in.cursor.y);
            const auto state = static_cast<uiCursor::cursorState>(in.cursorState);
            cursor->SetCursorState(state);
            if (state == uiCursor::cursorState::use && in.liftPress) cursor->Click();
        }
        TurnTutorialStep(in.cursor, dt);
        // The grid is redrawn only when the selected item changes, including a change to none,
        // rather than each frame.
        if (m_showValidGrid && m_selection.item.get() != m_showValidGridItem.get()) {
            if (zoneScript* z = zone()) z->ShowGridValid(m_selection.item.get());
            m_showValidGridItem = m_selection.item;
        }
        EndModeStep(dt);
        BounceStep(dt);
    } else if (device != Type::Gamepad) {
        // With the game inactive the sprite still follows the pointer, so menus can be used; a
        // gamepad cursor is left alone.
        if (uiCursor* cursor = m_cursor.get()) {
            const engine::Vector2 at = HandlerCursor();
            cursor->SetCursorPosition(at.x, at.y);
            cursor->SetCursorState(OverInterface() ? uiCursor::cursorState::valid : uiCursor::cursorState::none);
        }
    }
    // Validation does not depend on m_gameActive and goes on after play has stopped.
    if (m_phase == gamePhase::validate) ValidationStep(dt);
    m_editorOverGUI = false;
}

void gameScript::PlayStep(frameInput& in) {
    // The pinch goes before CameraStep, which turns the pinch value into the view size.
    PinchStep(in, engine::Time::deltaTime);
    CameraStep(in, engine::Time::deltaTime);
    // The world point is taken after the camera has moved; taken earlier, it would trail the
    // cursor by a frame while the view pans or zooms.
    if (engine::Camera* cam = engine::Camera::main()) {
        const engine::Vector3 w = cam->ScreenToWorldPoint({in.cursor.x, in.cursor.y, 0});
        in.world = {w.x, w.y};
    }
    TurnStep(in);
    // The aim is where the item belongs, given that the cursor holds it at the selection's offset.
    in.aim = {in.world.x - m_selection.offset.x, in.world.y - m_selection.offset.y};
    int32_t settled = -1;
    const auto flying = [this] {
        return m_selection.state == selectionState::raise || m_selection.state == selectionState::chase;
    };
    // The selection state is asked again after RaiseStep, which is why this is a lambda and not a
    // stored flag.
    if (flying()) {
        m_hover.result = hoverResult{};
        RaiseStep(in, engine::Time::deltaTime);
    }
    // A flight that ends this frame hands over to the hover test at once.
    if (!flying() && in.cursorLive) {
        m_hover.result = HoverTest(in);
        settled = m_hover.result.searchNode;
        // The first step that accepts the input ends the chain: taking an item, then interacting,
        // and only then using a fixture or moving what is held.
        if (!TakeStep(in) && !InteractStep(in)) {
            // A fixture used with an item in hand keeps it in hand, shown where the cursor is.
            frameInput held = in;
            // The press is cleared in a copy, so one press does not both use the fixture and place
            // the item. The caller's liftPress is untouched by this and can still trigger the
            // cursor's click in Update.
            if (UseStep(in)) held.liftPress = false;
            if (m_selection.state == selectionState::held) HeldStep(held);
        }
        // The steps may have replaced the hover result; a node found there wins over the one from
        // the first test.
        if (m_hover.result.searchNode >= 0) settled = m_hover.result.searchNode;
    } else {
        m_hover.result = hoverResult{};
    }
    // While the rest of a touch is being ignored, the last node keeps its earlier value.
    if (!m_touch.ignoreRestOfTouch) m_hover.lastNode = settled;
}

void gameScript::LateUpdate() { TurnTutorialLate(); }

// ---- cursor and device ----------------------------------------------------------------------------------

void gameScript::RefreshCursorState(bool attemptForceCenter) {
    // A replay's cursor stays hidden until its file is written.
    if (m_history.playbackModeActive) return;
    uiCursor* cursor = m_cursor.get();
    // The custom cursor is also used for the date note, even though the game may not be active
    // then.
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
            // A lift still waiting from touch is carried out now, so the switch to a gamepad does
            // not lose it.
            if (m_selection.delayedLift) {
                m_selection.delayedLift = false;
                LiftItem();
            }
            // Touch state is reset so that a finger's unfinished gesture has no effect after the
            // switch.
            m_touch.node = -1;
            m_touch.ignoreRelease = false;
            if (m_touchControls) m_touchControls->SetActive(false);
            break;
        default:
            if (cursor) cursor->ShowCursor(true);
            break;
    }
    if (cursor) cursor->set_IsConfined(m_gameActive);
}

void gameScript::OnControllerInputTypeChanged() {
    // Without an input handler there is no device to adapt to.
    if (!inputHandler::Instance()) return;
    ConfigureTurnTutorial();
    if (inputHandler::CurrentControllerInputType() == Type::Touch) TutorialTurnHide();
    RefreshCursorState(false);
    if (inputHandler::CurrentControllerInputType() == Type::Keyboard)
        if (uiZoneChangeButtons* buttons = m_zoneChangeButton.get()) buttons->Fix();
    itemScript* held = m_selection.state == selectionState::held ? m_selection.item.get() : nullptr;
    // The rest only carries the pointer position over for an item in hand.
    if (!held) return;
    const Type device = inputHandler::CurrentControllerInputType();
    if (device == Type::Touch) {
        if (engine::Camera* cam = engine::Camera::main()) {
            // This reverses the aim in PlayStep: the offset is added back to get the point where
            // the item is held, which becomes the touch position.
            const engine::Vector3 p = held->transform().position() + held->VisualOffset() + m_selection.offset;
            const engine::Vector3 s = cam->WorldToScreenPoint(p);
            m_touch.position = {s.x, s.y};
        }
    } else if (device == Type::Gamepad) {
        // The gamepad cursor carries on where the finger left the item.
        inputHandler::set_CursorPosition(m_touch.position);
    }
}

// ---- bounce ---------------------------------------------------------------------------------------------

void gameScript::BounceStep(float dt) {
    for (size_t i = 0; i < m_itemBounce.size(); ++i) {
        itemScript* item = m_itemBounce[i].get();
        // An item destroyed while bouncing leaves its entry behind: drop it.
        if (!item) {
            // Erasing moves the next entry into this slot, so the index steps back to visit it. At
            // index 0 the unsigned value wraps round and the loop's increment brings it back to 0.
            m_itemBounce.erase(m_itemBounce.begin() + static_cast<std::ptrdiff_t>(i--));
            continue;
        }
        float v = item->m_bounceValue;
        // The value moves towards 0 from either side by 8 per second and stops there without
        // crossing: a bounce of 1 lasts an eighth of a second.
        v = v > 0 ? std::max(0.0f, v - 8.0f * dt) : std::min(0.0f, v + 8.0f * dt);
        item->m_bounceValue = v;
        // The item gets whole steps of half a unit: 0.8 becomes 1.6 and then 2.
        item->Bounce(static_cast<int32_t>(std::nearbyint(v * 2.0f)));
        // The entry goes only after Bounce has received 0, so the item is not left displaced.
        if (v == 0) m_itemBounce.erase(m_itemBounce.begin() + static_cast<std::ptrdiff_t>(i--));
    }
}
