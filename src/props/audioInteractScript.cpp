/*
 * Looks up the item's audio object on a tap, keeps it for later taps and returns false.
 */
#include "props/audioInteractScript.h"

ENGINE_REGISTER_COMPONENT(audioInteractScript)

bool audioInteractScript::PlacedInteract(bool _instant) {
    (void)_instant;
    if (!m_audioGo)
        if (itemScript* it = item()) m_audioGo = it->audioGO();
    return false;
}

void audioInteractScript::fields(engine::Fields& f) { f("m_audio", m_audio); }
