// A hook or holder point on a wall or furniture: one node of its own in the zone's grid.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/sprite.h"
#include "grid/zoneScript.h"

class hookScript : public engine::Component {
    ENGINE_COMPONENT(hookScript)
public:
    enum class hookType : int32_t { hook = 0, hookFlipped = 1, holder = 2, holderFlipped = 3 };

    // Called once by the zone's set-up, in hierarchy order. Adding the hook's node to the grid
    // comes with the hook points and node blocks; until then the hook keeps the zone only.
    void Register(zoneScript* zone);
    int32_t index() const { return m_index; }
    engine::Vector3 position() const { return m_position; }

    void fields(engine::Fields& f) override;

    engine::Ref<zoneScript> m_zone;
    int32_t m_index = -1;
    engine::Vector3 m_position;
    int32_t m_size = 0;
    engine::Vector3 m_groundPosition;
    engine::Ref<engine::SpriteRenderer> m_sprite;                // optional art
    std::vector<std::shared_ptr<engine::Sprite>> m_states;       // [0] free, [1] occupied
    hookType m_hookType = hookType::hook;
    zoneScript::itemNode::nodeType m_nodeType = zoneScript::itemNode::nodeType::zone2;
};

ENGINE_ENUM(hookScript::hookType, hook, hookFlipped, holder, holderFlipped)
