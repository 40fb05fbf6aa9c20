/*
 * Each call at or above the threshold asks for the award; the default 4 means five items in all.
 */
#include "props/stackCountScript.h"

ENGINE_REGISTER_COMPONENT(stackCountScript)

void stackCountScript::Stack(int32_t _stack) {
    if (_stack >= m_stackThreshold) stageServices::AwardSticker(m_stickerUnlock, false);
}

void stackCountScript::fields(engine::Fields& f) {
    f("m_stackThreshold", m_stackThreshold);
    f("m_stickerUnlock", m_stickerUnlock);
}
