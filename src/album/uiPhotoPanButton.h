// One of photo mode's hold-to-pan buttons: while the pointer holds it down the camera pans that way;
// lifting, leaving the button or the button going away stops the pan.
#pragma once

#include "engine/core/core.h"
#include "engine/core/pointer.h"

class photoModeScript;

class uiPhotoPanButton : public engine::Component,
                         public engine::IPointerDownHandler,
                         public engine::IPointerUpHandler,
                         public engine::IPointerExitHandler {
    ENGINE_COMPONENT(uiPhotoPanButton)
public:
    engine::Ref<photoModeScript> m_script;
    // True pans sideways (x), false up and down (y).
    bool m_horizontal = true;
    // -1 or 1.
    int32_t m_direction = 1;

    void Start() override;
    void OnDisable() override;
    void OnPointerDown(engine::PointerEventData&) override;
    void OnPointerUp(engine::PointerEventData&) override;
    void OnPointerExit(engine::PointerEventData&) override;
    void fields(engine::Fields& f) override;

private:
    void Hold(bool _down);
    bool m_held = false;
};
