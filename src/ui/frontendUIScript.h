// The title screen's controller. So far it only answers the game-state service's resolution change.
#pragma once

#include <string>

#include "engine/core/core.h"
#include "input/uiMenuHooks.h"

class frontendUIScript : public engine::Component, public uiMenuHooks {
    ENGINE_COMPONENT(frontendUIScript)
public:
    bool IsTitleScreen() const override { return true; }
    // Set by a screen that moves the selection itself, so its move makes no sound.
    bool m_ignoreNextMenuChange = false;
    std::string m_audioGamepadMenuMove;
    // The sound hook of a gamepad selection move (no sound is played: the hook tests its name).
    void MenuSelectionChange() override;
    // LATER: the credits screen closes and the title menu returns; until then nothing happens.
    void ReturnFromCredits() override {}
    // LATER: the title layout follows the screen size; until then a resolution change does nothing.
    void SetResolution(int width, int height);
};
