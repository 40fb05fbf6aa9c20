// Awards its sticker whenever its item is put down, valid or not; a hover preview awards nothing.
#pragma once

#include "grid/attachmentBaseScript.h"
#include "stage/stageServices.h"

class unlockOnAppearScript : public attachmentBaseScript {
    ENGINE_COMPONENT(unlockOnAppearScript)
public:
    void ChangePlaced(bool _value) override;
    void fields(engine::Fields& f) override;

    stageServices::stickers m_stickerUnlock = stageServices::stickers::initial;  // the template names the sticker
};
