// A router's blinking lights: "router_on" plays while the item stands at a valid place and
// "router_off" otherwise, and the lights keep blinking while the player looks at another room.
#pragma once

#include <vector>

#include "grid/attachmentBaseScript.h"

class zoneScript;
namespace engine {
class Animator;
}

class displayPowerOnScript : public attachmentBaseScript {
    ENGINE_COMPONENT(displayPowerOnScript)
public:
    static constexpr size_t c_lights = 4;

    void ChangeValidity(bool _valid) override;
    void ChangeState(itemScript::itemState _state) override;
    void DestroyItem() override;

    void fields(engine::Fields& f) override;

    engine::Ref<engine::Animator> m_animator;
    std::vector<engine::Ref<engine::Transform>> m_lights;
    std::vector<engine::Vector2> m_posNormal;
    std::vector<engine::Vector2> m_posFlipped;
    engine::Ref<zoneScript> m_zone;

private:
    void PlaceLights(const std::vector<engine::Vector2>& _positions);
};
