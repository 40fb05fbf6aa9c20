#include "ui/gameUIScript.h"

ENGINE_REGISTER_COMPONENT(gameUIScript)

void gameUIScript::fields(engine::Fields& f) { f("m_audioGamepadMenuMove", m_audioGamepadMenuMove); }

void gameUIScript::bindings(engine::Bindings& b) {
    b.method("Change", &gameUIScript::Change);
    b.method("Slide", &gameUIScript::Slide);
    b.method("MenuSelectionChange", &gameUIScript::MenuSelectionChange);
}

void gameUIScript::MenuSelectionChange() {
    if (m_ignoreNextMenuChange) {
        m_ignoreNextMenuChange = false;
        return;
    }
    (void)m_audioGamepadMenuMove.empty();
}
