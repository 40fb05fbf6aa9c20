// The control last entered by the pointer or selected by navigation. Navigation elements write it;
// the floor plan, the pause notepad, the controls screen and the language list read it.
#pragma once

#include "engine/core/core.h"
#include "engine/ui/selectable.h"

struct uiEventSystemExtension {
    // A weak handle: it reads null once the control is gone.
    static inline engine::Ref<engine::ui::Selectable> enteredSelectable;
};
