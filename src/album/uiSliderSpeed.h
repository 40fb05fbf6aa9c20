// The replay speed slider of the album's replay dialog: shows and stores "playback_speed" (1 to 4) and
// tells the album's controller when it moved, as the message "Slide" (true when it rose).
#pragma once

#include "engine/core/core.h"

namespace engine::ui {
class Slider;
}

class uiSliderSpeed : public engine::Component {
    ENGINE_COMPONENT(uiSliderSpeed)
public:
    engine::Ref<engine::Object> m_albumManager;

    void Start() override;
    // Bound to the step buttons.
    void Slide(int _value);
    // The slider's value-changed callback.
    void Set(float _value);
    void fields(engine::Fields& f) override;
    void bindings(engine::Bindings& b) override;

private:
    engine::ui::Slider* slider() const;
};
