// A settings slider whose track, fill and handle tint together: the selection state's colour goes
// to every graphic below the target graphic, not to the target alone.
#pragma once

#include <vector>

#include "engine/ui/slider.h"

class MultiImageSlider : public engine::ui::Slider {
    ENGINE_COMPONENT(MultiImageSlider)
public:
    // The target graphic and every graphic below it, gathered on first use.
    std::vector<engine::Ref<engine::ui::Graphic>> m_graphics;

    void fields(engine::Fields& f) override { Slider::fields(f); }

protected:
    void DoStateTransition(SelectionState state, bool instant) override;

private:
    bool m_gathered = false;
    bool m_refusedWarned = false;
};
