/*
 * Stores the room and index unchecked; until then the index is -1.
 */
#include "props/usableFixture.h"

#include "grid/zoneScript.h"

void usableFixture::Register(zoneScript* zone, int32_t usableIndex) {
    m_zone = zone;
    m_usableIndex = usableIndex;
}
