// Touch play: one frame of touches becomes the frame's input (cursor, lift press, tap, release,
// pan, pinch), a picked item is lifted after a short hold or a drag, the view is dragged and
// pinched, and the small widget beside a held item offers its turn and interact buttons.
#include <algorithm>
#include <cmath>

#include "engine/core/core.h"
#include "engine/physics/collider.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/event_system.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "input/inputHandler.h"
#include "input/uiCursor.h"
#include "stage/gameScript.h"
#include "state/gameStateScript.h"

namespace {
using Type = input_types::ControllerInputType;
using engine::TouchPhase;
using engine::Vector2;

float length(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Dots per inch of the screen; an ordinary screen's when the display reports none.
float dotsPerInch() {
    // ReadTouch divides by this value, so zero, negative and non-finite readings must not get
    // through.
    const float d = engine::Screen::dpi();
    return d > 0 && std::isfinite(d) ? d : 96.0f;
}

bool overInterface(const std::vector<engine::Touch>& touches) {
    const engine::ui::EventSystem* es = engine::ui::EventSystem::current();
    if (!es || touches.empty()) return false;
    // The UI numbers touch pointers by their place in the list.
    return es->IsPointerOverGameObject(0);
}

// A sound hook: no sound is played, the hook only tests its name.
void soundHook(const std::string& name) { (void)name.empty(); }
}  // namespace

// Sorts the frame by finger count and by whether an item is selected. Two fingers with an empty
// hand pinch and pan; one finger points, presses or drags the view; with an item selected the
// first finger steers it and further ones are ignored. Three or more fingers with an empty hand do
// nothing.
void gameScript::ReadTouch(frameInput& in, float dt) {
    const std::vector<engine::Touch> touches = inputHandler::Touches();
    const size_t n = touches.size();
    cameraData& c = m_camera;
    // Without a live touch the cursor stays at the last live position, which is stored at the end
    // of this method.
    in.cursor = m_touch.position;
    in.cursorLive = false;
    in.liftPress = false;
    in.overInterface = m_touch.interfacePress || overInterface(touches);
    ReadTouchTurn(in);
    itemScript* held = m_selection.item.get();
    const float scale = c.zoom != 0 ? c.pixelSize / c.zoom : 0.0f;
    if (n == 2 && !held) {
        const engine::Touch &a = touches[0], &b = touches[1];
        const float dpi = dotsPerInch();
        // Measured in inches, so the same finger movement zooms equally on screens of different
        // density.
        const float distance = length({a.position.x - b.position.x, a.position.y - b.position.y}) / dpi;
        if (a.phase == TouchPhase::Began || b.phase == TouchPhase::Began) {
            c.zoomPinchApplied = 0;
            c.zoomPinchDistance = distance;
            HideTouchControls();
        }
        // Spreading the fingers gives a negative value: from 1.0 to 1.28 inches is -0.28, enough
        // for PinchStep to zoom in. At the lowest zoom level the upper bound is 0.1, below the
        // 0.25 needed to step out, so the view gives a little but no step follows.
        in.pinch = std::clamp(c.zoomPinchDistance - distance, -0.3f, c.zoomLevel > c.zoomLevelMin ? 0.3f : 0.1f);
        // The sum of two movements times 0.005 is their average times 0.01, the same rate as a
        // one-finger drag.
        in.pan = (a.deltaPosition + b.deltaPosition) * (0.005f * scale);
        in.pinching = true;
    } else if (n == 1 || (n > 0 && held)) {
        const engine::Touch& t = touches[0];
        const bool began = t.phase == TouchPhase::Began;
        if (!held) {
            in.cursor = t.position;
            in.liftPress = began && !in.overInterface;
            // A finger that has not moved past a few pixels is a tap, not a drag of the view.
            if (m_touch.dragScrollDistance > 3) in.pan = t.deltaPosition * (0.01f * scale);
            else
                m_touch.dragScrollDistance += length(t.deltaPosition);
            in.cursorLive = true;
        } else if (m_selection.delayedLift && began && ItemTap(held, t.position.x, t.position.y)) {
            // A second touch on a selected item lets it go where it is.
            CancelDelayLift();
            HideTouchControls();
            soundHook(m_audioTouchControlsCancel);
        } else if (!in.overInterface && !m_touch.ignoreRestOfTouch) {
            if (m_touch.tapLiftCancel && m_touch.tapLiftTimer > 0) m_touch.tapLiftTimer -= dt;
            // Half the screen height times the ratio: with a ratio of 0.1 and 1080 pixels, the
            // finger must travel 54 pixels.
            const float dragLimit = m_touch.tapDragReleaseDistanceRatio * static_cast<float>(engine::Screen::height()) *
                                    0.5f;
            // A new touch, a drag past the limit or a finished hold turns a pending selection into
            // a real lift. The same events let the next release count. This frame's movement is
            // added further down, so a drag takes effect on the frame after it crosses the limit.
            if (began || m_touch.dragDistance > dragLimit || (m_touch.tapLiftCancel && m_touch.tapLiftTimer <= 0)) {
                if (m_selection.delayedLift) {
                    m_selection.delayedLift = false;
                    LiftItem();
                }
                m_touch.node = -1;
                m_touch.ignoreRelease = false;
            }
            m_touch.dragDistance += length(t.deltaPosition);
            // A pending item must not follow the finger, and the first frame of a touch does not
            // move a held one either.
            in.cursorLive = !m_selection.delayedLift && !began;
            in.cursor = t.position;
            if (m_touch.tapPrime) {
                // This is the frame after a lone finger came down: a finger resting still counts
                // as a press, one that moved or left already as a tap.
                const bool still = t.phase == TouchPhase::Stationary;
                in.liftPress = still;
                in.tap = !still;
                // The grab is taken again where the finger is: on the item it keeps its hold,
                // elsewhere the item jumps under the finger.
                m_selection.offset = {};
                if (ItemTap(held, t.position.x, t.position.y))
                    if (engine::Camera* cam = engine::Camera::main()) {
                        const engine::Vector3 w = cam->ScreenToWorldPoint({t.position.x, t.position.y, 0});
                        m_selection.offset = held->GetOffset({w.x, w.y, held->transform().position().z});
                    }
                HideTouchControls();
            }
            // While the finger is down the item moves with it, so the buttons are placed once it
            // lifts.
            if (t.phase == TouchPhase::Ended && m_selection.state == selectionState::held) PositionTouchControls();
            in.release = t.phase == TouchPhase::Ended && !m_touch.ignoreRelease;
        }
    } else if (n == 0) {
        m_touch.ignoreRestOfTouch = false;
        m_touch.dragScrollDistance = 0;
        m_touch.dragDistance = 0;
    }
    // Set after the branches above have read it, so it describes the previous frame there. Moving
    // it up would make the first frame of a touch act as the second.
    m_touch.tapPrime = n == 1 && touches[0].phase == TouchPhase::Began;
    m_touch.interfacePress = false;
    in.cursorState = static_cast<int32_t>(uiCursor::cursorState::none);
    if (in.cursorLive) gameStateScript::GameAction();
    if (in.cursorLive) m_touch.position = in.cursor;
}

// Allows one zoom step per gesture. Once a step is taken, zoomPinchApplied sends later frames to
// the easing below until ReadTouch sees a finger come down for a new pinch.
void gameScript::PinchStep(const frameInput& in, float dt) {
    cameraData& c = m_camera;
    if (in.pinching && c.zoomPinchApplied == 0) {
        c.zoomPinch = in.pinch;
        int step = 0;
        if (c.zoomPinch < -0.25f && c.zoomLevel < c.zoomLevelMax) step = 1;
        else if (c.zoomPinch > 0.25f && c.zoomLevel > c.zoomLevelMin)
            step = -1;
        if (step != 0) {
            Zoom(step);
            // The next ReadTouch treats its frame as over the interface and then clears this, so
            // the end of a pinch does not press anything in that frame.
            m_touch.interfacePress = true;
            c.zoomPinchApplied = 1;
            // The picture does not jump: the eased zoom takes the pinch in.
            c.zoom -= c.zoomPinch;
            // With zoom 1 and pinch -0.28, zoom has just become 1.28 and the pinch returns to 0,
            // so zoom minus pinch is 1.28 both before and after.
            c.zoomPinch = 0;
        }
        return;
    }
    // An unfinished pinch springs back at 2 units a second and stops at zero: 0.2 is gone after a
    // tenth of a second.
    const float toward = 2 * dt;
    c.zoomPinch = c.zoomPinch > 0 ? std::max(0.0f, c.zoomPinch - toward) : std::min(0.0f, c.zoomPinch + toward);
}

void gameScript::TouchControlsBeforeSave() {
    if (inputHandler::CurrentControllerInputType() == Type::Touch && m_selection.item) PositionTouchControls();
}

void gameScript::HideTouchControls() {
    if (engine::Object* widget = m_touchControls.get()) widget->SetActive(false);
}

// First decides which buttons the item can use, then places the widget beside it. The interact
// button belongs to a pending lift; the turn button needs an item that can turn and room for it to
// do so.
void gameScript::PositionTouchControls() {
    engine::Object* widget = m_touchControls.get();
    itemScript* item = m_selection.item.get();
    if (!item || !widget) {
        HideTouchControls();
        return;
    }
    const bool delayed = m_selection.delayedLift;
    const bool turnable = (!item->isNonFlatState() && item->CanAdvanceState()) || item->isOnHolder();
    bool refused = !turnable;
    if (turnable && !item->isOnHolder()) {
        zoneScript* z = zone();
        itemScript* top = nullptr;
        const bool stack = z && m_touch.node >= 0 && z->FindStackTop(m_touch.node, top);
        // With node -1, as ReadTouch sets it on a lift, or when a turn leaves the footprint alike,
        // no grid test is made. The one refusal here is a two-way item with m_stackStateMatch on a
        // stack, and a node of -1 never counts as a stack.
        if (m_touch.node == -1 || item->m_flipType == itemScript::flipType::FourWay ||
            item->xWidth() == item->yWidth()) {
            refused = item->m_flipType == itemScript::flipType::twoWay && item->m_stackStateMatch && stack;
        } else if (z) {
            // A quarter turn swaps the widths, so a 2 by 1 item is tested as 1 by 2. A pending
            // item still stands on its cells, so it is passed along to FitGridSpecial. Without a
            // camera the node stays -1 and the turn is refused.
            if (delayed || !stack) {
                engine::Camera* cam = engine::Camera::main();
                int32_t node = -1;
                if (cam) {
                    const engine::Vector3 w = cam->ScreenToWorldPoint({m_touch.position.x, m_touch.position.y, 0});
                    node = z->FindClosestGrid({w.x - m_selection.offset.x, w.y - m_selection.offset.y}, true);
                }
                if (node < 0) refused = true;
                else
                    refused = (delayed ? z->FitGridSpecial(node, item->yWidth(), item->xWidth(), item->m_size, item)
                                       : z->FitGrid(node, item->yWidth(), item->xWidth(), item->m_size)) < 0;
            }
            if (!refused && stack && top) {
                // When the item is itself the top of the stack, the one below it decides;
                // otherwise the top found is what it would rest on.
                itemScript* base = top == item ? top->StackParent() : top;
                refused = !base || !item->CanStackTurn(base);
            }
        }
    }
    // Layout: the turn button above the interact button, or either alone.
    const bool showTurn = !refused, showInteract = delayed;
    if (!showTurn && !showInteract) {
        HideTouchControls();
        return;
    }
    auto* rect = widget->GetComponent<engine::ui::RectTransform>();
    engine::Object* items = m_touchControlsItems.get();
    // Child 0 is the turn button and child 1 the interact button; a missing child gives null and
    // is skipped.
    auto button = [&](int i) -> engine::ui::RectTransform* {
        if (!items || items->transform().children().size() <= static_cast<size_t>(i)) return nullptr;
        return items->transform()
            .children()[static_cast<size_t>(i)]
            ->gameObject()
            .GetComponent<engine::ui::RectTransform>();
    };
    const float height = showTurn && showInteract ? 90.0f : 40.0f;
    if (rect) rect->set_sizeDelta({40, height});
    if (auto* turn = button(0)) {
        turn->gameObject().SetActive(showTurn);
        turn->set_anchoredPosition({0, showInteract ? 25.0f : 0.0f});
    }
    if (auto* interact = button(1)) {
        interact->gameObject().SetActive(showInteract);
        interact->set_anchoredPosition({0, showTurn ? -25.0f : 0.0f});
    }
    if (showInteract) soundHook(m_audioTouchControlsShow);
    widget->SetActive(true);
    // Beside the item's right edge, or its left one near the screen's right side.
    engine::Collider2D* col = item->collider();
    engine::Camera* cam = engine::Camera::main();
    engine::ui::Canvas* canvas = m_canvas.get();
    auto* canvasRect = canvas ? canvas->GetComponent<engine::ui::RectTransform>() : nullptr;
    // The widget is already showing here, so without a collider, camera or canvas it keeps its
    // last position.
    if (!col || !cam || !rect || !canvasRect) return;
    const bool was = col->enabled();
    // LiftItem switches collision off for a lifted item, so the collider is enabled just long
    // enough to read its bounds and then put back as it was.
    col->set_enabled(true);
    const engine::Bounds b = col->bounds();
    col->set_enabled(was);
    const engine::ui::Rect area = canvasRect->rect();
    const Vector2 pivot = canvasRect->pivot();
    // A point of the item in canvas units from the canvas's centre, where the widget is anchored.
    auto local = [&](float x) {
        const engine::Vector3 s = cam->WorldToScreenPoint({x, b.center.y, 0});
        Vector2 out;
        engine::ui::RectTransform::ScreenPointToLocalPointInRectangle(*canvasRect, {s.x, s.y}, nullptr, out);
        // Shifts the origin from the canvas's pivot to its centre: on a canvas 800 wide with pivot
        // 0, a local x of 500 becomes 100.
        return Vector2{out.x - (0.5f - pivot.x) * area.width, out.y - (0.5f - pivot.y) * area.height};
    };
    Vector2 at = local(b.max().x);
    // 46 is the widget's width of 40 plus the gap of 6. On a canvas 800 wide, an edge at 350 needs
    // 396 of 400 and fits, while one at 360 needs 406 and sends the widget to the left side.
    if (at.x + 46 < area.width * 0.5f) {
        rect->set_pivot({0, 0.5f});
        at.x += 6;
    } else {
        at = local(b.min().x);
        rect->set_pivot({1, 0.5f});
        at.x -= 6;
    }
    // Keeps the whole widget on the canvas with a margin of 2: height 600 and a widget of 90 allow
    // 253 either way from the centre.
    const float limit = (area.height - height) * 0.5f - 2;
    at.y = std::clamp(at.y, -limit, limit);
    rect->set_anchoredPosition(at);
}
