// The in-level screen controller. LATER: the in-level screens; for now only the sound hooks the
// option rows and the navigation handler call.
#pragma once

#include <string>

#include "engine/core/core.h"
#include "input/uiMenuHooks.h"

class gameUIScript : public engine::Component, public uiMenuHooks {
    ENGINE_COMPONENT(gameUIScript)
public:
    bool IsTitleScreen() const override { return false; }
    bool m_ignoreNextMenuChange = false;
    std::string m_audioGamepadMenuMove;
    // Sound hooks: no sound is played, a hook at most tests its name.
    void Change() {}
    void Slide(bool /*_increased*/) {}
    void MenuSelectionChange() override;
    void fields(engine::Fields& f) override;
    void bindings(engine::Bindings& b) override;
};
