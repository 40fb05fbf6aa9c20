// The game-state service: one persistent component that owns settings, saving and scene changes.
// Its static operations are reached from every subsystem.
#pragma once

#include "engine/core/core.h"

class uiCursor;

class gameStateScript : public engine::Component {
    ENGINE_COMPONENT(gameStateScript)
public:
    static inline gameStateScript* s_instance = nullptr;

    // Marks the preferences store for writing at the next save point.
    static void PrefSaveDirty();
    // The pointer cursor the service hands to the input handler; null until one is registered.
    static uiCursor* GetCursor();

    static inline bool s_prefSaveDirty = false;
};
