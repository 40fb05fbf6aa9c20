/*
 * Turns calls on a block of grid nodes into calls on its zone, which holds the nodes. AddNodes
 * must come first: it stores the index of the first node, and the other methods hand that index
 * and the block's widths back to the zone. Until then, or with a null zone, they do nothing and
 * CheckNodes answers true.
 */
#include "grid/extraNodesScript.h"

ENGINE_REGISTER_COMPONENT(extraNodesScript)

using engine::Vector3;

void extraNodesScript::AddNodes(zoneScript* _zone, Vector3 _offset, engine::Transform* _parent, int32_t _height,
                                int32_t _size, int32_t _boxSize) {
    if (!_zone) return;
    const float xs = static_cast<float>(m_xSkip), ys = static_cast<float>(m_ySkip);
    // One x step moves 0.14 right and 0.07 up, one y step 0.14 left and 0.07 up, so skips of 2 and
    // 1 give (0.14, 0.21).
    const Vector3 skip{0.14f * (xs - ys), 0.07f * (xs + ys), 0};
    const Vector3 start = (transform().position() - _zone->transform().position()) + m_offset + _offset + skip;
    m_index = _zone->ExpandGrid(start, m_xWidth, m_yWidth, _height, _size, _parent, m_type, m_audio, _boxSize);
}

void extraNodesScript::RemoveNodes(zoneScript* _zone) {
    if (InGrid(_zone)) _zone->RemoveGrid(m_index, m_xWidth, m_yWidth);
}

void extraNodesScript::SetMaskLevel(zoneScript* _zone, int32_t _maskLevel) {
    if (InGrid(_zone)) _zone->SetGridMaskLevel(m_index, m_xWidth, m_yWidth, _maskLevel);
}

void extraNodesScript::ActivateNodes(zoneScript* _zone, bool _active) {
    if (InGrid(_zone)) _zone->SetGridActive(m_index, m_xWidth, m_yWidth, _active);
}

void extraNodesScript::SetForeground(zoneScript* _zone, bool _foreground) {
    if (InGrid(_zone)) _zone->SetGridForeground(m_index, m_xWidth, m_yWidth, _foreground);
}

void extraNodesScript::SetBoxTop(zoneScript* _zone, bool _boxTop) {
    if (InGrid(_zone)) _zone->SetGridBoxTop(m_index, m_xWidth, m_yWidth, _boxTop);
}

bool extraNodesScript::CheckNodes(zoneScript* _zone) const {
    if (!InGrid(_zone)) return true;
    return !_zone->CheckGrid(m_index, m_xWidth, m_yWidth, 0, zoneScript::direction::xAxis).result;
}
