// The node records of the grid: authored nodes and run-time nodes with their four constructors.
#include "grid/zoneScript.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

using engine::Vector3;
using itemNode = zoneScript::itemNode;
using nodeData = zoneScript::nodeData;

std::pair<int, int> zoneTypes::DirectionStep(direction d) {
    switch (d) {
        case direction::xAxis: return {c_stepX, c_stepY};
        case direction::yAxis: return {-c_stepX, c_stepY};
        case direction::xAxisNeg: return {-c_stepX, -c_stepY};
        case direction::yAxisNeg: return {c_stepX, -c_stepY};
    }
    return {0, 0};
}

// ---- positions ------------------------------------------------------------------------------------
// Pixel (x, y) lies at ((x + 1) * 0.01, (y + 0.5) * 0.01). Depth z: smaller is nearer the viewer.
// Every expression is single precision and evaluated in this order; saves depend on the results.

static float PixelX(int32_t x) { return static_cast<float>(x + 1) * 0.01f; }
static float PixelY(int32_t y) { return (static_cast<float>(y) + 0.5f) * 0.01f; }

Vector3 itemNode::FloorPosition(int32_t x, int32_t y, int32_t height, bool foreground) {
    const float px = PixelX(x);
    const float py = PixelY(y);
    float z = py - 0.06f * static_cast<float>(height);
    if (foreground) z -= 6.0f;
    return {px, py, z};
}

Vector3 itemNode::WallPosition(int32_t x, int32_t y, int32_t height, nodeType type, bool flipped) {
    const float px = PixelX(x);
    const float py = PixelY(y);
    // Walls do not add y: a wall's depth runs along the wall only.
    float z = -0.06f * static_cast<float>(height);
    if (flipped) z += 0.003f * static_cast<float>(x);
    else
        z -= 0.003f * static_cast<float>(x);
    if (type == nodeType::zone2) z -= 0.0001f * static_cast<float>(y);
    return {px, py, z};
}

Vector3 itemNode::BlockPosition(int32_t x, int32_t y, int32_t height, int32_t boxSize) {
    const float px = PixelX(x);
    const float py = PixelY(y);
    const float z = (py - 0.06f * static_cast<float>(height)) * (boxSize > 0 ? 0.5f : 1.0f);
    return {px, py, z};
}

Vector3 itemNode::StripPosition(int32_t x, int32_t y, int32_t height) {
    const float px = PixelX(x);
    const float py = PixelY(y);
    return {px, py, py - 0.06f * static_cast<float>(height)};
}

// ---- neighbour links ----------------------------------------------------------------------------

