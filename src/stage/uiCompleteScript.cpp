/*
 * Switches the star's object on and off by mode and tells the stage controller when a shown star
 * goes away.
 */
#include "stage/uiCompleteScript.h"

#include "engine/ui/selectable.h"
#include "stage/gameScript.h"

ENGINE_REGISTER_COMPONENT(uiCompleteScript)

void uiCompleteScript::Active(int32_t mode) {
    const bool wasShown = m_mode != 0;
    m_mode = mode;
    if (mode != 0) {
        gameObject().SetActive(true);
        for (auto* b : gameObject().GetComponentsInChildren<engine::ui::Button>(true)) b->set_interactable(true);
        return;
    }
    // A repeated 0 stops here, so nothing is reported twice.
    if (!wasShown) return;
    gameObject().SetActive(false);
    if (gameScript* game = gameScript::Find()) game->SetCompleteTriggered();
}
