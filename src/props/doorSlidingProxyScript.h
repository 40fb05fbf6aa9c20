// A panel between two sliding doors: pushed along by them, it passes the player's use to its left door.
#pragma once

#include <cstdint>

#include "engine/core/core.h"
#include "grid/zoneTypes.h"

class doorSlidingScript;
namespace engine {
class SpriteMask;
}

class doorSlidingProxyScript : public engine::Component {
    ENGINE_COMPONENT(doorSlidingProxyScript)
public:
    // The usable index of the door that moved, or -1 (also for a panel without a left door).
    int32_t Use();

    void Start() override;
    void LateUpdate() override;
    void fields(engine::Fields& f) override;

    zoneTypes::direction m_direction = zoneTypes::direction::yAxis;
    engine::Vector3 m_basePosition;
    engine::Ref<doorSlidingScript> m_doorRight;
    engine::Ref<doorSlidingScript> m_doorLeft;
    int32_t m_doorRangeRight = 10;
    int32_t m_doorRangeLeft = 10;
    engine::Ref<engine::SpriteMask> m_spriteMask;

private:
    bool m_started = false;
};