namespace {
struct Offset {
    int dx, dy;
};
// Pixel offset of the neighbour in each connection slot.
constexpr Offset kFloorOffsets[4] = {{-14, 7}, {14, 7}, {14, -7}, {-14, -7}};
constexpr Offset kLeftWallOffsets[4] = {{0, 17}, {-14, 7}, {0, -17}, {14, -7}};
constexpr Offset kRightWallOffsets[4] = {{0, 17}, {14, 7}, {0, -17}, {-14, -7}};

const Offset* OffsetsFor(itemNode::nodeStyle s) {
    using S = itemNode::nodeStyle;
    switch (s) {
        case S::flat:
        case S::bar:
        case S::barFlipped:
        case S::rack:
        case S::rackFlipped: return kFloorOffsets;
        case S::vertical: return kLeftWallOffsets;
        case S::verticalFlipped: return kRightWallOffsets;
        default: return nullptr;  // hooks and holders are single nodes
    }
}

// The last node index at each (x, y, height), open addressing over a power-of-two table. Nodes
// sharing a pixel and a height level keep only the highest index, which is the one that wins a slot.
// Authored grids fit a packed entry of eight bytes (key and index in one word, one multiply to hash),
// so a zone's table stays in the near caches; anything else takes the wide table.
class PackedIndex {
public:
    static bool Fits(const std::vector<itemNode>& nodes) {
        if (nodes.size() >= kIndexMask) return false;
        for (const itemNode& n : nodes)
            if (n.m_x < -kReach || n.m_x > kReach || n.m_y < -kReach || n.m_y > kReach || n.m_height < -2048 ||
                n.m_height > 2047)
                return false;
        return true;
    }
    explicit PackedIndex(const std::vector<itemNode>& nodes) {
        m_shift = 64 - std::countr_zero(std::bit_ceil(std::max<size_t>(16, nodes.size() * 2)));
        m_slots.assign(size_t(1) << (64 - m_shift), kEmpty);
        m_mask = m_slots.size() - 1;
        for (size_t i = 0; i < nodes.size(); ++i) {
            const itemNode& n = nodes[i];
            const uint64_t key = Key(n.m_x, n.m_y, n.m_height);
            m_slots[find(key)] = key << kIndexBits | i;
        }
    }
    int32_t at(int32_t x, int32_t y, int32_t height) const {
        const uint64_t e = m_slots[find(Key(x, y, height))];
        return e == kEmpty ? -1 : static_cast<int32_t>(e & kIndexMask);
    }

private:
    static constexpr int kIndexBits = 20;
    static constexpr uint64_t kIndexMask = (uint64_t(1) << kIndexBits) - 1;
    static constexpr uint64_t kEmpty = ~uint64_t(0);  // no key reaches all ones: x and y stay within kReach
    static constexpr int32_t kReach = 30000;          // a slot offset from here stays inside 16 bits
    static uint64_t Key(int32_t x, int32_t y, int32_t height) {
        return uint64_t(uint32_t(x + 32768)) << 28 | uint64_t(uint32_t(y + 32768)) << 12 |
               uint64_t(uint32_t(height + 2048));
    }
    size_t home(uint64_t key) const { return size_t((key * 0x9E3779B97F4A7C15ull) >> m_shift); }
    size_t find(uint64_t key) const {
        for (size_t i = home(key);; i = (i + 1) & m_mask) {
            const uint64_t e = m_slots[i];
            if (e == kEmpty || e >> kIndexBits == key) return i;
        }
    }
    std::vector<uint64_t> m_slots;
    size_t m_mask = 0;
    int m_shift = 0;
};

class WideIndex {
public:
    explicit WideIndex(const std::vector<itemNode>& nodes) {
        m_slots.assign(std::bit_ceil(std::max<size_t>(16, nodes.size() * 2)), Entry{});
        m_mask = m_slots.size() - 1;
        for (size_t i = 0; i < nodes.size(); ++i) {
            const itemNode& n = nodes[i];
            Entry& e = find(n.m_x, n.m_y, n.m_height);
            e = {n.m_x, n.m_y, n.m_height, static_cast<int32_t>(i)};
        }
    }
    int32_t at(int32_t x, int32_t y, int32_t height) { return find(x, y, height).index; }

private:
    struct Entry {
        int32_t x = 0, y = 0, height = 0, index = -1;
    };
    Entry& find(int32_t x, int32_t y, int32_t height) {
        uint64_t h = (uint64_t(uint32_t(x)) * 0x9E3779B97F4A7C15ull) ^ (uint64_t(uint32_t(y)) * 0xC2B2AE3D27D4EB4Full) ^
                     (uint64_t(uint32_t(height)) * 0x165667B19E3779F9ull);
        for (size_t i = size_t(h ^ (h >> 29)) & m_mask;; i = (i + 1) & m_mask) {
            Entry& e = m_slots[i];
            if (e.index < 0 || (e.x == x && e.y == y && e.height == height)) return e;
        }
    }
    std::vector<Entry> m_slots;
    size_t m_mask = 0;
};

// A slot links the highest-indexed other node on the same height level at the slot's pixel offset.
// No slot offset is zero, so a node never finds itself.
template <class Index> void Link(std::vector<itemNode>& nodes, Index& index) {
    for (itemNode& node : nodes) {
        const Offset* offsets = OffsetsFor(node.m_style);
        if (!offsets) continue;
        for (size_t slot = 0; slot < 4; ++slot)
            node.m_connections[slot] = index.at(node.m_x + offsets[slot].dx, node.m_y + offsets[slot].dy,
                                                node.m_height);
    }
}
}  // namespace

void zoneScript::FindNeighbours(std::vector<itemNode>& nodes) {
    if (PackedIndex::Fits(nodes)) {
        PackedIndex index(nodes);
        Link(nodes, index);
    } else {
        WideIndex index(nodes);
        Link(nodes, index);
    }
}

