// A button that opens an address in the desktop's browser.
#pragma once

#include <string>

#include "engine/core/core.h"

class openLinkScript : public engine::Component {
    ENGINE_COMPONENT(openLinkScript)
public:
    std::string m_url;

    // Bound to the button in the scene.
    void OpenURL();

    void fields(engine::Fields& f) override { f("m_url", m_url); }
    void bindings(engine::Bindings& b) override;
};
