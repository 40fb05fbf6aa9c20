// The stage camera: zoom levels eased around an anchor, panning by keys, stick, wheel, drag and screen
// edges inside the room's bounds, the icon-size scale of the HUD and the HUD's room colours.
#include <cmath>

#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/platform/input.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "input/inputHandler.h"
#include "stage/cameraOverlayScript.h"
#include "stage/gameScript.h"
#include "stage/uiZoneChangeButtons.h"
#include "state/gameStateScript.h"

namespace {
using Type = input_types::ControllerInputType;


// Keeps one axis of the point looked at inside the room, or eases it to the room's centre when the
// room is smaller than the view. half: the room's half extent, view: the half view now, viewTarget:
// the half view at the zoom being eased to; move is the frame's pan along the axis.
void ClampAxis(float& c, float centre, float half, float view, float viewTarget, float move, bool shifting, bool armed,
               bool frozen, float dt) {
    // Both limits are measured from the room's centre. The test against them uses the half view
    // now, while the choice to centre also looks at the half view the zoom will end with.
    const float lo = centre - half, hi = centre + half;
    // Looking at both views starts the centring early in a zoom out: with half 5, view 4 and
    // viewTarget 8 the room still fills the view, yet the axis already heads for the centre. A
    // zoom shift in progress owns the offset, so no correction is made while shifting is set.
    if (half < viewTarget || view > half) {
        if (!shifting) c = engine::Lerp(c, centre, 10.0f * dt);
    } else if (c < lo + view - 0.001f) {
        // Out of range is corrected in one step, not eased, and the frame's pan is dropped. The
        // 0.001 margin keeps rounding errors at the limit from counting as outside.
        if (!shifting) c = lo + view;
    } else if (c > hi - view + 0.001f) {
        if (!shifting) c = hi - view;
    } else if (armed && !frozen) {
        // MoveTowards takes a distance, so a negative move is negated and the limit gives the
        // direction. A pan longer than the room left stops on the limit.
        if (move < 0) c = engine::MoveTowards(c, lo + view, -move);
        else if (move > 0)
            c = engine::MoveTowards(c, hi - view, move);
    }
}

// The shift of one axis kept inside the room for a half view f at the zoom's end.
float ClampShift(float v, float centre, float half, float f) {
    // A room smaller than the final view has no valid range, since its lower limit would lie above
    // its upper one; the centre is the answer then.
    if (half < f) return centre;
    // With centre 0, half 10 and f 4 the shift may run from -6 to 6, so a v of 8 comes back as 6.
    if (v < centre - half + f - 0.001f) return centre - half + f;
    if (v > centre + half - f + 0.001f) return centre + half - f;
    return v;
}

bool PointerOverInterface() {
    // With no current event system the pointer counts as outside the interface.
    const engine::ui::EventSystem* es = engine::ui::EventSystem::current();
    return es && es->IsPointerOverGameObject();
}
}  // namespace

// The value is scaled up, rounded and scaled back: 1.234 becomes 123.4, then 123, then 1.23.
float gameScript::SnapToHundredth(float c) { return engine::Round(c * 100.0f) / 100.0f; }

// Levels from 0 up are powers of two: 0 gives 1, 1 gives 2, 2 gives 4. Negative levels all share
// zoomTargetMin.
float gameScript::ZoomForLevel(int32_t level) const {
    return level < 0 ? m_camera.zoomTargetMin : std::ldexp(1.0f, level);
}