// ---- run-time node constructors ------------------------------------------------------------------

itemNode::itemNode(const nodeData& data, nodeStyle style)
    : m_nonVisible(data.m_nonVisible),
      m_foreground(data.m_foreground),
      m_x(data.m_x),
      m_y(data.m_y),
      m_height(data.m_height),
      m_size(data.m_size),
      m_type(data.m_type),
      m_audioId(data.m_audioId) {
    // The list decides the position formula; bar and rack flags decide the style.
    switch (style) {
        case nodeStyle::vertical: m_position = WallPosition(m_x, m_y, m_height, m_type, false); break;
        case nodeStyle::verticalFlipped: m_position = WallPosition(m_x, m_y, m_height, m_type, true); break;
        default: m_position = FloorPosition(m_x, m_y, m_height, m_foreground); break;
    }
    m_style = data.m_bar ? nodeStyle::bar : data.m_rack ? nodeStyle::rack : style;
}

itemNode::itemNode(int32_t x, int32_t y, int32_t height, int32_t size, nodeType type, audioSurface audio,
                   engine::Transform* parent, int32_t boxSize)
    : m_x(x),
      m_y(y),
      m_height(height),
      m_size(size),
      m_type(type),
      m_style(nodeStyle::flat),
      m_position(BlockPosition(x, y, height, boxSize)),
      m_audioId(audio),
      m_boxSize(boxSize),
      m_parent(parent) {}

itemNode::itemNode(Vector3 position, nodeType type, int32_t hookType, int32_t size, engine::Transform* parent,
                   const std::vector<int32_t>& inverseNodes)
    : m_x(0),
      m_y(0),
      m_height(-1),
      m_size(size),
      m_type(type),
      m_position(position),
      m_audioId(audioSurface::tile),
      m_inverseNodes(inverseNodes),
      m_parent(parent) {
    // hookScript::hookType: hook 0, hookFlipped 1, holder 2, holderFlipped 3.
    switch (hookType) {
        case 0: m_style = nodeStyle::hook; break;
        case 1: m_style = nodeStyle::hookFlipped; break;
        case 2: m_style = nodeStyle::holder; break;
        case 3: m_style = nodeStyle::holderFlipped; break;
        default: m_style = nodeStyle::flat; break;
    }
}

itemNode::itemNode(int32_t x, int32_t y, int32_t height, int32_t size, nodeType type, nodeStyle style,
                   const std::vector<int32_t>& inverseNodes)
    : m_x(x),
      m_y(y),
      m_height(height),
      m_size(size),
      m_type(type),
      m_style(style),
      m_position(StripPosition(x, y, height)),
      m_audioId(audioSurface::tile),
      m_inverseNodes(inverseNodes) {}

std::string itemNode::audio() const { return std::string(engine::EnumName(m_audioId)); }

// ---- authored nodes ------------------------------------------------------------------------------

nodeData::nodeData(int32_t x, int32_t y, int32_t height, int32_t size, itemNode::nodeType type,
                   itemNode::audioSurface audio, bool nonVisible, int32_t foreground, int32_t bar, int32_t rack)
    : m_x(x),
      m_y(y),
      m_height(height),
      m_size(size),
      m_type(type),
      m_audioId(audio),
      m_nonVisible(nonVisible),
      m_foreground((foreground & 1) != 0),
      m_bar((bar & 1) != 0),
      m_rack((rack & 1) != 0) {}

Vector3 nodeData::position() const { return itemNode::FloorPosition(m_x, m_y, m_height, m_foreground); }
Vector3 nodeData::positionLeft() const { return itemNode::WallPosition(m_x, m_y, m_height, m_type, false); }
Vector3 nodeData::positionRight() const { return itemNode::WallPosition(m_x, m_y, m_height, m_type, true); }

void nodeData::fields(engine::Fields& f) {
    f("m_x", m_x);
    f("m_y", m_y);
    f("m_height", m_height);
    f("m_size", m_size);
    f("m_type", m_type);
    f("m_audioId", m_audioId);
    f("m_nonVisible", m_nonVisible);
    f("m_foreground", m_foreground);
    f("m_bar", m_bar);
    f("m_rack", m_rack);
}
