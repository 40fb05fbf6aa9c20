// The GIF capture of a replay: the stage asks for the frames to keep, then for the file.
// LATER: the frames themselves and the GIF file; until then the frames asked for are counted and
// the encoding reports a failure (no path) on the next frame.
#pragma once

#include <cstdint>

#include "engine/core/core.h"

class capture : public engine::Component {
    ENGINE_COMPONENT(capture)
public:
    void CaptureNext() { ++m_framesRequested; }
    void Encode(int32_t frameRate);
    void Update() override;
    int32_t m_framesRequested = 0;
    int32_t m_frameRate = 0;
    bool m_encoding = false;
    int32_t m_encodeFrame = -1;
};
