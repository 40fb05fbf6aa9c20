// The year counter of the stage intro: four digits that flip from left to right through their
// flip-books, one frame each thirtieth of a second.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/core/core.h"

namespace engine {
class Sprite;
class SpriteRenderer;
}  // namespace engine

class dateAnimateScript : public engine::Component {
    ENGINE_COMPONENT(dateAnimateScript)
public:
    static constexpr int32_t c_flipFrames = 15;
    // One digit value's flip-book.
    struct Number {
        std::vector<std::shared_ptr<engine::Sprite>> frame;
        void fields(engine::Fields& f);
    };

    void Awake() override;
    void Update() override;
    void fields(engine::Fields& f) override;

    // Shows a year (0..9999): its digits, the x of each digit renderer and of the counter.
    void SetDate(int32_t year, const std::vector<float>& yearPos, float rootPos);

    std::vector<engine::Ref<engine::SpriteRenderer>> m_renderers;
    std::vector<Number> m_numbers;
    std::array<int32_t, 4> m_year{};
    bool m_active = false;
    int32_t m_frame = 0;
    bool m_newFrame = true;
    float m_timer = 0;
    float m_frameInterval = 0.033333335f;
};
