/*
 * Pans the title's background layers vertically. Each Update advances m_progress, shapes it with
 * m_curve and passes the result to SetLerp, which keeps it in m_lerp and places the layers from
 * the last in the list to the first. Finish just sets the progress, so the layers move at the next
 * Update.
 */
#include "state/titleBackgroundPan.h"

#include <cmath>

#include "engine/math/mathf.h"

ENGINE_REGISTER_COMPONENT(titleBackgroundPan)

void titleBackgroundPan::parallaxLayer::fields(engine::Fields& f) {
    f("layer", layer);
    f("offset", offset);
    f("multiplier", multiplier);
}

void titleBackgroundPan::fields(engine::Fields& f) {
    f("m_layers", m_layers);
    f("m_range", m_range);
    f("m_curve", m_curve);
    f("m_camera", m_camera);
    f("m_speed", m_speed);
    f("m_pixelScale", m_pixelScale);
    f("m_orthoSize", m_orthoSize);
}

void titleBackgroundPan::bindings(engine::Bindings& b) { b.method("Finish", &titleBackgroundPan::Finish); }

void titleBackgroundPan::Update() {
    m_progress = std::min(1.0f, m_progress + m_speed * engine::Time::deltaTime);
    SetLerp(m_curve.Evaluate(m_progress), true);
}

void titleBackgroundPan::SetLerp(float value, bool pixel) {
    m_lerp = value;
    if (m_layers.empty()) return;
    const float s = value > 0 && value < 1 ? m_pixelScale : 1.0f;
    // A larger view starts the pan higher: with the default range, 5.8 at size 2.7 (k = 0) and
    // 10.8 at 7.2 (k = 1). The end stays m_range.y.
    const float k = engine::InverseLerp(2.7f, 7.2f, m_orthoSize);
    const float L = engine::Lerp(m_range.x + 5 * k, m_range.y, value);
    const int n = static_cast<int>(m_layers.size());
    for (int i = n - 1; i >= 0; --i) {
        parallaxLayer& p = m_layers[i];
        if (!p.layer) continue;
        const float first = i == 0 ? 3.25f * k : 0.0f;
        // Rounds up to steps of 1 / (s x 100): at s = 2 a sum of 0.013 gives 2.6, so pixel 3 and y
        // 0.015.
        const int pixelPos = static_cast<int>(std::ceil(s * 100 * (L * p.multiplier + p.offset + first)));
        // The layers nearer the front move faster: when this one has not moved a pixel, none behind it has.
        if (pixel && pixelPos == p.m_lastPixel) return;
        p.m_lastPixel = pixelPos;
        p.layer->set_localPosition({0, static_cast<float>(pixelPos) / (s * 100), static_cast<float>(n - i)});
    }
}
