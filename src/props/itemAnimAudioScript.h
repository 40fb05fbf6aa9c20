// The sound anchor of an animated prop: a child object kept at depth 0 for the prop's sounds.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/core.h"

class itemAnimAudioScript : public engine::Component {
    ENGINE_COMPONENT(itemAnimAudioScript)
public:
    // Makes the anchor "audioGO" under the component's object, once.
    void Init();
    void Start() override { Init(); }
    // The anchor; it exists once the component has started.
    engine::Transform* audioTransform() const { return m_audio ? &m_audio->transform() : nullptr; }
    // Puts the anchor at depth 0 for the stage's reverb (the id itself is not used further).
    void SetReverb(uint32_t _reverbID);
    void PlaySound(const std::string& _audio);

    bool m_init = false;
    engine::Ref<engine::Object> m_audio;
};
