// A volume row: its slider (0 to 10) shows and stores the volume under its key as value / 10, and
// each change is reported to the owning screen as the message "Slide" (true when it rose).
#pragma once

#include <string>

#include "engine/core/core.h"

namespace engine::ui {
class Slider;
}

class uiSlider : public engine::Component {
    ENGINE_COMPONENT(uiSlider)
public:
    static constexpr float c_default = 1.0f;
    std::string m_type;
    engine::Ref<engine::Object> m_uiScript;

    void Set(float value);
    void Reset();

    void fields(engine::Fields& f) override;
    void bindings(engine::Bindings& b) override;
    void Start() override;

private:
    engine::ui::Slider* slider() const;
};
