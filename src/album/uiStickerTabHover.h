// On photo mode's sticker tab: while a sticker is held, pointing at the tab peeks the sheet out and
// leaving it retracts the sheet; after a touch lifted over the tab, the next press anywhere does.
#pragma once

#include "engine/core/core.h"
#include "engine/core/pointer.h"

class photoModeScript;

class uiStickerTabHover : public engine::Component,
                          public engine::IPointerEnterHandler,
                          public engine::IPointerExitHandler {
    ENGINE_COMPONENT(uiStickerTabHover)
public:
    void Start() override;
    void Update() override;
    void OnPointerEnter(engine::PointerEventData&) override;
    void OnPointerExit(engine::PointerEventData&) override;

    engine::Ref<photoModeScript> m_script;
    bool m_checkForOutsideTouchDown = false;
};

// On each sticker modifier button (larger, smaller, turn, mirror): while the pointer is over one, a
// press there neither places nor discards the sticker in hand.
class uiStickerModifierHover : public engine::Component,
                               public engine::IPointerEnterHandler,
                               public engine::IPointerExitHandler {
    ENGINE_COMPONENT(uiStickerModifierHover)
public:
    void Start() override;
    void OnPointerEnter(engine::PointerEventData&) override;
    void OnPointerExit(engine::PointerEventData&) override;
    void fields(engine::Fields& f) override;

    engine::Ref<photoModeScript> m_script;
    int32_t m_action = 0;
};
