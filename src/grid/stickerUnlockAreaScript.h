// An area of a room that awards a sticker when its rule is met by the items on it.
#pragma once

#include "grid/zoneScript.h"

class stickerUnlockAreaScript : public engine::Component {
    ENGINE_COMPONENT(stickerUnlockAreaScript)
public:
    // Called once by the zone's set-up. Collecting the node set and checking the rule come with the sticker areas; until then it keeps the zone only.
    void Register(zoneScript* zone);
    zoneScript* zone() const { return m_zone.get(); }

    engine::Ref<zoneScript> m_zone;
};
