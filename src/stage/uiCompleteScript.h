// The completion star over the HUD. The stage controller shows it when an ending is offered and hides
// it when the ending is withdrawn; the star's button (a child) is bound to gameScript::Complete.
//
// It lives beside the stage controller, as the room buttons do: the controller calls it, and a stage
// folder may not include a screen's header.
#pragma once

#include <cstdint>

#include "engine/core/core.h"

class uiCompleteScript : public engine::Component {
    ENGINE_COMPONENT(uiCompleteScript)
public:
    // 0 hides a shown star (and tells the stage it was shown before), 1 the star, 2 the dark star.
    // LATER: the star's grow, shrink and sparkle frames; until then it shows and hides at once.
    void Active(int32_t mode);
    bool shown() const { return m_mode != 0; }
    int32_t mode() const { return m_mode; }
    // Hidden without its cancel sound (the star was pressed).
    bool m_silent = false;
    int32_t m_mode = 0;
};
