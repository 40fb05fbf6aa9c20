// The album replay dialog's three buttons (watch, video, GIF), for the dialog to place and navigate.
#pragma once

#include "engine/core/core.h"

namespace engine::ui {
class RectTransform;
}

class uiPlaybackSetup : public engine::Component {
    ENGINE_COMPONENT(uiPlaybackSetup)
public:
    engine::Ref<engine::ui::RectTransform> m_buttonPlay, m_buttonVideo, m_buttonGif;
    void fields(engine::Fields& f) override;
};
