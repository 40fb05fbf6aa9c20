/*
 * Passes m_stickerUnlock to AwardSticker on every ChangePlaced(true), repeats included; false does
 * nothing.
 */
#include "props/unlockOnAppearScript.h"

ENGINE_REGISTER_COMPONENT(unlockOnAppearScript)

void unlockOnAppearScript::ChangePlaced(bool _value) {
    if (_value) stageServices::AwardSticker(m_stickerUnlock);
}

void unlockOnAppearScript::fields(engine::Fields& f) { f("m_stickerUnlock", m_stickerUnlock); }
