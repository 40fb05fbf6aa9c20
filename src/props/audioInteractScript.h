// Makes a placed item tappable for a sound; the tap is not recorded as an interaction.
#pragma once

#include <string>

#include "grid/attachmentBaseScript.h"

class audioInteractScript : public attachmentBaseScript {
    ENGINE_COMPONENT(audioInteractScript)
public:
    bool canPlacedInteract() override { return true; }
    bool PlacedInteract(bool _instant) override;
    void fields(engine::Fields& f) override;

    std::string m_audio;
    engine::Ref<engine::Object> m_audioGo;
};