void gameScript::SetIconSize() {
    // The setting is added to the canvas scale, and unscaleSize undoes it for the listed nodes.
    // With pixelSize 2 and a setting of 1 the canvas scales by 3 and the nodes by 2/3, which is 2
    // again. The sum p + s must not be 0, as it is the divisor.
    const int32_t s = gameStateScript::GetAccessSetting(gameStateScript::accessSetting::iconsize);
    const int32_t p = static_cast<int32_t>(m_camera.pixelSize);
    if (engine::ui::Canvas* canvas = m_canvas.get()) canvas->set_scaleFactor(p + s);
    // The scaled nodes keep their size on screen.
    m_camera.unscaleSize = 1.0f - static_cast<float>(s) / static_cast<float>(p + s);
    const float u = m_camera.unscaleSize;
    for (const auto& node : m_scaleNodes)
        if (engine::Transform* t = node.get()) t->set_localScale({u, u, u});
    // The buttons move by 5 or go back to 0, so a later call with a smaller setting undoes the
    // shift. With zoomOrthoBase 1, a setting of 0 gives 1 and no shift, a setting of 1 gives 0.5
    // and the shift.
    if (uiZoneChangeButtons* buttons = m_zoneChangeButton.get())
        buttons->Shift(m_camera.zoomOrthoBase / static_cast<float>(s + 1) <= 0.6f ? 5 : 0);
}

// Picks the new level, its target zoom and the point to zoom around. The zoom itself is not
// changed here: CameraStep eases it to zoomTarget over the next frames.
void gameScript::Zoom(int change) {
    if (!m_interfaceActive) return;
    cameraData& c = m_camera;
    c.zoomLevel = engine::Clamp(c.zoomLevel + change, c.zoomLevelMin, c.zoomLevelMax);
    // Entry 0 is the zoom-in button and entry 1 the zoom-out button; each is disabled at the end
    // of the range it leads to. The list may be short or hold empty entries.
    if (!m_buttonsZoom.empty() && m_buttonsZoom[0]) m_buttonsZoom[0]->set_interactable(c.zoomLevel < c.zoomLevelMax);
    if (m_buttonsZoom.size() > 1 && m_buttonsZoom[1]) m_buttonsZoom[1]->set_interactable(c.zoomLevel > c.zoomLevelMin);
    c.zoomTarget = ZoomForLevel(c.zoomLevel);
    // The outline would swim while the view scales; it comes back once the zoom settles.
    if (!engine::Approximately(c.zoom, c.zoomTarget))
        if (cameraOverlayScript* overlay = m_validationOverlay.get()) overlay->set_enabled(false);
    engine::Camera* cam = GetComponent<engine::Camera>();
    std::optional<engine::Vector2> anchor;
    if (inputHandler::CurrentControllerInputType() == Type::Touch) {
        itemScript* held = m_selection.state == selectionState::held ? m_selection.item.get() : nullptr;
        // Two fingers win over a held item: the zoom then centres on the point midway between
        // them.
        if (engine::Input::touchCount() >= 2 && cam) {
            const engine::Vector2 mid = (engine::Input::GetTouch(0).position + engine::Input::GetTouch(1).position) *
                                        0.5f;
            const engine::Vector3 w = cam->ScreenToWorldPoint({mid.x, mid.y, 0});
            anchor = engine::Vector2{w.x, w.y};
        } else if (held) {
            // The corner of the item farther from the view's centre, so the whole item stays in view.
            if (auto* collider = held->GetComponent<engine::Collider2D>()) {
                const engine::Bounds b = collider->bounds();
                const engine::Vector3 lo = b.min(), hi = b.max();
                anchor = engine::Vector2{std::abs(lo.x - c.offset.x) > std::abs(hi.x - c.offset.x) ? lo.x : hi.x,
                                         std::abs(lo.y - c.offset.y) > std::abs(hi.y - c.offset.y) ? lo.y : hi.y};
            }
            // CameraStep places the touch controls again once the zoom has settled.
            HideTouchControls();
        }
    } else if (!PointerOverInterface() && cam) {
        // The point under the cursor as seen from the offset itself, not from the camera snapped to
        // hundredths: the shift then lands it back within a hundredth whatever the zoom's factor.
        const engine::Vector2 at = inputHandler::Frame().cursor;
        const engine::Vector3 w = cam->ScreenToWorldPoint({at.x, at.y, 0});
        const engine::Vector3 p = transform().position();
        anchor = engine::Vector2{c.offset.x + w.x - p.x, c.offset.y + w.y - p.y};
    }
    // The start is the zoom as it stands, not the old target, so a second step in the middle of an
    // ease carries on from what is on screen. Without an anchor no new shift is set up.
    if (anchor) SetZoomShift(anchor->x, anchor->y, c.zoom, c.zoomTarget);
    // A photo zoom other than 0 sets the view size straight away, whatever level was just chosen.
    if (c.photoZoom != 0 && cam) cam->set_orthographicSize(c.zoomOrthoBase / c.photoZoom);
}

