// Rain behind a window: drops fall through a box, as many as the level clock's activity asks for,
// visible only inside the window's sprite mask. Rebuilt each time the rain is enabled.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/core.h"

namespace engine {
class Sprite;
}

class environmentRainScript : public engine::Component {
    ENGINE_COMPONENT(environmentRainScript)
public:
    // A box in the rain's local space.
    struct box {
        engine::Vector3 center{0, 0, 0};
        engine::Vector3 size{0, 0, 0};
        void fields(engine::Fields& f);
    };
    static constexpr float c_stepTime = 0.0333f;

    // Reads the activity; a new level sets the wanted drop count.
    void GetTarget();
    int32_t dropCount() const { return static_cast<int32_t>(m_drops.size()); }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void fields(engine::Fields& f) override;

    box m_bounds;
    std::shared_ptr<engine::Sprite> m_sprite;
    bool m_flipped = false;
    std::vector<engine::Ref<engine::Transform>> m_drops;
    std::vector<int32_t> m_dropSpeed;
    float m_percent = -1;
    int32_t m_activeTarget = 0, m_activeCurrent = 0;
    float m_timer = 0;

private:
    engine::Vector3 RandomPoint() const;
};
