// The photo-mode screen until photo mode comes: as soon as it may take input it hands back to the stage.
#pragma once

#include "engine/core/core.h"

class gameUIScript;

// LATER: photo mode replaces this stand-in on its screen.
class uiPhotoModeStandIn : public engine::Component {
    ENGINE_COMPONENT(uiPhotoModeStandIn)
public:
    void ControlsActive(bool value);
    void fields(engine::Fields& f) override;
    void bindings(engine::Bindings& b) override;
    engine::Ref<gameUIScript> m_ui;
};
