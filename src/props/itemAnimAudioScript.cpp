/*
 * Creates one child object on first need and can shift it to depth 0, while PlaySound just writes
 * a log line.
 */
#include "props/itemAnimAudioScript.h"

#include "engine/core/registry.h"

ENGINE_REGISTER_COMPONENT(itemAnimAudioScript)

void itemAnimAudioScript::Init() {
    if (m_init) return;
    m_init = true;
    m_audio = engine::World::get().CreateObject("audioGO", &transform());
}

void itemAnimAudioScript::SetReverb(uint32_t _reverbID) {
    (void)_reverbID;
    Init();
    // Negating the parent's depth cancels it: 3 becomes -3.
    if (engine::Object* anchor = m_audio.get())
        anchor->transform().set_localPosition({0, 0, -transform().position().z});
}

void itemAnimAudioScript::PlaySound(const std::string& _audio) {
    Init();
    engine::Log::Info("PLAYING " + _audio, this);
}
