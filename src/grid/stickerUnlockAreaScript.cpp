#include "grid/stickerUnlockAreaScript.h"

ENGINE_REGISTER_COMPONENT(stickerUnlockAreaScript)

void stickerUnlockAreaScript::Register(zoneScript* zone) { m_zone = zone; }