void gameScript::ZoomIn() {
    Zoom(1);
    InputUI();
}

void gameScript::ZoomOut() {
    Zoom(-1);
    InputUI();
}

// Works out where the offset must end so that the anchor stays put on screen. With the anchor at
// 10, the offset at 4 and a zoom from 1 to 2, the shift is 10 + (4 - 10) * 0.5 = 7: the anchor is
// then 3 units from the centre instead of 6, at twice the size. Neither zoom may be 0.
void gameScript::SetZoomShift(float x, float y, float zoomCurrent, float zoomTarget) {
    if (zoomCurrent == zoomTarget) return;
    cameraData& c = m_camera;
    const engine::Vector2 anchor{x, y};
    const engine::Vector2 offset{c.offset.x, c.offset.y};
    engine::Vector2 shift = anchor + (offset - anchor) * (zoomCurrent / zoomTarget);
    // The limits are those of the final zoom, so the shift ends where ClampAxis would leave it and
    // there is no jump when the shift is released. Near a wall this takes precedence over holding
    // the anchor still.
    if (zoneScript* z = zone()) {
        const engine::Bounds& b = z->m_zoneBounds;
        const float f = c.zoomOrthoBase / zoomTarget;
        shift.y = ClampShift(shift.y, b.center.y, b.extents.y, f);
        shift.x = ClampShift(shift.x, b.center.x, b.extents.x, f * c.aspectRatio);
    }
    c.zoomShift = {shift.x, shift.y, 0};
    c.zoomShiftOrigin = {offset.x, offset.y, 0};
    c.zoomShiftActive = true;
    // The start and end view sizes let CameraStep turn the current size into progress from 0 to 1.
    c.zoomShiftOrtho = {c.zoomOrthoBase / zoomCurrent, c.zoomOrthoBase / zoomTarget};
}

