// Picking the node under a point for a carried item, fitting footprints around a node, and the
// small queries that read one node.
#include <cmath>
#include <limits>

#include "grid/gridGeometry.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"

using engine::Vector2;
using itemNode = zoneScript::itemNode;
using nodeStyle = zoneScript::itemNode::nodeStyle;
using nodeType = zoneScript::itemNode::nodeType;

namespace {
// Stands for "no depth limit" in the carried-item pick: a search whose minDepth is this value lets
// every finite node depth pass.
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// The two special wall types as plain integers, because the pick tests them as bits against the
// item's wall mask.
constexpr int32_t kMagnetic = static_cast<int32_t>(nodeType::zone2);
constexpr int32_t kPinboard = static_cast<int32_t>(nodeType::zone3);

Vector2 XY(const itemNode& n) { return {n.m_position.x, n.m_position.y}; }

bool IsWallStyle(nodeStyle s) { return s == nodeStyle::vertical || s == nodeStyle::verticalFlipped; }

// Bar, rack, hook and holder places stand for their whole footprint in the footprint tests.
bool StandsForFootprint(nodeStyle s) {
    switch (s) {
        case nodeStyle::hook:
        case nodeStyle::hookFlipped:
        case nodeStyle::holder:
        case nodeStyle::holderFlipped:
        case nodeStyle::bar:
        case nodeStyle::barFlipped:
        case nodeStyle::rack:
        case nodeStyle::rackFlipped: return true;
        default: return false;
    }
}
}  // namespace

// Follows one link and folds all failures into -1: a bad index, an unset link and a link past the
// end of m_nodes. The slot itself is not checked, so it must be a valid index of m_connections;
// the callers here pass 0 to 3. In the fitting code 0 lies opposite 2 and 1 opposite 3.
int32_t zoneScript::Neighbour(int32_t index, int slot) const {
    if (index < 0 || index >= nodeCount()) return -1;
    const int32_t next = m_nodes[static_cast<size_t>(index)].m_connections[static_cast<size_t>(slot)];
    return next >= 0 && next < nodeCount() ? next : -1;
}

// All or nothing: out holds the nodes of the rectangle in walk order only when the result is true.
// On failure it is emptied again, so a caller can't act on a half-collected footprint.
bool zoneScript::CollectRect(std::string_view operation, int32_t start, int32_t x, int32_t y,
                             std::vector<int32_t>& out) const {
    out.clear();
    // The visitor accepts every node, used or not, so any other result than kWalkDone comes from
    // the walk itself and not from a refusal.
    if (WalkRect(start, x, y, [&](int32_t idx, int32_t, int32_t) {
            out.push_back(idx);
            return true;
        }) == kWalkDone)
        return true;
    WarnRect(operation, start, x, y);
    out.clear();
    return false;
}

void zoneScript::WarnRect(std::string_view operation, int32_t start, int32_t x, int32_t y) const {
    engine::Log::Warning(gameObject().name + " " + std::string(operation) + " (start index " + std::to_string(start) +
                             ") _xSteps : " + std::to_string(x) + " | _ySteps : " + std::to_string(y),
                         this);
}

// ---- the carried-item pick ---------------------------------------------------------------------

