// A hook or holder point on a wall or furniture: one node of its own in the zone's grid.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/sprite.h"
#include "grid/zoneScript.h"

namespace engine {
class Collider2D;
}

class hookScript : public engine::Component {
    ENGINE_COMPONENT(hookScript)
public:
    enum class hookType : int32_t { hook = 0, hookFlipped = 1, holder = 2, holderFlipped = 3 };

    // Called once by the zone's set-up, in hierarchy order: adds the hook's node (half a unit below
    // a hook, at the point itself for a holder) and takes the hook's collider.
    void Register(zoneScript* zone);
    int32_t index() const { return m_index; }
    engine::Vector3 position() const { return m_position; }

    // Free (true): collider on and the free art; occupied (false): collider off and the occupied
    // art. Works whether or not the hook's object is active.
    void Collision(bool _value);

    void fields(engine::Fields& f) override;
    void bindings(engine::Bindings& b) override;

    engine::Ref<zoneScript> m_zone;
    int32_t m_index = -1;
    engine::Vector3 m_position;
    engine::Ref<engine::Collider2D> m_collision;
    int32_t m_size = 0;
    engine::Vector3 m_groundPosition;
    engine::Ref<engine::SpriteRenderer> m_sprite;           // optional art
    std::vector<std::shared_ptr<engine::Sprite>> m_states;  // [0] free, [1] occupied
    hookType m_hookType = hookType::hook;
    zoneScript::itemNode::nodeType m_nodeType = zoneScript::itemNode::nodeType::zone2;
};

ENGINE_ENUM(hookScript::hookType, hook, hookFlipped, holder, holderFlipped)
