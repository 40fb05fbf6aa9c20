// Applies the game's whole-number pixel scale to a scene's cameras, canvases and title background,
// so pixel art stays crisp at any screen size.
#pragma once

#include <vector>

#include "engine/core/core.h"
#include "engine/render/camera.h"

class titleBackgroundPan;

class screenScaleScript : public engine::Component {
    ENGINE_COMPONENT(screenScaleScript)
public:
    std::vector<engine::Ref<engine::Camera>> m_cameras;
    // Objects carrying a canvas scaler.
    std::vector<engine::Ref<engine::Object>> m_canvases;
    std::vector<engine::Ref<titleBackgroundPan>> m_pans;
    std::vector<engine::Ref<engine::Transform>> m_nudges;  // editor data only

    // The larger of 1 and the smaller of width div 800 and height div 400, raised to 2 on a screen of
    // at least 1280 by 720 that would otherwise get 1.
    static int PixelScale(int width, int height);
    // Half the view height in world units at that scale (100 pixels a unit).
    static float OrthographicSize(int height, int pixelScale);

    void SetResolution(int width, int height);

    void Start() override;
    void fields(engine::Fields& f) override;
};
