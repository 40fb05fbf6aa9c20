/*
 * Looks up where an old node index lands in the current room. GetNode reads the entry's style and
 * new position, and for an overflow entry asks FindType, which searches the same table by old
 * pixels, to supply the type. The table is filled through fields and the lookups leave it
 * unchanged.
 */
#include "grid/zoneRemapScript.h"

#include <string>

ENGINE_REGISTER_COMPONENT(zoneRemapScript)

using RemapNode = zoneRemapScript::RemapNode;

RemapNode::RemapNode(const zoneScript::nodeData& _node, nodeStyle _style)
    : style(_style), type(_node.m_type), x1(_node.m_x), x2(_node.m_x), y1(_node.m_y), y2(_node.m_y) {}

RemapNode::RemapNode(const zoneScript::itemNode& _node)
    : style(_node.m_style), type(_node.m_type), x1(_node.m_x), x2(_node.m_x), y1(_node.m_y), y2(_node.m_y) {}

// Pixels become units at a hundredth each, shifted one pixel in x and half a pixel in y: x2 = 99,
// y2 = 49 gives (1.0, 0.495).
engine::Vector3 RemapNode::position() const {
    return {static_cast<float>(x2 + 1) * 0.01f, (static_cast<float>(y2) + 0.5f) * 0.01f, 0};
}

engine::Vector3 RemapNode::positionOld() const {
    return {static_cast<float>(x1 + 1) * 0.01f, (static_cast<float>(y1) + 0.5f) * 0.01f, 0};
}

void RemapNode::fields(engine::Fields& f) {
    f("style", style);
    f("type", type);
    f("x1", x1);
    f("x2", x2);
    f("y1", y1);
    f("y2", y2);
}

void zoneRemapScript::fields(engine::Fields& f) { f("m_nodes", m_nodes); }

engine::Vector2 zoneRemapScript::GetNode(int32_t _index, nodeStyle& _style, nodeType& _type, int32_t _xSteps,
                                         int32_t _ySteps) const {
    if (_index < 0 || _index >= static_cast<int32_t>(m_nodes.size())) {
        engine::Log::Error(gameObject().name + " | index out of range - " + std::to_string(_index) + " / " +
                               std::to_string(m_nodes.size()),
                           this);
        _style = nodeStyle::flat;
        _type = nodeType::none;
        return {0, 0};
    }
    const RemapNode& n = m_nodes[static_cast<size_t>(_index)];
    _style = n.style;
    _type = n.type == nodeType::overflow ? FindType(_index, _xSteps, _ySteps) : n.type;
    const engine::Vector3 p = n.position();
    return {p.x, p.y};
}

// An overflow node lends its place but not its room type: the type comes from the first old node,
// in table order, that the footprint's other cells cover.
zoneRemapScript::nodeType zoneRemapScript::FindType(int32_t _index, int32_t _xSteps, int32_t _ySteps) const {
    // The index is used unchecked, so GetNode's range test has to come first.
    const RemapNode& anchor = m_nodes[static_cast<size_t>(_index)];
    std::vector<std::pair<int32_t, int32_t>> cells;
    // A 2 by 1 item gives one cell, (x1 + c_stepX, y1 + c_stepY), while a 1 by 1 item gives none
    // and so falls through to the last return.
    for (int32_t i = 0; i < _xSteps; ++i)
        for (int32_t j = 0; j < _ySteps; ++j)
            if (i != 0 || j != 0)
                cells.emplace_back(anchor.x1 + zoneScript::c_stepX * i - zoneScript::c_stepX * j,
                                   anchor.y1 + zoneScript::c_stepY * i + zoneScript::c_stepY * j);
    for (const RemapNode& n : m_nodes) {
        if (n.type == nodeType::overflow) continue;
        for (const auto& c : cells)
            if (n.x1 == c.first && n.y1 == c.second) return n.type;
    }
    // With no typed node under the footprint the answer stays overflow, the only type GetNode
    // calls this for.
    return anchor.type;
}
