// Run-time node changes: node blocks, rack and bar strips and hook nodes added to the grid, box
// blocks removed again with the later blocks renumbered, activity, flags and mask levels over
// rectangles, and node sets by polygon and by flood fill.
#include <algorithm>

#include "grid/gridGeometry.h"
#include "grid/hookScript.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"

using engine::Vector2;
using engine::Vector3;
using itemNode = zoneScript::itemNode;
using nodeStyle = zoneScript::itemNode::nodeStyle;

namespace {
Vector2 XY(Vector3 v) { return {v.x, v.y}; }

// Links the records appended from `first` on among themselves by the floor rule; records that
// existed before are neither linked to them nor they to those.
void LinkAppended(std::vector<itemNode>& nodes, size_t first) {
    std::vector<itemNode> added(nodes.begin() + static_cast<std::ptrdiff_t>(first), nodes.end());
    zoneScript::FindNeighbours(added);
    for (size_t k = 0; k < added.size(); ++k) {
        for (int32_t& c : added[k].m_connections)
            if (c != -1) c += static_cast<int32_t>(first);
        nodes[first + k].m_connections = added[k].m_connections;
    }
}
}  // namespace

int32_t zoneScript::ExpandGrid(Vector3 startPos, int32_t xCount, int32_t yCount, int32_t height, int32_t size,
                               engine::Transform* parent, itemNode::nodeType type, itemNode::audioSurface audio,
                               int32_t boxSize) {
    const int32_t n = nodeCount();
    if (xCount < 0 || yCount < 0) {
        WarnRect("ExpandGrid", n, xCount, yCount);
        return n;
    }
    const auto [sx, sy] = gridGeometry::PixelOf(XY(startPos));
    m_nodes.reserve(m_nodes.size() + static_cast<size_t>(xCount) * static_cast<size_t>(yCount));
    // Record n + i * yCount + j is column i, row j.
    for (int32_t i = 0; i < xCount; ++i)
        for (int32_t j = 0; j < yCount; ++j)
            m_nodes.emplace_back(sx + c_stepX * i - c_stepX * j, sy + c_stepY * i + c_stepY * j, height, size, type,
                                 audio, parent, boxSize);
    LinkAppended(m_nodes, static_cast<size_t>(n));
    return n;
}

int32_t zoneScript::ExpandGridRackBar(bool rack, Vector3 startPos, direction dir, int32_t segments, int32_t height,
                                      int32_t size, itemNode::nodeType type, Vector3 groundPos, int32_t groundDepth) {
    const int32_t n = nodeCount();
    const auto [sx, sy] = gridGeometry::PixelOf(XY(startPos));
    const auto [cx, cy] = DirectionStep(dir);
    const bool alongX = dir == direction::xAxis || dir == direction::xAxisNeg;
    const nodeStyle style = rack ? (alongX ? nodeStyle::rack : nodeStyle::rackFlipped)
                                 : (alongX ? nodeStyle::barFlipped : nodeStyle::bar);
    for (int32_t a = 0; a < segments; ++a) {
        std::vector<int32_t> ground;
        for (int32_t i = 0; i < groundDepth; ++i) {
            const Vector2 point{groundPos.x + static_cast<float>((a + i) * cx) * 0.01f,
                                groundPos.y + static_cast<float>((a - i) * cy) * 0.01f};
            // Only the floor nodes that existed before the strip: the strip's own are not flat.
            const int32_t g = FindClosestGrid(point, true);
            if (g == -1) {
                engine::Log::Warning("ExpandGridRackBar could not find inverse node segment " + std::to_string(a) +
                                         ", depth " + std::to_string(i),
                                     this);
            } else {
                m_nodes[static_cast<size_t>(g)].m_inverseNodes = {n + a};
            }
            ground.push_back(g);
        }
        m_nodes.emplace_back(sx + a * cx, sy + a * cy, height, size, type, style, ground);
    }
    LinkAppended(m_nodes, static_cast<size_t>(n));
    return n;
}

int32_t zoneScript::AddGrid(Vector3 pos, engine::Transform* parent, int32_t hookType, itemNode::nodeType type,
                            int32_t size, Vector3 groundNode) {
    const int32_t n = nodeCount();
    std::vector<int32_t> inverse;
    if (size < 99) {
        const int32_t g = FindClosestGrid(Vector2{groundNode.x, groundNode.y}, true);
        if (g == -1) {
            engine::Log::Warning("hook " + (parent ? parent->gameObject().name : std::string()) +
                                     " failed to find ground node at offset " + gridGeometry::ToText(groundNode),
                                 this);
        } else {
            inverse.push_back(g);
            m_nodes[static_cast<size_t>(g)].m_inverseNodes = {n};
        }
    }
    m_nodes.emplace_back(pos, type, hookType, size, parent, inverse);
    return n;
}

