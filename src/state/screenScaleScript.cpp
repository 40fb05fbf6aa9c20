/*
 * Turns a screen size into one whole-number scale and hands it to the listed cameras, canvases and
 * pans and to the cursor. Start does this once with the current screen; a later change of size
 * needs another call of SetResolution. Empty references are skipped.
 */
#include "state/screenScaleScript.h"

#include <algorithm>

#include "engine/platform/screen.h"
#include "input/uiCursor.h"
#include "state/titleBackgroundPan.h"
#include "state/gameStateScript.h"
#include "state/uiTargets.h"

ENGINE_REGISTER_COMPONENT(screenScaleScript)

int screenScaleScript::PixelScale(int width, int height) {
    // Integer division rounds down: 1920 by 1080 gives min(2, 2) = 2, while 1366 by 768 gives 1
    // and is raised to 2 below.
    const int s = std::max(1, std::min(width / 800, height / 400));
    return (s == 1 && width >= 1280 && height >= 720) ? 2 : s;
}

float screenScaleScript::OrthographicSize(int height, int pixelScale) {
    // A height of 1080 at scale 2 gives 1080 / 200 / 2 = 2.7.
    return static_cast<float>(height) / 200.0f / static_cast<float>(pixelScale);
}

void screenScaleScript::SetResolution(int width, int height) {
    const int s = PixelScale(width, height);
    const float o = OrthographicSize(height, s);
    for (auto& camera : m_cameras)
        if (camera) camera->set_orthographicSize(o);
    for (auto& canvas : m_canvases)
        if (canvas)
            if (auto scaler = uiCanvasScaleTarget::Of(*canvas)) scaler->SetScaleFactor(static_cast<float>(s));
    for (auto& pan : m_pans) {
        if (!pan) continue;
        pan->m_orthoSize = o;
        pan->m_pixelScale = static_cast<float>(s);
        pan->SetLerp();
    }
    if (uiCursor* cursor = gameStateScript::GetCursor()) cursor->set_pixelSize(s);
}

void screenScaleScript::Start() { SetResolution(engine::Screen::width(), engine::Screen::height()); }

void screenScaleScript::fields(engine::Fields& f) {
    f("m_cameras", m_cameras);
    f("m_canvases", m_canvases);
    f("m_pans", m_pans);
    f("m_nudges", m_nudges);
}
