// Starts a scene load when the player clicks outside the interface (the stand-in album's way into
// the first stage), behind the title's fade-down when there is a title driver.
#pragma once

#include <string>

#include "engine/core/core.h"

class animAudioEventScript;

class loaderScript : public engine::Component {
    ENGINE_COMPONENT(loaderScript)
public:
    std::string m_levelToLoadDemo;
    engine::Ref<engine::Object> m_loadPlane;
    engine::Ref<animAudioEventScript> m_animEventScript;

    void Load();

    void fields(engine::Fields& f) override;
    void bindings(engine::Bindings& b) override;
    void Update() override;

private:
    bool m_started = false;
};
