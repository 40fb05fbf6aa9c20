// The filter intensity row of photo mode: a slider control of 0..10 in whole steps showing a value
// of 0..1, which reports changes made on the control to its photo-mode owner.
#pragma once

#include <vector>

#include "engine/core/core.h"

class photoModeScript;
namespace engine::ui {
class Slider;
}

class uiSliderGeneric : public engine::Component {
    ENGINE_COMPONENT(uiSliderGeneric)
public:
    float value() const { return m_value; }
    void SetSlide(float value, photoModeScript* script);
    // Shows a value without telling the owner.
    void SetSlide(float value);
    // The control changed (0..10).
    void Set(float value);
    void Enable(bool value);
    void Increase();
    void Decrease();
    void fields(engine::Fields& f) override;
    void bindings(engine::Bindings& b) override;

    float m_value = 1;
    engine::Ref<photoModeScript> m_script;
    engine::Ref<engine::ui::Slider> m_slider;
    std::vector<engine::Ref<engine::Object>> m_iconNodes;

private:
    engine::ui::Slider* slider();
    int m_listener = 0;
};
