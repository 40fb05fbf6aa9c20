// The stage's layout for a screen size and the camera placement that follows from it.
#include <cmath>

#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "stage/gameScript.h"

void gameScript::SetResolution(int width, int height) {
    // A minimised window reports a zero size: there is nothing to lay out, and dividing by it would
    // poison the camera, so the previous layout stays.
    if (width <= 0 || height <= 0) {
        engine::Log::Warning("SetResolution : ignored the screen size " + std::to_string(width) + " x " +
                                 std::to_string(height), this);
        return;
    }
    int p = std::max(1, std::min(width / 800, height / 400));
    if (p == 1 && width >= 1280 && height >= 720) p = 2;
    m_camera.pixelSize = static_cast<float>(p);
    m_camera.aspectRatio = static_cast<float>(width) / static_cast<float>(height);
    m_camera.zoomOrthoBase = static_cast<float>(height) / 200.0f / static_cast<float>(p);
    if (auto* cam = GetComponent<engine::Camera>()) cam->set_orthographicSize(m_camera.zoomOrthoBase / m_camera.zoom);
    // LATER: the icon size, the zoom limits, the zoom step and the HUD heights come with the camera's zoom.
}

void gameScript::UpdateCamera() {
    // While an item is lifted and carried the camera stays put.
    if (itemMoving) return;
    float x = m_camera.offset.x, y = m_camera.offset.y;
    if (!m_camera.zoomShiftActive) {
        // Whole screen pixels, so the art does not shimmer as the camera settles.
        const float step = 100.0f * m_camera.pixelSize * m_camera.zoom;
        x = engine::Round(x * step) / step;
        y = engine::Round(y * step) / step;
    }
    transform().set_localPosition({x, y, m_camera.offset.z - 35.0f});
    // LATER: the off-screen invalid hint of the zoom-out button comes with validation.
}