void gameScript::CameraStep(const frameInput& in, float dt) {
    // While panning is off the zoom easing stops too, and a pending target waits.
    if (!m_gamePanActive) return;
    cameraData& c = m_camera;
    engine::Camera* cam = GetComponent<engine::Camera>();
    // 1. Zoom easing.
    if (c.zoom != c.zoomTarget || c.zoomPinch != c.zoomPinchEased) {
        // A changed pinch enters this block even with the zoom already at its target; noting it
        // here keeps an unchanged pinch from doing so again.
        c.zoomPinchEased = c.zoomPinch;
        // Each frame covers a share of the distance left: at 1/60 s that is a sixth, so a zoom
        // from 1 to 2 first reaches about 1.17.
        c.zoom = engine::Lerp(c.zoom, c.zoomTarget, 10.0f * dt);
        bool settled = false;
        // Such an ease only creeps towards its target, so the last 0.01 is closed at once. The
        // overlay and the touch controls hidden by Zoom return at this point.
        if (std::abs(c.zoom - c.zoomTarget) < 0.01f) {
            c.zoom = c.zoomTarget;
            settled = true;
            if (cameraOverlayScript* overlay = m_validationOverlay.get())
                overlay->set_enabled(m_validation != validationEffect::none);
            if (inputHandler::CurrentControllerInputType() == input_types::ControllerInputType::Touch)
                PositionTouchControls();
        }
        // The pinch is taken off the zoom for display only: with a base of 6, a zoom of 2 and a
        // pinch of 0.5 the size is 4. The difference must not be 0.
        const float size = c.zoomOrthoBase / (c.zoom - c.zoomPinch);
        if (cam) cam->set_orthographicSize(size);
        if (c.zoomShiftActive) {
            // At the settled zoom the anchor lands exactly where it was on screen.
            const float t = settled
                                ? 1.0f
                                : engine::Clamp01(engine::InverseLerp(c.zoomShiftOrtho.x, c.zoomShiftOrtho.y, size));
            // Progress is measured in view size, not in zoom, because the offset that holds the
            // anchor still changes linearly with the size.
            c.offset.x = c.zoomShiftOrigin.x + (c.zoomShift.x - c.zoomShiftOrigin.x) * t;
            c.offset.y = c.zoomShiftOrigin.y + (c.zoomShift.y - c.zoomShiftOrigin.y) * t;
            c.offset.z = 0;
        }
        // Released only after the last placement above, so the panning below may correct the
        // offset again in this same frame.
        if (settled) c.zoomShiftActive = false;
    }
    // 2. Panning.
    if (c.track) {
        const Type device = inputHandler::CurrentControllerInputType();
        const bool touch = device == Type::Touch;
        engine::Vector2 edge{};
        engine::Vector2 pan = in.pan;
        if (device == Type::Gamepad && (in.panMove.x != 0 || in.panMove.y != 0)) {
            // Multiplying by the stick's own length gives a squared response: full tilt moves 3
            // units per second, half tilt 0.75. The pan is cleared because ReadInput already put
            // the same stick into it.
            edge = in.panMove * (in.panMove.magnitude() * dt * 60.0f * 0.05f);
            pan = {};
        } else if ((!in.overInterface && !touch) ||
                   (touch && in.cursorLive && m_selection.state == selectionState::held)) {
            // The scrolling border is a quarter of the screen for a finger carrying an item and a
            // twentieth for other pointers.
            const float m = touch ? 0.25f : 0.05f;
            const float w = static_cast<float>(engine::Graphics::width());
            const float h = static_cast<float>(engine::Graphics::height());
            if (w > 0 && h > 0 && engine::Screen::focused()) {
                const engine::Vector2 vp{in.cursor.x / w, in.cursor.y / h};
                auto edgeOf = [m](float v) {
                    // The push grows with the square of the depth into the border: with m 0.05, a
                    // cursor at 0.975 is halfway in and gives 0.25, which the factor 2 below turns
                    // into 0.5 units per second.
                    if (v > 1 - m) return engine::InverseLerp(1 - m, 1, v) * engine::InverseLerp(1 - m, 1, v);
                    if (v < m) return -(engine::InverseLerp(m, 0, v) * engine::InverseLerp(m, 0, v));
                    return 0.0f;
                };
                // An axis already panned by keys, wheel or drag ignores the edge, so the two never
                // add up or cancel.
                if (engine::Approximately(pan.y, 0)) edge.y = edgeOf(vp.y);
                if (engine::Approximately(pan.x, 0)) edge.x = edgeOf(vp.x);
            }
            edge = edge * ((touch ? 4.0f : 2.0f) * dt);
        }
        // A cursor resting at an edge when the stage opens does not scroll it.
        if (edge.x == 0 && edge.y == 0) c.trackArmed = true;
        // The pan is subtracted, so the view moves against a drag and the room appears to follow
        // the pointer.
        const engine::Vector2 movement = edge - pan;
        const engine::Vector3 before = c.offset;
        const float s = cam ? cam->orthographicSize() : c.zoomOrthoBase / c.zoom;
        if (zoneScript* z = zone()) {
            const engine::Bounds& b = z->m_zoneBounds;
            const float f = c.zoomOrthoBase / c.zoomTarget;
            // Only the vertical axis is held while itemMoving is set; the horizontal one passes
            // false and stays free. Without a current room the offset is not panned at all.
            ClampAxis(c.offset.y, b.center.y, b.extents.y, s, f, movement.y, c.zoomShiftActive, c.trackArmed,
                      itemMoving, dt);
            ClampAxis(c.offset.x, b.center.x, b.extents.x, s * c.aspectRatio, f * c.aspectRatio, movement.x,
                      c.zoomShiftActive, c.trackArmed, false, dt);
        }
        // The shift follows the pan.
        if (c.zoomShiftActive) {
            const engine::Vector3 moved{c.offset.x - before.x, c.offset.y - before.y, 0};
            // Both ends move by the same amount. Otherwise the next zoom frame would place the
            // offset from the old ends and lose the pan.
            c.zoomShift = c.zoomShift + moved;
            c.zoomShiftOrigin = c.zoomShiftOrigin + moved;
        }
        UpdateCamera();
    }
}