int32_t zoneScript::GetClosestGrid(const gridSearch& search) const {
    // The names bind by position, so they must keep the order in which gridSearch declares its
    // members; swapping two there changes the meaning here without a compile error if the types
    // agree.
    const auto [cursor, flat, wall, size, footprint, minDepth, lastNode, drawerOnly] = search;
    // Limit on the score, not on the distance. As the bonus is subtracted first, an ordinary node
    // must be nearer than 0.14, one at the last node's height nearer than 0.17, and the last node
    // itself nearer than 0.23.
    float best = 0.14f;
    int32_t result = -1;
    const bool hasLast = lastNode >= 0 && lastNode < nodeCount();
    const int32_t lastHeight = hasLast ? m_nodes[static_cast<size_t>(lastNode)].m_height : 0;
    const bool depthLimited = minDepth < kInfinity;
    // An item that goes only on magnetic or pin-board walls goes nowhere else.
    const bool specialWallOnly = wall != 0 && (wall & ~(kMagnetic | kPinboard)) == 0;
    const int32_t count = nodeCount();
    for (int32_t i = 0; i < count; ++i) {
        const itemNode& n = m_nodes[static_cast<size_t>(i)];
        // Flag and integer tests first: this runs over every node each frame while an item is carried.
        if (!n.m_active) continue;
        if (flat ? n.m_style != nodeStyle::flat : !IsWallStyle(n.m_style)) continue;
        if (n.m_used) continue;
        if (n.size() < size) continue;
        // A one-node item has no other node that could be visible, so a non-visible node is no use
        // to it. Larger items may be picked here, and the footprint fit later asks for a visible
        // node among all they cover.
        if (footprint <= 1 && n.m_nonVisible) continue;
        // A finite limit also rules out nodes of height 1. The depth must be strictly below the
        // limit, and the negated form rejects a depth that is not a number as well.
        if ((depthLimited && n.m_height == 1) || !(n.depth() < minDepth)) continue;
        if (!flat) {
            const int32_t t = static_cast<int32_t>(n.m_type);
            if (t == kMagnetic || t == kPinboard) {
                // A magnetic or pin-board node needs its own bit in the item's wall mask. An item
                // with mask 0 can still take ordinary wall nodes but neither of these.
                if (wall == 0 || (wall & t) == 0) continue;
            } else if (specialWallOnly) {
                continue;
            }
        }
        // The node's own parent decides, so a node without a parent is out when only drawers are
        // allowed.
        if (drawerOnly) {
            const engine::Transform* parent = n.parent();
            if (!parent || !parent->CompareTag("drawer")) continue;
        }
        const float dx = cursor.x - n.m_position.x;
        const float dy = cursor.y - n.m_position.y;
        float bonus = 0;
        // Makes the pick sticky so that it doesn't flicker between neighbours. If the last node is
        // 0.10 away it scores 0.01, while a same-height neighbour at 0.06 scores 0.03, so the last
        // node stays.
        if (hasLast && n.m_height == lastHeight) bonus = i == lastNode ? 0.09f : 0.03f;
        // The distance is at least as large as |dx| and |dy|, so such a node could not beat best;
        // this spares the square root. The last node skips this shortcut but still has to pass the
        // score test below.
        if (i != lastNode && (std::fabs(dx) - bonus > best || std::fabs(dy) - bonus > best)) continue;
        const float score = std::sqrt(dx * dx + dy * dy) - bonus;
        // Strictly less, so of two equal scores the lower index wins.
        if (score < best) {
            best = score;
            result = i;
        }
    }
    return result;
}

namespace {
// The nearest node that passes the filter and lies closer than the limit; ties keep the lower index.
template <class Filter>
int32_t Nearest(const std::vector<itemNode>& nodes, Vector2 point, float limit, Filter&& filter) {
    // Starting at the limit makes it exclusive: a node exactly that far away is not taken, and
    // with no match the result stays -1.
    float best = limit;
    int32_t result = -1;
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (!filter(nodes[i])) continue;
        const float d = gridGeometry::Distance(point, XY(nodes[i]));
        if (d < best) {
            best = d;
            result = static_cast<int32_t>(i);
        }
    }
    return result;
}
}  // namespace

// Takes any node within reach, whether or not it is active, used or large enough; callers that
// want to place something must test that themselves.
int32_t zoneScript::GetClosestGrid(Vector2 position) const {
    return Nearest(m_nodes, position, 0.28f, [](const itemNode&) { return true; });
}

// With boxCheck set, box-top nodes that are inactive are passed over, so a node under or beside
// them can win. Without it the result equals that of GetClosestGrid(position).
int32_t zoneScript::GetClosestGridNoCheck(Vector2 position, bool boxCheck) const {
    return Nearest(m_nodes, position, 0.28f,
                   [boxCheck](const itemNode& n) { return !(boxCheck && n.m_boxTop && !n.m_active); });
}

