// A block of extra grid nodes on a box top or inside a drawer, added to its zone on demand.
#pragma once

#include <cstdint>

#include "engine/core/core.h"
#include "grid/zoneScript.h"

class extraNodesScript : public engine::Component {
    ENGINE_COMPONENT(extraNodesScript)
public:
    // LATER: adding, removing and switching the block's nodes come with the node blocks; until then
    // the block is never in the grid, its nodes count as free and switching them does nothing.
    bool CheckNodes(zoneScript* _zone) const {
        (void)_zone;
        return true;
    }
    void ActivateNodes(zoneScript* _zone, bool _active) { (void)_zone, (void)_active; }
    void RemoveNodes(zoneScript* _zone) { (void)_zone; }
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
};
