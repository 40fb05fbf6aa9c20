// Occupancy and clearance: marking and freeing footprints, the clearance that linked heights take
// from each other, the blocking tests of doors, drawers and boxes, and which item stands where.
#include <algorithm>

#include "grid/itemScript.h"
#include "grid/zoneScript.h"

using itemNode = zoneScript::itemNode;

namespace {
// The temporary clearance of a node linked across heights: its full clearance less the tallest
// item on the nodes it is linked to, 99 when none of them carries anything with a size.
int32_t LinkedClearance(const std::vector<itemNode>& nodes, const itemNode& k) {
    int32_t tallest = 0;
    bool used = false;
    for (int32_t link : k.m_inverseNodes) {
        // Links that point outside the node list are skipped, so they neither count as carrying an
        // item nor get read.
        if (link < 0 || link >= static_cast<int32_t>(nodes.size())) continue;
        const itemNode& other = nodes[static_cast<size_t>(link)];
        if (!other.m_used) continue;
        used = true;
        tallest = std::max(tallest, other.m_usedSize);
    }
    // With a full clearance of 30 and linked items of size 8 and 12 this gives 30 - 12 = 18. An
    // occupied link of size 0 takes nothing, so the result is still 99.
    return used && tallest != 0 ? k.m_size - tallest : 99;
}

zoneScript::CheckResult MakeResult(int32_t value, itemScript* item) { return {value, item}; }
}  // namespace

// Marks or frees a footprint and refreshes the clearance of the nodes linked to it. A hook or
// holder is handled as a single node, so x and y play no part there. False means the walk did not
// complete and no node was changed.
bool zoneScript::SetGrid(const gridMark& mark) {
    const auto [start, x, y, used, usedSize] = mark;
    if (start >= 0 && start < nodeCount() && IsHookOrHolder(m_nodes[static_cast<size_t>(start)].m_style)) {
        itemNode& hook = m_nodes[static_cast<size_t>(start)];
        hook.m_used = used;
        hook.m_usedSize = usedSize;
        if (!hook.m_inverseNodes.empty()) {
            const int32_t ground = hook.m_inverseNodes.front();
            if (ground >= 0 && ground < nodeCount()) {
                itemNode& g = m_nodes[static_cast<size_t>(ground)];
                // The ground clearance comes from this hook's item alone: full clearance 30 with
                // an item of size 12 leaves 18. Freeing the hook, or marking it with size 0, puts
                // it back to 99.
                g.m_sizeTemp = used && usedSize != 0 ? g.m_size - usedSize : 99;
            }
        }
        m_gridDirty = true;
        return true;
    }
    // Walk first, change nothing until the whole footprint is known to lie on the grid.
    std::vector<int32_t> footprint;
    // Each linked node is kept once, as several footprint nodes may link to the same one.
    std::vector<int32_t> linked;
    const int walk = WalkRect(start, x, y, [&](int32_t idx, int32_t, int32_t) {
        footprint.push_back(idx);
        for (int32_t link : m_nodes[static_cast<size_t>(idx)].m_inverseNodes)
            if (link >= 0 && link < nodeCount() && std::find(linked.begin(), linked.end(), link) == linked.end())
                linked.push_back(link);
        return true;
    });
    if (walk != kWalkDone) {
        engine::Log::Warning(gameObject().name + "!!! (SetGrid) " + std::to_string(start), this);
        return false;
    }
    for (int32_t idx : footprint) {
        m_nodes[static_cast<size_t>(idx)].m_used = used;
        m_nodes[static_cast<size_t>(idx)].m_usedSize = usedSize;
    }
    // This must follow the marking loop, because LinkedClearance reads the used flags and sizes
    // just written. When freeing, a node still linked to another occupied node keeps the clearance
    // that one leaves.
    for (int32_t k : linked)
        m_nodes[static_cast<size_t>(k)].m_sizeTemp = LinkedClearance(m_nodes, m_nodes[static_cast<size_t>(k)]);
    m_gridDirty = true;
    return true;
}

void zoneScript::SetGridSize(int32_t start, int32_t x, int32_t y, int32_t size) {
    if (SetRect("SetGridSize", start, x, y, [&](itemNode& n) { n.m_sizeTemp = size; })) m_gridDirty = true;
}

