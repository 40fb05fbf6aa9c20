// Wires option rows and apply buttons placed by hand in a scene (the title's settings screens, the
// pause menu) to their owning interface.
#pragma once

#include <vector>

#include "engine/core/core.h"

class frontendUIScript;
class gameUIScript;
class uiApply;
class uiResolutionSelect;
class uiStringSelect;

class uiMenuConnector : public engine::Component {
    ENGINE_COMPONENT(uiMenuConnector)
public:
    struct ApplySet {
        engine::Ref<uiApply> m_apply;
        std::vector<engine::Ref<uiStringSelect>> m_stringSelects;
        std::vector<engine::Ref<uiResolutionSelect>> m_resolutionSelects;
        void fields(engine::Fields& f);
    };

    engine::Ref<frontendUIScript> m_uiScript;
    engine::Ref<gameUIScript> m_gameUI;
    std::vector<engine::Ref<uiStringSelect>> m_stringSelects;
    std::vector<ApplySet> m_applySets;

    void ResetToDefault();

    void fields(engine::Fields& f) override;
    void bindings(engine::Bindings& b) override;
    void Start() override;
};
