/*
 * Exposes the replay dialog's three button references as named fields and adds no behaviour.
 */
#include "album/uiPlaybackSetup.h"

#include "engine/ui/rect_transform.h"

ENGINE_REGISTER_COMPONENT(uiPlaybackSetup)

void uiPlaybackSetup::fields(engine::Fields& f) {
    f("m_buttonPlay", m_buttonPlay);
    f("m_buttonVideo", m_buttonVideo);
    f("m_buttonGif", m_buttonGif);
}