// Filters by surface only and ignores use, activity, size and depth. It shares the 0.14 reach of
// the carried-item pick but has no bonus for a last node.
int32_t zoneScript::FindClosestGrid(Vector2 cursor, bool flat) const {
    return Nearest(m_nodes, cursor, 0.14f,
                   [flat](const itemNode& n) { return flat ? n.m_style == nodeStyle::flat : IsWallStyle(n.m_style); });
}

namespace {
// Shared pick for bars and racks, where a and b are the normal and the flipped style. It works
// like the carried-item pick with a wider reach of 0.21 and no wall, drawer or visibility tests.
int32_t ClosestStrip(const std::vector<itemNode>& nodes, Vector2 cursor, int32_t size, float minDepth, int32_t lastNode,
                     nodeStyle a, nodeStyle b) {
    float best = 0.21f;
    int32_t result = -1;
    const bool hasLast = lastNode >= 0 && lastNode < static_cast<int32_t>(nodes.size());
    const int32_t lastHeight = hasLast ? nodes[static_cast<size_t>(lastNode)].m_height : 0;
    for (size_t k = 0; k < nodes.size(); ++k) {
        const itemNode& n = nodes[k];
        if (!n.m_active || (n.m_style != a && n.m_style != b) || n.m_used || n.size() < size) continue;
        if (!(n.depth() < minDepth)) continue;
        const int32_t i = static_cast<int32_t>(k);
        float score = gridGeometry::Distance(cursor, XY(n));
        if (hasLast && n.m_height == lastHeight) {
            score -= 0.03f;
            // Comes on top of the 0.03 for equal height, so the last node gains 0.09 in all and
            // holds until the cursor is 0.30 away.
            if (i == lastNode) score -= 0.06f;
        }
        if (score < best) {
            best = score;
            result = i;
        }
    }
    return result;
}
}  // namespace

int32_t zoneScript::GetClosestBar(Vector2 cursor, int32_t size, int32_t /*width*/, float minDepth,
                                  int32_t lastNode) const {
    return ClosestStrip(m_nodes, cursor, size, minDepth, lastNode, nodeStyle::bar, nodeStyle::barFlipped);
}

int32_t zoneScript::GetClosestRack(Vector2 cursor, int32_t size, float minDepth, int32_t lastNode) const {
    return ClosestStrip(m_nodes, cursor, size, minDepth, lastNode, nodeStyle::rack, nodeStyle::rackFlipped);
}

// ---- footprint fitting ---------------------------------------------------------------------------

namespace {
// One attempt of the fit: the walks from the cursor node along each side, with the cross sweeps
// from every footprint node they meet.
struct FitAttempt {
    // Array index p is both a side of the footprint and the connection slot that leads there. r[p]
    // is how many nodes the footprint reaches past the cursor node on that side. s[p] is 0 while
    // nothing blocks, 1 for a block just outside the edge and 2 for one inside. V says a visible
    // node was met inside; F[p] says one was met just outside.
    const zoneScript& zone;
    int32_t size;
    int32_t r[4];
    int s[4] = {0, 0, 0, 0};
    bool F[4] = {false, false, false, false};
    bool V = false;

    // Activity is not tested: fitting sees nodes that doors switched off as free.
    bool isFree(int32_t idx) const {
        // Neighbour reports a missing link as -1, so the end of the grid counts as an obstacle
        // just like a used or too small node.
        if (idx < 0) return false;
        const itemNode& node = zone.m_nodes[static_cast<size_t>(idx)];
        return !node.m_used && node.size() >= size;
    }
    // Has no range check, so it may be called only with the start node or with a node that isFree
    // has accepted.
    bool visible(int32_t idx) const { return zone.m_nodes[static_cast<size_t>(idx)].valid(); }

    // A blocked step marks an obstacle inside the footprint (2) or just outside its edge (at least 1).
    void block(int p, int32_t step) {
        // step is the number of moves made before the block. With r[p] = 2, a block at step 0 or 1
        // lies inside and one at step 2 just outside. A mark only rises, so a later sweep that is
        // blocked farther out can't hide an obstacle inside.
        if (step < r[p]) s[p] = 2;
        else if (s[p] < 1)
            s[p] = 1;
    }

