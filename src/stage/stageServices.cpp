#include "stage/stageServices.h"

#include "stage/cameraOverlayScript.h"
#include "stage/gameScript.h"
#include "state/gameStateScript.h"
#include "state/saveData.h"
#include "state/statsScript.h"

stageServices* stageServices::Find() { return gameScript::Find(); }

engine::Component* stageServices::validationOverlay() const { return GetComponent<cameraOverlayScript>(); }

bool stageServices::AwardSticker(stickers sticker, bool albumUnlock) {
    return statsScript::AwardSticker(sticker, albumUnlock);
}

void stageServices::SpecialEvent(specialEvents event) { statsScript::SpecialEvent(event); }

void stageServices::ToiletFlush(unlocks toilet) { statsScript::ToiletFlush(toilet); }

int32_t stageServices::AlbumColor() { return saveData::GetAlbumColor(); }

void stageServices::PrefSaveDirty() { gameStateScript::PrefSaveDirty(); }

uiCursor* stageServices::GetCursor() { return gameStateScript::GetCursor(); }
