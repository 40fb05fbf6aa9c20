// The in-level pause menu. Declared here so the option rows can ask its items-anywhere question.
// LATER: the pause notepad itself (pages, flips, its prompt); until then ShowConfirm does nothing.
#pragma once

#include "engine/core/core.h"

class uiGameMenuScript : public engine::Component {
    ENGINE_COMPONENT(uiGameMenuScript)
public:
    // Opens the pause menu's items-anywhere question.
    void ShowConfirm() {}
};
