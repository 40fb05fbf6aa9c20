// The title's panning background: layers placed by a pan position at the screen's pixel scale.
// For now it only takes the scale the screen-scale component gives it; placing its layers comes
// with the title flow.
#pragma once

#include "engine/core/core.h"

class titleBackgroundPan : public engine::Component {
    ENGINE_COMPONENT(titleBackgroundPan)
public:
    float m_pixelScale = 2.0f;
    float m_orthoSize = 2.7f;

    // Re-places the layers at the current pan position.
    // LATER: the layers and their placement come with the title flow; until then nothing moves.
    void SetLerp() {}
};
