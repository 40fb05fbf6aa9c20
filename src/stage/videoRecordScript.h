// The video recording of a watched replay.
// LATER: the recording and the moved file; until then stopping reports a failure (no path) on the
// next frame.
#pragma once

#include <cstdint>

#include "engine/core/core.h"

class videoRecordScript : public engine::Component {
    ENGINE_COMPONENT(videoRecordScript)
public:
    void StartRecording() { m_recording = true; }
    void StopRecording();
    bool isRecording() const { return m_recording; }
    void Update() override;
    bool m_recording = false;
    int32_t m_stopFrame = -1;
};
