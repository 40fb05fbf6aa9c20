/*
 * Gives props and other callers one narrow way to reach the stage controller and the global
 * services. Some calls go straight to the stats, save, game-state or input code, while the rest
 * cast this object to gameScript and forward to it. Those casts are unchecked, so an object used
 * through this base must really be a gameScript.
 */
#include "stage/stageServices.h"

#include "input/inputHandler.h"
#include "stage/cameraOverlayScript.h"
#include "stage/gameScript.h"
#include "state/gameStateScript.h"
#include "state/saveData.h"
#include "state/statsScript.h"

// The conversion to the base needs gameScript's full definition, which is why the lookup lives
// here and not in a header.
stageServices* stageServices::Find() { return gameScript::Find(); }

// Returned as a plain component, so callers need not know the overlay's class. The lookup runs
// anew on every call.
engine::Component* stageServices::validationOverlay() const { return GetComponent<cameraOverlayScript>(); }

bool stageServices::AwardSticker(stickers sticker, bool albumUnlock) {
    return statsScript::AwardSticker(sticker, albumUnlock);
}

void stageServices::SpecialEvent(specialEvents event) { statsScript::SpecialEvent(event); }

void stageServices::ToiletFlush(unlocks toilet) { statsScript::ToiletFlush(toilet); }

int32_t stageServices::AlbumColor() { return saveData::GetAlbumColor(); }

void stageServices::PrefSaveDirty() { gameStateScript::PrefSaveDirty(); }

uiCursor* stageServices::GetCursor() { return gameStateScript::GetCursor(); }

// ---- what the props ask of the stage ----

int32_t stageServices::stageIndex() const { return static_cast<const gameScript*>(this)->m_currentStage; }
bool stageServices::stageActive() const { return static_cast<const gameScript*>(this)->m_gameActive; }
uint32_t stageServices::stageReverbID() const { return static_cast<const gameScript*>(this)->reverbID(); }
// The player passes itself along with its id, whereas stopping takes no argument and leaves it to
// the controller to know which one is playing.
void stageServices::MusicPlayerStart(radioToggleScript* musicPlayer, int playerId) {
    static_cast<gameScript*>(this)->MusicPlayerStart(musicPlayer, playerId);
}
void stageServices::MusicPlayerStop() { static_cast<gameScript*>(this)->MusicPlayerStop(); }
void stageServices::MusicPlayerPlace(bool value) { static_cast<gameScript*>(this)->MusicPlayerPlace(value); }
void stageServices::playAudio(const std::string& event, engine::Object* target) {
    static_cast<gameScript*>(this)->playAudio(event, target);
}
void stageServices::playAudio(const std::string& event, const std::string& itemID, engine::Object* target) {
    static_cast<gameScript*>(this)->playAudio(event, itemID, target);
}
// Hands the enum over as a plain number, so reordering its values would change what callers
// compare against.
int32_t stageServices::ControllerInputType() {
    return static_cast<int32_t>(inputHandler::CurrentControllerInputType());
}
