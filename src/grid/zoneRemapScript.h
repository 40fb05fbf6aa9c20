// The node remap table of a room taking part in the carry-over into the seventh stage: for every node
// index of the same room in the sixth stage, where that node was and where it lands in this room.
#pragma once

#include <cstdint>
#include <vector>

#include "grid/zoneScript.h"

class zoneRemapScript : public engine::Component {
    ENGINE_COMPONENT(zoneRemapScript)
public:
    using nodeStyle = zoneScript::itemNode::nodeStyle;
    using nodeType = zoneScript::itemNode::nodeType;

    // One old node: its style and type, its pixel in the old room (x1, y1) and in this one (x2, y2).
    struct RemapNode {
        nodeStyle style = nodeStyle::flat;
        nodeType type = nodeType::none;
        int32_t x1 = 0;
        int32_t x2 = 0;
        int32_t y1 = 0;
        int32_t y2 = 0;

        RemapNode() = default;
        // Both pairs start at the node's own pixel.
        RemapNode(const zoneScript::nodeData& _node, nodeStyle _style);
        explicit RemapNode(const zoneScript::itemNode& _node);

        // Zone-local place of the node in this room, and in the old one.
        engine::Vector3 position() const;
        engine::Vector3 positionOld() const;
        void fields(engine::Fields& f);
    };

    // The new place of an old node index for an _xSteps by _ySteps item, with the node's style and
    // type (an overflow node takes the type of the node its footprint reaches). Outside the table:
    // an error, (0, 0), flat and none.
    engine::Vector2 GetNode(int32_t _index, nodeStyle& _style, nodeType& _type, int32_t _xSteps, int32_t _ySteps) const;

    void fields(engine::Fields& f) override;

    std::vector<RemapNode> m_nodes;

private:
    nodeType FindType(int32_t _index, int32_t _xSteps, int32_t _ySteps) const;
};
