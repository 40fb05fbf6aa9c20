// Large fixed scenery (a counter) cut into 0.14-wide depth slices through the depth-split material,
// so that items stand in front of one part of it and behind another.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/core.h"

namespace engine {
class SpriteRenderer;
}

class environmentSplitScript : public engine::Component {
    ENGINE_COMPONENT(environmentSplitScript)
public:
    static constexpr float c_sliceWidth = 0.14f;

    void Start() override;
    void fields(engine::Fields& f) override;

    engine::Vector3 m_startPosition{0, 0, 0};
    int32_t m_segments = 1;
    int32_t m_height = 0;
    bool m_negative = false;
    std::vector<engine::Ref<engine::SpriteRenderer>> m_renderers;
};