    // Walks from a node along side p through the footprint and one step past its edge; visit(node,
    // inside) runs on every free node moved onto, and a blocked step marks the side.
    template <class Visit> void walk(int32_t from, int p, Visit&& visit) {
        int32_t cur = from;
        // Makes r[p] + 1 moves at most: with r[p] = 2 the first two land inside and the third on
        // the node past the edge. A side already marked 2 has nothing more to tell, so the walk
        // ends.
        for (int32_t l = 0; l <= r[p] && s[p] < 2; ++l) {
            const int32_t next = zone.Neighbour(cur, p);
            if (!isFree(next)) {
                block(p, l);
                return;
            }
            cur = next;
            visit(next, l < r[p]);
        }
    }

    void cross(int32_t from, int p) {
        walk(from, p, [&](int32_t node, bool inside) {
            // Once V is set, visibility needs no more tests, but the walk goes on because its
            // blocks still have to be marked.
            if (V || !visible(node)) return;
            if (inside) V = true;
            else
                F[p] = true;  // a visible free node just outside the edge on side p
        });
    }

    // Walks the arm from the cursor node along side k and, from each node inside, sweeps both
    // sides at right angles to it. The four arms together cover the whole rectangle and a rim one
    // node wide, apart from its corners.
    void side(int32_t start, int k) {
        walk(start, k, [&](int32_t node, bool inside) {
            if (!inside) return;
            if (visible(node)) V = true;
            const bool alongRows = k == 0 || k == 2;
            for (int p : {alongRows ? 1 : 0, alongRows ? 3 : 2})
                if (s[p] != 2) cross(node, p);
        });
    }
};
}  // namespace

// Looks for a position of the footprint that contains the start node, has no obstacle inside and
// shows at least one visible node. It begins centred and shifts by one node per attempt. The
// result is the corner node farthest along connections 3 and 2, or -1. Only the start node's
// visibility is read, not its use or size, so the caller must pick a free one.
int32_t zoneScript::FitGrid(int32_t start, int32_t xSteps, int32_t ySteps, int32_t size) const {
    if (start == -1) return -1;
    if (!NodeAt(start, "FitGrid")) return -1;
    if (xSteps < 1 || ySteps < 1) {
        WarnRect("FitGrid", start, xSteps, ySteps);
        return -1;
    }
    const int32_t X = xSteps - 1;
    const int32_t Y = ySteps - 1;
    // c: footprint nodes beyond the cursor node along connection 3; n: along connection 2.
    // Both start centred: ceil(X / 2) and ceil(Y / 2).
    int32_t c = (X + 1) / 2;
    // Integer division rounds up here: ySteps = 4 gives Y = 3 and n = 2, so two nodes lie along
    // connection 2 and one along connection 0.
    int32_t n = (Y + 1) / 2;
    // Shift flags kept across attempts: a direction whose opposite was taken closes to rules 6 to 9.
    int A[4] = {0, 0, 0, 0};

    // The first four shift rules leave no flag behind, so this count is what ends a search in
    // which they undo each other.
    for (int attempt = 0; attempt < 12; ++attempt) {
        // Opposite sides add up to Y and to X, so changing n or c moves the footprint and never
        // resizes it.
        FitAttempt t{*this, size, {Y - n, X - c, n, c}};
        t.V = t.visible(start);
        for (int k = 0; k < 4; ++k) t.side(start, k);
        const int* s = t.s;
        const bool V = t.V;
        const bool* F = t.F;

        // A mark of 1 is fine here, as an obstacle may touch the footprint from outside.
        if (V && s[0] <= 1 && s[1] <= 1 && s[2] <= 1 && s[3] <= 1) {
            int32_t anchor = start;
            // The arm along 3 and the sweep along 2 have just passed over these links without a
            // block, so no step can give -1.
            for (int32_t i = 0; i < c; ++i) anchor = Neighbour(anchor, 3);
            for (int32_t j = 0; j < n; ++j) anchor = Neighbour(anchor, 2);
            return anchor;
        }
        // Shifts away from an obstacle inside, or towards a visible node beyond the edge, if the
        // node on the far side is free. With xSteps = 3 and the neighbour on side 3 used, c starts
        // at 1, s[3] is 2 and c drops to 0; the next attempt sees that neighbour just outside (1)
        // and the start node becomes the column of the anchor.
        if ((s[3] == 2 || (!V && F[1])) && c > 0 && s[1] == 0) --c;
        else if ((s[2] == 2 || (!V && F[0])) && n > 0 && s[0] == 0)
            --n;
        else if ((s[1] == 2 || (!V && F[3])) && c < X && s[3] == 0)
            ++c;
        else if ((s[0] == 2 || (!V && F[2])) && n < Y && s[2] == 0)
            ++n;
        else if ((s[0] == 2 || s[2] == 2) && c > 0 && s[1] == 0 && A[1] <= 1) {
            --c;
            A[1] = 1;
            if (A[3] == 1) A[3] = 2;
        } else if ((s[1] == 2 || s[3] == 2) && n > 0 && s[0] == 0 && A[0] <= 1) {
            --n;
            A[0] = 1;
            if (A[2] == 1) A[2] = 2;
        } else if ((s[0] == 2 || s[2] == 2) && c < X && s[3] == 0 && A[3] <= 1) {
            ++c;
            A[3] = 1;
            if (A[1] == 1) A[1] = 2;
        } else if ((s[1] == 2 || s[3] == 2) && n < Y && s[2] == 0 && A[2] <= 1) {
            ++n;
            A[2] = 1;
            if (A[0] == 1) A[0] = 2;
        } else {
            return -1;
        }
    }
    return -1;
}

