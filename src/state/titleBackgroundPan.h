// The title's panning background: parallax layers placed by a pan position at the screen's pixel
// scale, each on whole screen pixels. The pixel-scale service sets m_pixelScale and m_orthoSize on
// resolution changes and re-applies the placement.
#pragma once

#include <vector>

#include "engine/core/core.h"
#include "engine/math/curve.h"
#include "engine/math/vector.h"

class titleBackgroundPan : public engine::Component {
    ENGINE_COMPONENT(titleBackgroundPan)
public:
    struct parallaxLayer {
        engine::Ref<engine::Transform> layer;
        float offset = 0;
        float multiplier = 1;
        int m_lastPixel = 0;
        int lastPixel() const { return m_lastPixel; }
        void fields(engine::Fields& f);
    };

    std::vector<parallaxLayer> m_layers;
    engine::Vector2 m_range{5.8f, -5.8f};
    engine::AnimationCurve m_curve;
    engine::Ref<engine::Transform> m_camera;
    float m_lerp = 0;
    float m_speed = 0.01f;
    float m_pixelScale = 2.0f;
    float m_orthoSize = 2.7f;
    // The pan's progress, 0 to 1, moved toward 1 at m_speed per second.
    float m_progress = 0;

    void Finish() { m_progress = 1; }
    // Places the layers for the pan value; with pixel, a layer already on the same pixel (and the
    // ones before it) is left as it is.
    void SetLerp(float value, bool pixel);
    // Re-places the layers at the current value.
    void SetLerp() { SetLerp(m_lerp, false); }

    void fields(engine::Fields& f) override;
    void bindings(engine::Bindings& b) override;
    void Update() override;
};
