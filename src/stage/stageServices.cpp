#include "stage/stageServices.h"

#include "stage/cameraOverlayScript.h"
#include "stage/gameScript.h"
#include "state/gameStateScript.h"
#include "state/saveData.h"
#include "state/statsScript.h"

gameTypes::matchItem::matchItem(itemScript* _item, int32_t _zone, engine::Vector2 _position,
                                zoneTypes::itemNode::nodeStyle _style, zoneTypes::itemNode::nodeType _type)
    : item(_item), zone(_zone), position(_position), style(_style), type(_type) {}

stageServices* stageServices::Find() { return gameScript::Find(); }

engine::Component* stageServices::validationOverlay() const { return GetComponent<cameraOverlayScript>(); }

bool stageServices::AwardSticker(stickers sticker, bool albumUnlock) {
    return statsScript::AwardSticker(sticker, albumUnlock);
}

void stageServices::SpecialEvent(specialEvents event) { statsScript::SpecialEvent(event); }

int32_t stageServices::AlbumColor() { return saveData::GetAlbumColor(); }

void stageServices::PrefSaveDirty() { gameStateScript::PrefSaveDirty(); }

uiCursor* stageServices::GetCursor() { return gameStateScript::GetCursor(); }
