/*
 * Start caches the item whose audio object goes along with the request; lifting the item, an empty
 * sound name or a missing item asks for nothing.
 */
#include "props/simpleSfkScript.h"

#include "stage/stageServices.h"

ENGINE_REGISTER_COMPONENT(simpleSfkScript)

void simpleSfkScript::Start() { m_target = item(); }

void simpleSfkScript::ChangePlaced(bool _value) {
    itemScript* it = m_target.get();
    if (!_value || m_audio.empty() || !it) return;
    ++m_requests;
    if (stageServices* game = stageServices::Find()) game->playAudio(m_audio, it->audioGO());
}

void simpleSfkScript::fields(engine::Fields& f) { f("m_audio", m_audio); }
