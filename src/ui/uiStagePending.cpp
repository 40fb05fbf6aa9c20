/*
 * Static steps for leaving or restarting a stage: save or discard, stop play, set the state for
 * the next scene, and only then start the fade.
 */
#include "ui/uiStagePending.h"

#include "engine/core/core.h"
#include "stage/gameScript.h"
#include "state/gameStateScript.h"
#include "state/saveData.h"

// Leaving for the album or the title saves, stops the stage and fades out.
void uiStagePending::LoadAlbum(gameScript& game) {
    game.FileSaveAction(true);
    game.GameActive(false);
    gameStateScript::set_albumPage(game.currentStage());
    gameStateScript::SetAlbumLoadGame();
    gameStateScript::LoadSceneFade("album", 0.25f, true);
}

void uiStagePending::LoadTitle(gameScript& game) {
    game.FileSaveAction(true);
    game.GameActive(false);
    gameStateScript::SetQuickTitleReturn();
    gameStateScript::LoadSceneFade("title", 0.25f);
}

void uiStagePending::ReloadLevel(gameScript& game) {
    // Unlike the two exits above, nothing is saved: the temporary data goes before the same scene
    // is loaded again.
    saveData::DiscardTemp();
    const engine::Scene* scene = game.gameObject().scene();
    if (scene) gameStateScript::LoadSceneFade(scene->name(), 0.25f);
}

void uiStagePending::ValidateToggle(gameScript& game) {
    // validate goes to unpack and any other phase goes to validate, so the phase before validating
    // is not remembered.
    game.SetPhase(game.m_phase == gameScript::gamePhase::validate ? gameScript::gamePhase::unpack
                                                                  : gameScript::gamePhase::validate);
}

void uiStagePending::PlaybackReturn(gameScript& game) { (void)game; }