// Indexes that NodeAt rejects are skipped and the rest are still set, unlike the rectangle form,
// which marks the grid dirty only if SetRect succeeds.
void zoneScript::SetGridSize(const std::vector<int32_t>& indexes, int32_t size) {
    for (int32_t idx : indexes)
        if (NodeAt(idx, "SetGridSize")) m_nodes[static_cast<size_t>(idx)].m_sizeTemp = size;
    m_gridDirty = true;
}

namespace {
// The candidate of a blocking node at column i, row j for the direction of the test.
int32_t Candidate(zoneScript::direction d, int32_t value, int32_t i, int32_t j) {
    using D = zoneScript::direction;
    switch (d) {
        case D::xAxis: return std::max(value, i);
        case D::yAxis: return std::max(value, j);
        // -1 stands for no blocking node yet. It has to be tested first, since a plain minimum
        // would stay at -1 whatever was found.
        case D::xAxisNeg: return value == -1 ? i : std::min(value, i);
        case D::yAxisNeg: return value == -1 ? j : std::min(value, j);
    }
    return value;
}
}  // namespace

zoneScript::CheckResult zoneScript::CheckGrid(int32_t start, int32_t x, int32_t y, int32_t size, direction d) const {
    return CheckBlocking("CheckGrid", start, x, y, size, d);
}

// Only minSize counts here. The clearance of the nodes is not tested, as it is in the overload
// that takes a list of indexes.
zoneScript::CheckResult zoneScript::CheckGridHeight(int32_t start, int32_t x, int32_t y, int32_t minSize,
                                                    int32_t /*maxSize*/, direction d) const {
    return CheckBlocking("CheckGridHeight", start, x, y, minSize, d);
}

// Finds the blocking node that lies furthest along the direction and the item on it. With x = 4
// and blocking nodes at i = 1 and i = 3, xAxis keeps the larger and returns 3; xAxisNeg keeps the
// smaller and returns 4 - 1 = 3. A value of -1 means that nothing blocks or that the rectangle
// could not be walked.
zoneScript::CheckResult zoneScript::CheckBlocking(std::string_view operation, int32_t start, int32_t x, int32_t y,
                                                  int32_t size, direction d) const {
    if (x < 1) return MakeResult(-1, nullptr);
    int32_t value = -1;
    itemScript* item = nullptr;
    const int walk = WalkRect(start, x, y, [&](int32_t idx, int32_t i, int32_t j) {
        const itemNode& n = m_nodes[static_cast<size_t>(idx)];
        // An item exactly as tall as size does not block.
        if (n.m_used && n.m_usedSize > size) {
            const int32_t candidate = Candidate(d, value, i, j);
            // The item is looked up only when the value moves, so it belongs to the node that set
            // the value; among nodes with equal candidates the first one met counts. It can be
            // null if FindItem finds no holder.
            if (candidate != value) {
                item = FindItem(idx);
                value = candidate;
            }
        }
        return true;
    });
    // A blocking node found before the walk failed is discarded too.
    if (walk != kWalkDone) {
        WarnRect(operation, start, x, y);
        return MakeResult(-1, nullptr);
    }
    if (value >= 0) {
        if (d == direction::xAxisNeg) value = x - value;
        else if (d == direction::yAxisNeg)
            value = y - value;
    }
    return MakeResult(value, item);
}

// True means blocked, by an item taller than minSize or by clearance no greater than maxSize. With
// maxSize 10, a node of clearance 10 blocks and one of 11 does not. Rejected indexes are passed
// over.
bool zoneScript::CheckGridHeight(const std::vector<int32_t>& indexes, int32_t minSize, int32_t maxSize) const {
    for (int32_t idx : indexes) {
        const itemNode* n = NodeAt(idx, "CheckGridHeight");
        if (!n) continue;
        if ((n->m_used && n->m_usedSize > minSize) || n->size() <= maxSize) return true;
    }
    return false;
}

// ---- the item on a node --------------------------------------------------------------------------

