/*
 * Turning controls on calls ResumePhotomode on the game interface at once; turning them off, or
 * having no interface set, does nothing.
 */
#include "ui/uiPhotoModeStandIn.h"

#include "engine/core/registry.h"
#include "ui/gameUIScript.h"

ENGINE_REGISTER_COMPONENT(uiPhotoModeStandIn)

void uiPhotoModeStandIn::ControlsActive(bool value) {
    if (value)
        if (gameUIScript* ui = m_ui.get()) ui->ResumePhotomode();
}

void uiPhotoModeStandIn::fields(engine::Fields& f) { f("m_ui", m_ui); }

void uiPhotoModeStandIn::bindings(engine::Bindings& b) {
    b.method("ControlsActive", &uiPhotoModeStandIn::ControlsActive);
}