// Shows the view displaced by a pan without storing it: m_camera.offset stays as it was, and a
// call with zeros puts the camera back through UpdateCamera.
engine::Vector2 gameScript::PanCamera(float panX, float panY) {
    if (panX == 0 && panY == 0) {
        UpdateCamera();
        return {};
    }
    float tx = m_camera.offset.x + panX, ty = m_camera.offset.y + panY;
    if (zoneScript* z = zone()) {
        const engine::Vector3 lo = z->m_zoneBounds.min(), hi = z->m_zoneBounds.max();
        // The limit applies to the point looked at, not to the view's edges, so the view can reach
        // past the room here. With the offset at 4, a pan of 3 and a wall at 5, the camera goes to
        // 5 and 1 is returned.
        tx = engine::Clamp(tx, lo.x, hi.x);
        ty = engine::Clamp(ty, lo.y, hi.y);
    }
    transform().set_localPosition({SnapToHundredth(tx), SnapToHundredth(ty), -35.0f});
    // The result is the pan left after the limits, before rounding to hundredths.
    return {tx - m_camera.offset.x, ty - m_camera.offset.y};
}

// Packs the room's lower corner into x and y and its upper corner into z and w; with no current
// room all four are 0.
engine::Vector4 gameScript::ZoneBound() const {
    const zoneScript* z = zone();
    if (!z) return {};
    const engine::Vector3 lo = z->m_zoneBounds.min(), hi = z->m_zoneBounds.max();
    return {lo.x, lo.y, hi.x, hi.y};
}

void gameScript::PhotoZoom(float zoom) {
    // A zoom of 0 ends the photo zoom, and the view size goes back to that of the stage's own
    // zoom.
    m_camera.photoZoom = zoom;
    if (auto* cam = GetComponent<engine::Camera>())
        cam->set_orthographicSize(m_camera.zoomOrthoBase / (zoom != 0 ? zoom : m_camera.zoom));
}

void gameScript::SetButtonColor(float r, float g, float b, float a) {
    const engine::Color bright{r + 0.25f, g + 0.25f, b + 0.25f, a + 1.0f};
    float h = 0, s = 0, v = 0;
    engine::Color::RGBToHSV({r, g, b, a}, h, s, v);
    // The dark shade comes from the colour passed in, not from the brightened one, and keeps hue
    // and saturation. The conversion carries no alpha, so it is put back afterwards.
    engine::Color dark = engine::Color::HSVToRGB(h, s, v - 0.125f);
    dark.a = a;
    auto tint = [](engine::ui::Button* button, engine::Color normal, engine::Color disabled) {
        if (!button) return;
        engine::ui::ColorBlock colors = button->colors();
        colors.normalColor = normal;
        colors.disabledColor = disabled;
        button->set_colors(colors);
    };
    // Ordinary buttons look the same when disabled; only the zoom buttons darken, which shows that
    // the end of the range is reached.
    for (const auto& button : m_buttons) tint(button.get(), bright, bright);
    for (const auto& button : m_buttonsBright) tint(button.get(), bright, bright);
    for (const auto& button : m_buttonsZoom) tint(button.get(), bright, dark);
    for (const auto& graphic : m_graphics)
        if (engine::ui::Graphic* gr = graphic.get()) gr->set_color(bright);
    if (stageCompleteStar* star = completeStar())
        if (stageStarSpawner* sparkles = star->starSpawner()) sparkles->SetColor(4, bright);
}
