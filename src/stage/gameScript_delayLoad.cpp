/*
 * Starts loading a scene, waits two seconds, then lets the load advance.
 */
#include "stage/gameScript.h"
#include "state/gameStateScript.h"

engine::Routine gameScript::DelayLoad(std::string scene) {
    gameStateScript::LoadSceneStart(scene);
    co_await engine::Wait(2.0f);
    gameStateScript::LoadSceneAdvance();
}