// ---- removal -------------------------------------------------------------------------------------

void zoneScript::RemoveGrid(int32_t start, int32_t x, int32_t y) {
    // A block that is not wholly on the grid is not one ExpandGrid made: mark none of it.
    std::vector<int32_t> block;
    if (!CollectRect("RemoveGrid", start, x, y, block)) return;
    for (int32_t idx : block)
        if (std::find(m_nodesToRemove.begin(), m_nodesToRemove.end(), idx) == m_nodesToRemove.end())
            m_nodesToRemove.push_back(idx);
}

void zoneScript::RemoveMarkedNodes() {
    if (m_nodes.empty() || m_nodesToRemove.empty()) return;
    const size_t count = m_nodes.size();
    std::vector<bool> marked(count, false);
    for (int32_t idx : m_nodesToRemove)
        if (idx >= 0 && static_cast<size_t>(idx) < count) marked[static_cast<size_t>(idx)] = true;
    m_nodesToRemove.clear();

    // Old index to new; -1 for a removed record.
    std::vector<int32_t> remap(count, -1);
    std::vector<itemNode> kept;
    kept.reserve(count);
    bool changed = false;
    for (size_t i = 0; i < count; ++i) {
        if (marked[i]) continue;
        remap[i] = static_cast<int32_t>(kept.size());
        changed = changed || remap[i] != static_cast<int32_t>(i);
        kept.push_back(std::move(m_nodes[i]));
    }
    const bool removedAny = kept.size() != count;
    m_nodes = std::move(kept);
    if (!changed && !removedAny) return;
    // Box blocks link only among themselves, so no kept record should name a removed one; if one
    // does, it loses the link rather than pointing at whatever record now holds that index.
    auto rewrite = [&](int32_t& ref) {
        if (ref >= 0 && static_cast<size_t>(ref) < count) ref = remap[static_cast<size_t>(ref)];
    };
    for (itemNode& node : m_nodes) {
        for (int32_t& c : node.m_connections) rewrite(c);
        for (int32_t& inv : node.m_inverseNodes) rewrite(inv);
    }
}

// ---- activity and flags --------------------------------------------------------------------------

void zoneScript::SetGridActive(int32_t start, int32_t x, int32_t y, bool active) {
    if (SetRect("SetGridActive", start, x, y, [&](itemNode& n) { n.m_active = active; })) m_gridDirty = true;
}

void zoneScript::SetGridActive(const std::vector<int32_t>& nodes, bool active) {
    for (int32_t idx : nodes) {
        if (!NodeAt(idx, "SetGridActive")) continue;
        itemNode& n = m_nodes[static_cast<size_t>(idx)];
        n.m_active = active;
        // A free hook point shows and catches the cursor only while its node is on. Called directly,
        // not as a message: the hooks of a hidden room must follow too.
        if (IsHookOrHolder(n.m_style) && !n.m_used)
            if (engine::Transform* parent = n.parent())
                if (hookScript* hook = parent->gameObject().GetComponent<hookScript>()) hook->Collision(active);
    }
    m_gridDirty = true;
}

void zoneScript::SetItemsActive(const std::vector<int32_t>& nodes) {
    for (const auto& ref : m_items) {
        itemScript* item = ref.get();
        if (!item) continue;
        const int32_t anchor = item->Node();
        if (std::find(nodes.begin(), nodes.end(), anchor) == nodes.end()) continue;
        item->Activate(GetGridActive(anchor, item->xValidate(), item->yValidate()));
    }
}

bool zoneScript::GetGridActive(int32_t start, int32_t x, int32_t y) const {
    if (x <= 0) return false;
    bool active = false;
    const int walk = WalkRect(start, x, y, [&](int32_t idx, int32_t, int32_t) {
        active = m_nodes[static_cast<size_t>(idx)].m_active;
        return !active;
    });
    if (walk == kWalkLeft) {
        WarnRect("GetGridActive", start, x, y);
        return false;
    }
    return active;
}

bool zoneScript::GetGridActive(int32_t index) const {
    return index >= 0 && index < nodeCount() && m_nodes[static_cast<size_t>(index)].m_active;
}

