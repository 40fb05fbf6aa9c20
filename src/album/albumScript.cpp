#include "album/albumScript.h"

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "state/gameStateScript.h"

ENGINE_REGISTER_COMPONENT(albumScript)

namespace {
const bool s_resolutionTarget = gameStateScript::AddResolutionTarget(3,
                                                                     &gameStateScript::ResolutionToFirst<albumScript>);
}  // namespace

void albumScript::SetResolution(int, int) {}

void albumScript::fields(engine::Fields& f) { f("m_stickerButton", m_stickerButton); }

void albumScript::PulseStickerButton() { SetStickerButtonAlpha(1.0f); }

void albumScript::SetStickerButtonAlpha(float alpha) {
    engine::ui::Button* button = m_stickerButton.get();
    if (!button) return;
    if (auto* image = button->gameObject().GetComponent<engine::ui::Image>()) {
        engine::Color c = image->color();
        c.a = alpha;
        image->set_color(c);
    }
}
