// The screen shown while a replay's file is written and after it.
// LATER: its look, the result's preview and its accept button (which returns to the album).
#pragma once

#include <string>

#include "engine/core/core.h"

class encodeScreenScript : public engine::Component {
    ENGINE_COMPONENT(encodeScreenScript)
public:
    // The file is written (its path) or failed (empty); animate: a watched replay's video.
    void Finish(bool animate, const std::string& path) {
        m_finished = true;
        m_animate = animate;
        m_path = path;
    }
    bool m_finished = false;
    bool m_animate = false;
    std::string m_path;
};
