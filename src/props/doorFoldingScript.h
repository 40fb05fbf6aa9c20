// A folding door of a room: an operable fixture that switches the nodes behind it.
// LATER: its node sets, art and motion, with the door's own behaviour.
#pragma once

#include "props/usableFixture.h"

class doorFoldingScript : public usableFixture {
    ENGINE_COMPONENT(doorFoldingScript)
public:
    // LATER: the door's motion and node sets; until then it is what the zone's restore last set
    // (closed at start).
    bool isOpen() const { return m_open; }
    bool GetSaveData() const { return m_open; }
    void SetSaveData(bool _open) { m_open = _open; }
    // The player's use: the usable index of the door that moved, or -1. LATER: the door's motion;
    // until then it never moves.
    int32_t Use() { return -1; }

    bool m_open = false;
};
