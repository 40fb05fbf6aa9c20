#include "ui/frontendUIScript.h"

#include "state/gameStateScript.h"

ENGINE_REGISTER_COMPONENT(frontendUIScript)

namespace {
const bool s_resolutionTarget =
    gameStateScript::AddResolutionTarget(2, &gameStateScript::ResolutionToFirst<frontendUIScript>);
}  // namespace

void frontendUIScript::SetResolution(int, int) {}

void frontendUIScript::MenuSelectionChange() {
    if (m_ignoreNextMenuChange) {
        m_ignoreNextMenuChange = false;
        return;
    }
    (void)m_audioGamepadMenuMove.empty();
}
