// Stage operations the in-level screens call that the stage controller does not have yet. Each is
// the stand-in its caller needs until the real operation lands; swap the call for it then.
#pragma once

class gameScript;

struct uiStagePending {
    // LATER: gameScript::LoadAlbum with the phases: the save on leaving, the album page and the fade.
    static void LoadAlbum(gameScript& game);
    // LATER: gameScript::LoadTitle with the phases.
    static void LoadTitle(gameScript& game);
    // LATER: gameScript::ReloadLevel with the phases (start over).
    static void ReloadLevel(gameScript& game);
    // LATER: gameScript::ValidateToggle with the phases.
    static void ValidateToggle(gameScript& game);
    // LATER: gameScript::PlaybackReturn with replay playback.
    static void PlaybackReturn(gameScript& game);
};
