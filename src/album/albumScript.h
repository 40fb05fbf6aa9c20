// The album screen's controller. So far it answers the game-state service's resolution change and
// holds the sticker button the sticker unlock sequence flies to.
#pragma once

#include "engine/core/core.h"

namespace engine::ui {
class Button;
}

class albumScript : public engine::Component {
    ENGINE_COMPONENT(albumScript)
public:
    // LATER: the album layout follows the screen size; until then a resolution change does nothing.
    void SetResolution(int width, int height);

    // LATER: the button's pulse animation comes with the album pages; until then its image is made
    // opaque again, so the unlock sequence never leaves it invisible.
    void PulseStickerButton();
    // The opacity of the sticker button's image (the unlock sequence hides it while the ball flies).
    void SetStickerButtonAlpha(float alpha);
    engine::Ref<engine::ui::Button> m_stickerButton;

    void fields(engine::Fields& f) override;
};