void zoneScript::SetGridForeground(int32_t start, int32_t x, int32_t y, bool foreground) {
    SetRect("SetGridForeground", start, x, y, [&](itemNode& n) { n.m_foreground = foreground; });
}

void zoneScript::SetGridBoxTop(int32_t start, int32_t x, int32_t y, bool boxTop) {
    SetRect("SetGridBoxTop", start, x, y, [&](itemNode& n) { n.m_boxTop = boxTop; });
}

// ---- mask levels ---------------------------------------------------------------------------------

void zoneScript::SetGridMaskLevel(int32_t start, int32_t x, int32_t y, int32_t maskLevel) {
    const int walk = WalkRect(start, x, y, [&](int32_t idx, int32_t, int32_t) {
        m_nodes[static_cast<size_t>(idx)].m_maskLevel = maskLevel;
        return true;
    });
    if (walk != kWalkDone) {
        // Nodes set before the break keep their level; items are not refreshed.
        engine::Log::Warning("!!! (SetGridMaskLevel) | " + gameObject().name, this);
        return;
    }
    if (start < 0 || start >= nodeCount()) return;  // an empty rectangle from a bad start
    const int32_t h = m_nodes[static_cast<size_t>(start)].m_height;
    for (const auto& ref : m_items) {
        itemScript* item = ref.get();
        if (!item) continue;
        const int32_t anchor = item->Node();
        if (anchor < 0 || anchor >= nodeCount() || m_nodes[static_cast<size_t>(anchor)].m_height != h) continue;
        item->SetMaskLevel(GetMaskLevel(anchor, item->xWidth(), item->yWidth()));
    }
}

int32_t zoneScript::GetMaskLevel(int32_t start, int32_t x, int32_t y) const {
    if (start == -1) return 0;
    const itemNode* first = NodeAt(start, "GetMaskLevel");
    if (!first) return 0;
    if (first->m_style != nodeStyle::flat && !first->wall()) return 0;
    if (x <= 0) return -1;
    // The smallest positive level in the rectangle, else the level of the last node walked; a wall
    // node at -1 decides at once.
    int32_t level = -1;
    bool wallHidden = false;
    const int walk = WalkRect(start, x, y, [&](int32_t idx, int32_t, int32_t) {
        const itemNode& n = m_nodes[static_cast<size_t>(idx)];
        if (n.wall() && n.m_maskLevel == -1) {
            wallHidden = true;
            return false;
        }
        if (!(level > 0 && (n.m_maskLevel <= 0 || n.m_maskLevel >= level))) level = n.m_maskLevel;
        return true;
    });
    if (wallHidden) return -1;
    if (walk == kWalkLeft) WarnRect("GetMaskLevel", start, x, y);
    return level;
}

// ---- node sets -----------------------------------------------------------------------------------

std::vector<int32_t> zoneScript::GetAllGridsWithinPolygon(const std::vector<std::vector<Vector2>>& polygon,
                                                          bool wallNodes) const {
    std::vector<int32_t> out;
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        const itemNode& n = m_nodes[i];
        if (!IsHookOrHolder(n.m_style) && n.parent()) continue;
        if (n.wall() != wallNodes) continue;
        if (gridGeometry::PathsContain(polygon, XY(n.m_position))) out.push_back(static_cast<int32_t>(i));
    }
    return out;
}

std::vector<int32_t> zoneScript::GetAllGridsConnected(Vector2 startPosition) const {
    const int32_t start = GetClosestGrid(startPosition);
    if (start == -1) return {};
    return GetAllGridsConnected(start);
}

std::vector<int32_t> zoneScript::GetAllGridsConnected(int32_t index) const {
    if (!NodeAt(index, "GetAllGridsConnected")) return {};
    std::vector<bool> seen(m_nodes.size(), false);
    std::vector<int32_t> result{index};
    seen[static_cast<size_t>(index)] = true;
    std::vector<int32_t> frontier{index};
    std::vector<int32_t> next;
    while (!frontier.empty()) {
        next.clear();
        for (int32_t node : frontier)
            for (int slot = 0; slot < 4; ++slot) {
                const int32_t c = Neighbour(node, slot);
                if (c == -1 || seen[static_cast<size_t>(c)]) continue;
                seen[static_cast<size_t>(c)] = true;
                result.push_back(c);
                next.push_back(c);
            }
        frontier.swap(next);
    }
    return result;
}