itemScript* zoneScript::FindItem(int32_t index) const {
    for (const auto& ref : m_items) {
        itemScript* item = ref.get();
        // Stacked items are passed over, so a stack is not reported through its upper items.
        if (!item || item->Stacked() || item->isNonFlatState() || !item->gameObject().activeSelf()) continue;
        bool holds = false;
        const int walk = WalkRect(item->Node(), item->xWidth(), item->yWidth(), [&](int32_t idx, int32_t, int32_t) {
            holds = idx == index;
            return !holds;
        });
        // One item whose footprint leaves the grid ends the whole search with null, even if a
        // later item covers the node.
        if (walk == kWalkLeft) {
            engine::Log::Warning(gameObject().name + "!!! (FindItem) " + item->gameObject().name, this);
            return nullptr;
        }
        if (holds) return item;
    }
    return nullptr;
}

namespace {
// Compares the anchor node only: an item that merely covers the node with the rest of its
// footprint is not found, whereas FindItem would find it.
itemScript* FirstAnchoredAt(const std::vector<engine::Ref<itemScript>>& items, int32_t node) {
    for (const auto& ref : items)
        if (itemScript* item = ref.get(); item && item->Node() == node) return item;
    return nullptr;
}
}  // namespace

itemScript* zoneScript::GetItemOnGrid(int32_t index) const {
    itemScript* item = FirstAnchoredAt(m_items, index);
    return item ? item->TopStack() : nullptr;
}

// The sign of dir picks the neighbour slot, 1 or 3. The result is the item anchored there, not the
// top of its stack as in the overload without dir.
itemScript* zoneScript::GetItemOnGrid(int32_t index, int32_t dir) const {
    if (dir == 0) return nullptr;
    const int32_t next = Neighbour(index, dir > 0 ? 1 : 3);
    if (next == -1) return nullptr;
    return FirstAnchoredAt(m_items, next);
}

std::vector<itemScript*> zoneScript::GetItemsOnGrids(const std::vector<int32_t>& indexes, int32_t minSize) const {
    std::vector<itemScript*> found;
    for (int32_t idx : indexes) {
        const itemNode* n = NodeAt(idx, "GetItemsOnGrids");
        if (!n || !n->m_used || n->m_usedSize <= minSize) continue;
        itemScript* item = FindItem(idx);
        // An item covering several of the given nodes is listed once, in the order first met.
        if (item && std::find(found.begin(), found.end(), item) == found.end()) found.push_back(item);
    }
    return found;
}

// The return value tells whether an item is anchored at the node; item receives the top of its
// stack, or null when there is none.
bool zoneScript::FindStackTop(int32_t gridIndex, itemScript*& item) const {
    itemScript* first = FirstAnchoredAt(m_items, gridIndex);
    item = first ? first->TopStack() : nullptr;
    return first != nullptr;
}

// ---- reading occupation and clearance ----------------------------------------------------------

bool zoneScript::GetGridUsed(int32_t start, int32_t x, int32_t y) const {
    bool used = false;
    const int walk = WalkRect(start, x, y, [&](int32_t idx, int32_t, int32_t) {
        used = m_nodes[static_cast<size_t>(idx)].m_used;
        // Returning false stops the walk, so the first used node settles the answer.
        return !used;
    });
    if (walk == kWalkLeft) engine::Log::Warning(gameObject().name + " (GetGridUsed) bad index encountered", this);
    return used;
}

int32_t zoneScript::GetGridSize(int32_t index) const {
    const itemNode* n = NodeAt(index, "GetGridSize");
    // An index without a node yields 0, no clearance at all, while the rectangle form starts from
    // 99.
    return n ? n->size() : 0;
}

int32_t zoneScript::GetGridSize(int32_t start, int32_t x, int32_t y) const {
    int32_t smallest = 99;
    const int walk = WalkRect(start, x, y, [&](int32_t idx, int32_t, int32_t) {
        smallest = std::min(smallest, m_nodes[static_cast<size_t>(idx)].size());
        return true;
    });
    // After the warning, the smallest clearance among the nodes visited so far is still returned.
    if (walk == kWalkLeft) engine::Log::Warning(gameObject().name + " (GetGridSize) bad index encountered", this);
    return smallest;
}

int32_t zoneScript::GetGridSize(itemScript* item) const {
    if (!item) return 99;
    // The footprint of the whole stack is that of its bottom item.
    const itemScript* root = item->StackRoot();
    // The anchor is the item's own node, while the widths come from the bottom of its stack.
    return GetGridSize(item->Node(), root->xWidth(), root->yWidth());
}
