// The stage's layout for a screen size and the camera placement that follows from it.
#include <cmath>

#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "stage/gameScript.h"
#include "stage/uiZoneChangeButtons.h"

void gameScript::SetResolution(int width, int height) {
    // A minimised window reports a zero size: there is nothing to lay out, and dividing by it would
    // poison the camera, so the previous layout stays.
    if (width <= 0 || height <= 0) {
        engine::Log::Warning("SetResolution : ignored the screen size " + std::to_string(width) + " x " +
                                 std::to_string(height),
                             this);
        return;
    }
    int p = std::max(1, std::min(width / 800, height / 400));
    if (p == 1 && width >= 1280 && height >= 720) p = 2;
    m_camera.pixelSize = static_cast<float>(p);
    m_camera.aspectRatio = static_cast<float>(width) / static_cast<float>(height);
    m_camera.zoomOrthoBase = static_cast<float>(height) / 200.0f / static_cast<float>(p);
    if (auto* cam = GetComponent<engine::Camera>()) cam->set_orthographicSize(m_camera.zoomOrthoBase / m_camera.zoom);
    SetIconSize();
    m_camera.zoomLevelMin = p > 1 ? -1 : 0;
    if (p > 1) {
        // The smallest whole number of screen pixels per texel step that reaches half size.
        const float step = 1.0f / static_cast<float>(p);
        float sum = 0;
        while (sum < 0.5f) sum += step;
        m_camera.zoomTargetMin = sum;
    }
    Zoom(0);
    const float t = engine::InverseLerp(360, 540, static_cast<float>(height / p));
    if (engine::ui::RectTransform* node = m_uiNode.get())
        node->set_sizeDelta({node->sizeDelta().x, engine::Round(engine::Lerp(356, 468, t))});
    if (engine::ui::RectTransform* page = m_uiNodePage.get())
        page->set_sizeDelta({page->sizeDelta().x, engine::Round(engine::Lerp(220, 340, t))});
    // The photo-mode border frames follow through their own resolution target, after this one.
}

void gameScript::UpdateCamera() {
    // While an item is lifted and carried the camera stays put.
    if (!itemMoving) {
        float x = m_camera.offset.x, y = m_camera.offset.y;
        if (!m_camera.zoomShiftActive) {
            x = SnapToHundredth(x);
            y = SnapToHundredth(y);
        }
        // The camera step calls this every frame: a still camera leaves its transform (and what hangs
        // below it) untouched.
        const engine::Vector3 at{x, y, m_camera.offset.z - 35.0f};
        if (!(transform().localPosition() == at)) transform().set_localPosition(at);
    }
    // The zoom-out button hints at an invalid item out of view.
    const bool effect = m_validation != validationEffect::none &&
                        (m_validation != validationEffect::zoneChange || m_validationValue > 1);
    bool offscreen = false;
    if (effect) {
        zoneScript* z = zone();
        offscreen = z && z->CheckOffscreenInvalid();
    } else if (!m_zoomOutOffscreenInvalid) {
        return;
    }
    if (offscreen == m_zoomOutOffscreenInvalid) return;
    m_zoomOutOffscreenInvalid = offscreen;
    if (engine::ui::Image* image = m_zoomOut.get())
        if (uiZoneChangeButtons* buttons = m_zoneChangeButton.get())
            image->set_material(buttons->material(offscreen ? 1 : 0));
}
