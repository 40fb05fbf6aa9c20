// The stage's sticker queue and photo-mode button, as the sticker service uses them.
#include "engine/ui/selectable.h"
#include "stage/gameScript.h"
#include "state/statsScript.h"

void gameScript::UnlockSticker(std::shared_ptr<engine::Sprite> sprite, int32_t page) {
    m_stickerUnlockList.push_back(std::move(sprite));
    m_stickerLastUnlock = page;
    m_stickerUnlockDelay = 0.5f;
    // LATER: the stage's frame loop hands queued stickers to the unlock sequence once the photo-mode
    // button shows and no sequence runs.
}

void gameScript::PulsePhotomode() {
    if (engine::ui::Button* button = m_photomodeButton.get()) button->gameObject().SetActive(true);
    // LATER: the button's appear gradient over 2 s and the star burst come with the stage HUD.
}

void gameScript::EnablePhotomode() {
    PulsePhotomode();
    statsScript::StickerAwardEffect();
}
