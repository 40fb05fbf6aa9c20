// A block of extra grid nodes on a box top or inside a drawer, added to its zone on demand.
#pragma once

#include <cstdint>

#include "engine/core/core.h"
#include "grid/zoneScript.h"

class extraNodesScript : public engine::Component {
    ENGINE_COMPONENT(extraNodesScript)
public:
    // Adds the block to the zone's grid at the component's place plus m_offset, _offset and the
    // whole-node skips; m_index becomes its first node. The shorter forms pass box size 0, and
    // the component's own m_size.
    void AddNodes(zoneScript* _zone, engine::Vector3 _offset, engine::Transform* _parent, int32_t _height,
                  int32_t _size, int32_t _boxSize);
    void AddNodes(zoneScript* _zone, engine::Vector3 _offset, engine::Transform* _parent, int32_t _height,
                  int32_t _size) {
        AddNodes(_zone, _offset, _parent, _height, _size, 0);
    }
    void AddNodes(zoneScript* _zone, engine::Vector3 _offset, engine::Transform* _parent, int32_t _height) {
        AddNodes(_zone, _offset, _parent, _height, m_size, 0);
    }
    // Marks the block for the zone's next removal; m_index keeps the block's last first node.
    void RemoveNodes(zoneScript* _zone);

    // Over the block's footprint. A block never added (m_index -1) is left alone, without a warning.
    void SetMaskLevel(zoneScript* _zone, int32_t _maskLevel);
    void ActivateNodes(zoneScript* _zone, bool _active);
    void SetForeground(zoneScript* _zone, bool _foreground);
    void SetBoxTop(zoneScript* _zone, bool _boxTop);
    // True when nothing stands on any of the block's nodes (also for a block never added).
    bool CheckNodes(zoneScript* _zone) const;
    int32_t index() const { return m_index; }

    void fields(engine::Fields& f) override {
        f("m_altColor", m_altColor);
        f("m_type", m_type);
        f("m_audio", m_audio);
        f("m_offset", m_offset);
        f("m_xSkip", m_xSkip);
        f("m_ySkip", m_ySkip);
        f("m_xWidth", m_xWidth);
        f("m_yWidth", m_yWidth);
        f("m_size", m_size);
    }

    bool m_altColor = false;
    zoneScript::itemNode::nodeType m_type = zoneScript::itemNode::nodeType::zone5;
    zoneScript::itemNode::audioSurface m_audio = zoneScript::itemNode::audioSurface::shelf;
    engine::Vector3 m_offset;
    int32_t m_xSkip = 0;
    int32_t m_ySkip = 0;
    int32_t m_xWidth = 1;
    int32_t m_yWidth = 1;
    int32_t m_size = 1;
    int32_t m_index = -1;

private:
    bool InGrid(const zoneScript* _zone) const { return _zone && m_index != -1; }
};