// Runs FitGrid as if the item had already been lifted, so that it may overlap its present place.
// The footprint to free comes from the item, while xSteps and ySteps describe the one to fit and
// may differ from it.
int32_t zoneScript::FitGridSpecial(int32_t start, int32_t xSteps, int32_t ySteps, int32_t size, itemScript* item) {
    if (start == -1) return -1;
    if (!item) return -1;
    std::vector<int32_t> own;
    const int walk = WalkRect(item->Node(), item->xWidth(), item->yWidth(), [&](int32_t idx, int32_t, int32_t) {
        // Only nodes marked used are collected. That makes setting them all back to true an exact
        // undo, and a footprint with an unmarked node ends the call before anything is changed.
        if (!m_nodes[static_cast<size_t>(idx)].m_used) return false;
        own.push_back(idx);
        return true;
    });
    if (walk != kWalkDone) {
        engine::Log::Warning(gameObject().name + " FitGridSpecial " + item->gameObject().name, this);
        return -1;
    }
    // The item's own nodes count as free while it looks for its new place.
    for (int32_t idx : own) m_nodes[static_cast<size_t>(idx)].m_used = false;
    // Nothing may return between the two loops, or the item's nodes would stay marked free while
    // it still stands on them.
    const int32_t anchor = FitGrid(start, xSteps, ySteps, size);
    for (int32_t idx : own) m_nodes[static_cast<size_t>(idx)].m_used = true;
    return anchor;
}

// ---- tests before placing ------------------------------------------------------------------------

bool zoneScript::CanItemUseNode(int32_t index, const itemScript* item) const {
    const itemNode* n = NodeAt(index, "CanItemUseNode");
    if (!n || !item) return false;
    switch (n->m_style) {
        case nodeStyle::hook:
        case nodeStyle::hookFlipped: return item->m_usesHook;
        case nodeStyle::vertical:
        case nodeStyle::verticalFlipped: return item->m_usesWall;
        case nodeStyle::holder:
        case nodeStyle::holderFlipped: return item->m_usesHolder;
        case nodeStyle::bar:
        case nodeStyle::barFlipped: return item->m_usesBar;
        case nodeStyle::rack:
        case nodeStyle::rackFlipped: return item->m_usesRack || item->m_usesHanger;
        default: return true;
    }
}

