// Stage fixtures that start a stage fresh play its year intro through, so the rooms stand where play
// begins (the intro lifts the room 9 units and holds room changes, zoom and saving for 5 s).
#pragma once

#include <string>

#include "engine/core/world.h"
#include "engine/io/prefs.h"
#include "stage/gameScript.h"

// Its last moment only: the rest of the scene (the sun beam's flicker) sees one frame more.
inline void FinishStageIntro(engine::World& world) {
    gameScript* game = world.FindObjectOfType<gameScript>();
    if (!game || !game->IsDateNodeActive()) return;
    game->m_dateNodeTime = 5.0f;
    world.Step(0.02f);
}

// A stage finished before starts with items valid anywhere ("endnumN"): fixtures that play a stage
// as a first-time player, or twice in one test, forget the endings first.
inline void ForgetFinishedStages() {
    for (int i = 1; i <= 8; ++i) engine::PlayerPrefs::DeleteKey("endnum" + std::to_string(i));
}
