// A button of the stage's interface that fires when the finger rests on it while an item is held:
// after the hold duration, then again after each repeat pause.
#pragma once

#include "engine/core/core.h"
#include "engine/core/pointer.h"
#include "engine/ui/selectable.h"

class gameScript;

class uiItemDragHoldButtonInvoker : public engine::Component,
                                    public engine::IPointerEnterHandler,
                                    public engine::IPointerExitHandler {
    ENGINE_COMPONENT(uiItemDragHoldButtonInvoker)
public:
    float m_holdDuration = 1;
    float m_holdTimer = 0;  // counting while above 0
    bool m_isOverUI = false;
    bool m_repeatable = true;
    float m_repeatDelay = 0.5f;
    float m_repeatDelayTimer = 0;
    bool m_touchOnly = true;  // a hold starts on entry only while the family is touch
    engine::Ref<engine::ui::Button> m_button;
    engine::Ref<gameScript> m_gameScript;
    bool m_isItemHeld = false;

    void OnBeginHold();
    void OnCancel();
    void OnFinishHold();
    // One frame of dt seconds.
    void Step(float _dt);

    void fields(engine::Fields& f) override;
    void bindings(engine::Bindings& b) override;
    void Start() override;
    void Update() override;
    void OnPointerEnter(engine::PointerEventData&) override;
    void OnPointerExit(engine::PointerEventData&) override;
};