// Tests the shape alone: the rectangle must exist in the links, but its nodes may be used. A bar,
// rack, hook or holder node passes by itself.
bool zoneScript::CheckGridSize(int32_t start, int32_t x, int32_t y) const {
    if (start == -1) return false;
    const itemNode* n = NodeAt(start, "CheckGridSize");
    if (!n) return false;
    if (StandsForFootprint(n->m_style)) return true;
    return WalkRect(start, x, y, [](int32_t, int32_t, int32_t) { return true; }) == kWalkDone;
}

// Stricter than the overload without a size: each node must be unused and large enough, and at
// least one must be valid. Hidden nodes may thus lie under part of a footprint but not under all
// of it.
bool zoneScript::CheckGridSize(int32_t start, int32_t x, int32_t y, int32_t size) const {
    if (start == -1) return false;
    const itemNode* n = NodeAt(start, "CheckGridSize");
    if (!n) return false;
    // Such a node speaks for the whole footprint, so its size alone gives the answer and no
    // rectangle is walked.
    if (StandsForFootprint(n->m_style)) return n->size() >= size;
    bool visibleOne = n->valid();
    const int walk = WalkRect(start, x, y, [&](int32_t idx, int32_t, int32_t) {
        const itemNode& node = m_nodes[static_cast<size_t>(idx)];
        if (node.m_used || node.size() < size) return false;
        if (node.valid()) visibleOne = true;
        return true;
    });
    return walk == kWalkDone && visibleOne;
}

// Combines the types under a footprint as bits, so the result can be a mix that matches no single
// enumerator; test it with a mask. One node of type none makes the whole result none, while
// overflow nodes add no bit and don't spoil the rest.
itemNode::nodeType zoneScript::CheckType(int32_t start, int32_t x, int32_t y) const {
    if (start == -1) return nodeType::none;
    const itemNode* n = NodeAt(start, "CheckType");
    if (!n) return nodeType::none;
    if (StandsForFootprint(n->m_style)) return n->m_type;
    if (x <= 0) return nodeType::none;
    int32_t bits = 0;
    bool noneMet = false;
    const int walk = WalkRect(start, x, y, [&](int32_t idx, int32_t, int32_t) {
        const nodeType t = m_nodes[static_cast<size_t>(idx)].m_type;
        if (t == nodeType::none) {
            noneMet = true;
            return false;
        }
        if (t != nodeType::overflow) bits |= static_cast<int32_t>(t);
        return true;
    });
    // Only leaving the grid is worth a warning. A walk stopped by the visitor means that a none
    // node was met, which noneMet already records.
    if (walk == kWalkLeft) {
        engine::Log::Warning(gameObject().name + "!!! (CheckType)", this);
        return nodeType::none;
    }
    return noneMet ? nodeType::none : static_cast<nodeType>(bits);
}

// ---- node queries --------------------------------------------------------------------------------

int32_t zoneScript::GetStyleValue(int32_t index) const {
    using S = itemScript::nodeStyle;
    if (index < 0 || index >= nodeCount()) return static_cast<int32_t>(S::flat);
    const itemNode& n = m_nodes[static_cast<size_t>(index)];
    // Must come before the switch, as a box top counts as box whatever style its node has.
    if (n.m_boxTop) return static_cast<int32_t>(S::box);
    S s = S::flat;
    switch (n.m_style) {
        case nodeStyle::flat: s = S::flat; break;
        case nodeStyle::hook: s = S::hooked; break;
        case nodeStyle::vertical: s = S::wallLeft; break;
        case nodeStyle::verticalFlipped: s = S::wallRight; break;
        case nodeStyle::hookFlipped: s = S::hookedFlipped; break;
        case nodeStyle::holder: s = S::holder; break;
        case nodeStyle::holderFlipped: s = S::holderFlipped; break;
        case nodeStyle::bar: s = S::bar; break;
        case nodeStyle::barFlipped: s = S::barFlipped; break;
        case nodeStyle::rack: s = S::rack; break;
        case nodeStyle::rackFlipped: s = S::rackFlipped; break;
    }
    return static_cast<int32_t>(s);
}

