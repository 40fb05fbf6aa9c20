// Explicit up and down links between two selectables, with no sideways moves.
// LATER: through the navigation elements' own links once those exist.
#pragma once

#include "engine/ui/selectable.h"

namespace uiNavigationLinks {

// above goes down to below, below goes up to above; each keeps its other vertical target.
inline void LinkVertical(engine::ui::Selectable* above, engine::ui::Selectable* below) {
    if (!above || !below) return;
    engine::ui::Navigation a = above->navigation(), b = below->navigation();
    a.mode = b.mode = engine::ui::Navigation::Mode::Explicit;
    a.selectOnDown = engine::Ref<engine::Component>(below);
    a.selectOnLeft = a.selectOnRight = {};
    b.selectOnUp = engine::Ref<engine::Component>(above);
    b.selectOnLeft = b.selectOnRight = {};
    above->set_navigation(a);
    below->set_navigation(b);
}

}  // namespace uiNavigationLinks
