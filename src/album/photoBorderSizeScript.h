// Sizes a photo border's frame to the canvas height less an offset, again after each screen-size
// change once the canvas has its new size.
#pragma once

#include "engine/core/core.h"

class photoBorderSizeScript : public engine::Component {
    ENGINE_COMPONENT(photoBorderSizeScript)
public:
    void OnEnable() override { Resize(); }
    void Resize();
    // Waits for the end of the frame, then Resize.
    void SetSize();
    void fields(engine::Fields& f) override { f("m_offset", m_offset); }

    int32_t m_offset = 51;

private:
    engine::Routine ResizeAtEndOfFrame();
};