int32_t zoneScript::GetPinStateValue(int32_t index) const {
    using P = itemScript::pinState;
    if (index < 0 || index >= nodeCount()) return static_cast<int32_t>(P::none);
    const itemNode& n = m_nodes[static_cast<size_t>(index)];
    // The type is looked at only on wall nodes, so a flat node of the same type gives no pin
    // state.
    if (!n.wall()) return static_cast<int32_t>(P::none);
    if (n.m_type == nodeType::zone2) return static_cast<int32_t>(P::fridge);
    if (n.m_type == nodeType::zone3) return static_cast<int32_t>(P::pinboard);
    return static_cast<int32_t>(P::none);
}

// A wall node overrides the type of its zone, so one zone can answer differently for different
// nodes.
zoneScript::zoneType zoneScript::GetType(int32_t node) const {
    if (node >= 0 && node < nodeCount() && m_nodes[static_cast<size_t>(node)].wall()) return zoneType::wall;
    return m_type;
}

bool zoneScript::GetWall(int32_t index) const {
    // -1 is the usual value for "no node" and is answered quietly before NodeAt is asked. The
    // queries below keep to the same pattern.
    if (index == -1) return false;
    const itemNode* n = NodeAt(index, "GetWall");
    return n && n->wall();
}

// Wall nodes count as hanging too, but racks don't, so this is not the same set as
// StandsForFootprint.
bool zoneScript::GetHang(int32_t index) const {
    if (index == -1) return false;
    const itemNode* n = NodeAt(index, "GetHang");
    if (!n) return false;
    switch (n->m_style) {
        case nodeStyle::hook:
        case nodeStyle::vertical:
        case nodeStyle::verticalFlipped:
        case nodeStyle::hookFlipped:
        case nodeStyle::holder:
        case nodeStyle::holderFlipped:
        case nodeStyle::bar:
        case nodeStyle::barFlipped: return true;
        default: return false;
    }
}

bool zoneScript::IsHookOrHolder(nodeStyle s) {
    return s == nodeStyle::hook || s == nodeStyle::hookFlipped || s == nodeStyle::holder ||
           s == nodeStyle::holderFlipped;
}

bool zoneScript::SpecialNode(nodeStyle s) { return s != nodeStyle::flat && !IsWallStyle(s); }

bool zoneScript::GetIsFlatSurface(int32_t index) const {
    return index >= 0 && index < nodeCount() && m_nodes[static_cast<size_t>(index)].m_style == nodeStyle::flat;
}

int32_t zoneScript::GetHeight(int32_t index) const {
    if (index == -1) return 0;
    const itemNode* n = NodeAt(index, "GetHeight");
    return n ? n->m_height : 0;
}

// Heights are compared only within one carrier: two nodes of equal height under different parents
// are not level. Two nodes that both lack a parent do match.
bool zoneScript::CompareHeight(int32_t a, int32_t b) const {
    if (a == -1 || b == -1) return false;
    const itemNode* na = NodeAt(a, "CompareHeight");
    const itemNode* nb = NodeAt(b, "CompareHeight");
    if (!na || !nb) return false;
    return na->m_height == nb->m_height && na->parent() == nb->parent();
}

bool zoneScript::GetForeground(int32_t index) const {
    if (index == -1) return false;
    const itemNode* n = NodeAt(index, "GetForeground");
    return n && n->m_foreground;
}

// Follows the longer side of the footprint and returns the 1-based position of its last foreground
// node. With x = 4, y = 1 and only the first two nodes in the foreground it gives 2. It gives 0 if
// the start node is not in the foreground or the last node is.
int32_t zoneScript::GetGridForeground(int32_t start, int32_t x, int32_t y) const {
    if (!GetForeground(start)) return 0;
    const int slot = y < x ? 1 : 0;
    const int32_t count = x > y ? x : y;
    int32_t last = 0;
    int32_t idx = start;
    for (int32_t p = 1; p <= count; ++p) {
        if (idx < 0 || idx >= nodeCount()) {
            engine::Log::Warning(gameObject().name + " (GetGridForeground) bad index encountered", this);
            return 0;
        }
        const itemNode& n = m_nodes[static_cast<size_t>(idx)];
        if (n.m_foreground) last = p;
        // Reads the raw link and not Neighbour; the check at the top of the loop catches a bad
        // one. After the last node the value is not used, so a footprint may end at the edge of
        // the grid.
        idx = n.m_connections[static_cast<size_t>(slot)];
    }
    return last == count ? 0 : last;
}

// Falls back to the zone's own transform, so the result is never null. To learn whether a node has
// a carrier of its own, ask GetCompact.
engine::Transform* zoneScript::GetParent(int32_t index) const {
    if (index >= 0 && index < nodeCount())
        if (engine::Transform* p = m_nodes[static_cast<size_t>(index)].parent()) return p;
    return &transform();
}

engine::Vector3 zoneScript::GetGrid(int32_t index) const {
    const itemNode* n = NodeAt(index, "GetGrid");
    return n ? n->m_position : engine::Vector3{};
}

float zoneScript::GetGridDepth(int32_t index) const {
    const itemNode* n = NodeAt(index, "GetGridDepth");
    return n ? n->depth() : 0.0f;
}

bool zoneScript::GetCompact(int32_t index) const {
    const itemNode* n = NodeAt(index, "GetCompact");
    return n && n->parent() != nullptr;
}

int32_t zoneScript::GetBoxSize(int32_t index) const {
    if (index == -1) return 0;
    const itemNode* n = NodeAt(index, "GetBoxSize");
    return n ? n->m_boxSize : 0;
}

// Masks are matched by height, not by node, and the first match wins; null means that no mask
// belongs to this height.
engine::SpriteMask* zoneScript::GetBoxMask(int32_t index) const {
    if (m_boxMasks.empty()) return nullptr;
    const itemNode* n = NodeAt(index, "GetBoxMask");
    if (!n) return nullptr;
    for (const boxMask& m : m_boxMasks)
        if (m.height == n->m_height) return m.mask.get();
    return nullptr;
}

// The positive axes map to 3 and 2 and the negative ones to 1 and 0, in line with FitGrid, whose
// anchor lies farthest along 3 and 2.
int32_t zoneScript::DirectionToConnection(direction d) {
    switch (d) {
        case direction::xAxis: return 3;
        case direction::yAxis: return 2;
        case direction::xAxisNeg: return 1;
        case direction::yAxisNeg: return 0;
    }
    return 0;
}

// Counts how many lines of depth nodes fit one after another in direction d, the starting line
// included. If three lines exist, the moves for count 1 and 2 succeed and the one for 3 fails,
// which returns 3. A result of 0 means that even the first line doesn't fit.
int32_t zoneScript::FindGridSpan(int32_t index, int32_t depth, direction d) const {
    if (depth < 1 || index < 0 || index >= nodeCount()) return 0;
    // The line lies at right angles to the direction of travel: along slot 1 for the y directions,
    // along slot 0 for the x directions.
    const int across = (d == direction::yAxis || d == direction::yAxisNeg) ? 1 : 0;
    std::vector<int32_t> line{index};
    for (int32_t i = 1; i < depth; ++i) {
        const int32_t next = Neighbour(line.back(), across);
        if (next == -1) return 0;
        line.push_back(next);
    }
    const int step = DirectionToConnection(d);
    // Linked grids never loop back, but a count bound keeps damaged data from hanging the game.
    for (int32_t count = 1; count <= nodeCount() + 1; ++count) {
        for (int32_t& node : line) {
            // The whole line moves one step at a time; as soon as one node has no neighbour the
            // new line is incomplete and is not counted.
            node = Neighbour(node, step);
            if (node == -1) return count;
        }
    }
    return nodeCount() + 1;
}

// Moves skip nodes in direction d. If the grid ends on the way, the result is the unchanged
// starting index and not the last node reached, so a caller can't tell this from a skip of 0.
int32_t zoneScript::FindGridIndex(int32_t index, int32_t skip, direction d) const {
    if (skip <= 0) return index;
    const int step = DirectionToConnection(d);
    int32_t cur = index;
    for (int32_t i = 0; i < skip; ++i) {
        cur = Neighbour(cur, step);
        if (cur == -1) {
            engine::Log::Warning("!!! (FindGridIndex)", this);
            return index;
        }
    }
    return cur;
}
