// Shelf stands: registration on the strip, fitting and taking items by pixel width, the pair
// hand-over, layout, the load forms and the hit shapes for a held item.
#include "grid/shelfStandScript.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/collider.h"
#include "grid/itemScript.h"

ENGINE_REGISTER_COMPONENT(shelfStandScript)

using engine::Vector2;
using engine::Vector3;
using direction = zoneTypes::direction;

namespace {
// Rounds up, so a column touched by a single pixel counts as covered: 14 pixels give 1 column, 15
// give 2.
int32_t CeilDiv(int32_t a, int32_t b) { return a <= 0 ? 0 : (a + b - 1) / b; }
bool AlongY(direction d) { return d == direction::yAxis || d == direction::yAxisNeg; }
bool Positive(direction d) { return d == direction::xAxis || d == direction::yAxis; }
}  // namespace

// ---- geometry ---------------------------------------------------------------------------------------

itemTypes::nodeStyle shelfStandScript::NodeStyle() const {
    return AlongY(m_direction) ? itemTypes::nodeStyle::standing : itemTypes::nodeStyle::standingFlipped;
}

// The offset of one pixel along the fill, away from the anchor. StepVector is 14 of these with the
// sign turned, so a change here also moves Register's anchor and the preview shifts.
Vector2 shelfStandScript::PixelStep() const {
    switch (m_direction) {
        case direction::xAxis: return {-0.01f, -0.005f};
        case direction::yAxis: return {0.01f, -0.005f};
        case direction::xAxisNeg: return {0.01f, 0.005f};
        case direction::yAxisNeg: return {-0.01f, 0.005f};
    }
    return {0, 0};
}

Vector2 shelfStandScript::StepVector() const {
    const Vector2 p = PixelStep();
    return {p.x * -static_cast<float>(c_nodePixels), p.y * -static_cast<float>(c_nodePixels)};
}

Vector3 shelfStandScript::Position(int32_t _pixelPosition) const {
    const Vector2 s = PixelStep();
    const float p = static_cast<float>(_pixelPosition);
    return {m_position.x + s.x * p, m_position.y + s.y * p, m_position.z + s.y * p};
}

// An offset without the anchor, running opposite to Position: on xAxis 14 pixels give (0.14, 0.07,
// 0.07), while Position moves by the negative of that.
Vector3 shelfStandScript::PixelToPosition(int32_t _pixels) const {
    const float p = static_cast<float>(_pixels);
    const float x = p * 0.01f * (m_direction == direction::yAxis || m_direction == direction::xAxisNeg ? -1.0f : 1.0f);
    const float y = p * 0.005f * (Positive(m_direction) ? 1.0f : -1.0f);
    return {x, y, y};
}

// ---- registration -----------------------------------------------------------------------------------

void shelfStandScript::ConfigurePosition() {
    const zoneScript* z = m_zone.get();
    if (!z || m_index < 0) return;
    Vector3 p = z->GetGrid(m_index);
    p.z += Positive(m_direction) ? 0.07f * static_cast<float>(m_depth - 1) : -0.035f;
    transform().set_position(p);
}

void shelfStandScript::Register(zoneScript* zone) {
    m_zone = zone;
    m_pixelSize = m_pixelStart;
    const Vector3 at = transform().position();
    m_index = zone ? zone->GetClosestGridNoCheck(Vector2{at.x, at.y}, false) : -1;
    if (m_index < 0) {
        engine::Log::Warning("shelfStandScript " + gameObject().name + " : no node within 0.28, it takes no items",
                             this);
        m_shelfSize = 0;
        m_shelfSizePixel = 0;
        return;
    }
    ConfigurePosition();
    m_shelfSize = zone->FindGridSpan(m_index, m_depth, m_direction);
    const shelfStandScript* pair = m_pair.get();
    // Subtracts the pair's m_pixelStart, a loaded field, and not its current fill, so the result
    // does not depend on which stand registers first. Five columns and a pair start of 4 give 66
    // pixels.
    m_shelfSizePixel = c_nodePixels * m_shelfSize - (pair ? pair->m_pixelStart : 0);

    const Vector3 p = transform().position();
    // The anchor lies half a node before the object along the fill, so pixel 0 is the edge of the
    // first column and not its middle.
    const Vector2 half = StepVector() * 0.5f;
    Vector3 a{p.x + half.x, p.y + half.y, p.z};
    if (Positive(m_direction)) {
        a.z -= 0.035f * static_cast<float>(m_depth - 1);
        m_offset = -1;
    }
    const float e = m_direction == direction::xAxis || m_direction == direction::yAxisNeg ? -0.005f : 0.005f;
    // Snaps the anchor to hundredths, the width of a pixel. An x of 1.234 becomes 1.23 with e
    // positive and 1.22 with e negative; a y of 0.512 becomes 0.5125, or 0.5075 with m_offset -1.
    a.x = std::floor((a.x + e) * 100.0f) / 100.0f;
    a.y = std::floor((a.y - 0.005f) * 100.0f) / 100.0f + 0.0125f + 0.005f * static_cast<float>(m_offset);
    m_position = a;
}

// ---- fill -------------------------------------------------------------------------------------------

int32_t shelfStandScript::Width(const itemScript* _item) { return _item ? _item->standPixelSize() : 0; }

int32_t shelfStandScript::Covered() const {
    // With m_pixelStart 4 an empty stand would otherwise count as covering one column.
    if (m_pixelSize == m_pixelStart) return 0;
    return CeilDiv(m_pixelSize, c_nodePixels);
}

int32_t shelfStandScript::FilledPixels() {
    int32_t p = m_pixelStart;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const itemScript* it = m_items[i].get();
        if (!it) {
            engine::Log::Warning("shelfStandScript " + gameObject().name + " : missing item at index " +
                                     std::to_string(i),
                                 this);
            continue;
        }
        p += Width(it);
    }
    return p;
}

void shelfStandScript::Renumber() {
    for (size_t i = 0; i < m_items.size(); ++i)
        if (itemScript* it = m_items[i].get()) it->m_stackCount = static_cast<int32_t>(i);
}

void shelfStandScript::MarkColumns(int32_t _from, int32_t _to, bool _used) {
    zoneScript* z = m_zone.get();
    if (!z || m_index < 0) return;
    _from = std::max(_from, 0);
    _to = std::min(_to, m_shelfSize);
    const bool alongY = AlongY(m_direction);
    for (int32_t k = _from; k < _to; ++k) {
        // A column is one node long along the strip and m_depth nodes across it, so the two widths
        // swap with the axis.
        const int32_t node = z->FindGridIndex(m_index, k, m_direction);
        z->SetGrid(node, alongY ? m_depth : 1, alongY ? 1 : m_depth, _used, _used ? m_size : 0);
    }
}

bool shelfStandScript::ColumnsFree(int32_t _from, int32_t _to) const {
    const zoneScript* z = m_zone.get();
    if (!z || m_index < 0) return false;
    const bool alongY = AlongY(m_direction);
    for (int32_t k = std::max(_from, 0); k < std::min(_to, m_shelfSize); ++k) {
        const int32_t node = z->FindGridIndex(m_index, k, m_direction);
        if (z->GetGridUsed(node, alongY ? m_depth : 1, alongY ? 1 : m_depth)) return false;
    }
    return true;
}

bool shelfStandScript::CheckFit(const itemScript* _item, bool _checkActive) const {
    const zoneScript* z = m_zone.get();
    if (!_item || !z || m_index < 0) return false;
    // 1.
    if (_item->m_sizeStanding > m_size || _item->m_xStanding > m_depth) return false;
    if (_checkActive && !z->GetGridActive(m_index)) return false;
    // 2.
    const int32_t n = m_pixelSize + Width(_item);
    if (n > m_shelfSizePixel) return false;
    // 3.
    const int32_t a = Covered();
    const int32_t b = std::min(CeilDiv(n, c_nodePixels), m_shelfSize);
    // 4. The last column may be shared with the pair, which then holds it already.
    int32_t lastOwn = b;
    if (const shelfStandScript* pair = m_pair.get()) {
        // The pair counts columns from its own end, starting at 1. With 5 columns, a fill of 20
        // and a width of 10, n is 30, a is 2 and b is 3: the pair is asked about its column 3 with
        // 2 pixels in it. If its fill is 38, 10 pixels lie there, the two fit in 14, and the
        // column needs no free check.
        const int32_t answer = pair->Overlap(m_shelfSize - b + 1, n - c_nodePixels * (b - 1));
        if (answer == 2) return false;
        if (answer == 1) lastOwn = b - 1;
    }
    // 5., 6. Every newly covered column must be free, not only the last one.
    if (lastOwn <= a) return true;
    return ColumnsFree(a, lastOwn);
}

int32_t shelfStandScript::Overlap(int32_t _grid, int32_t _pixelOverlap) const {
    // Covered gives the 1-based number of the last column this stand reaches. Past _grid it
    // blocks; on _grid, the pixels of both stands in that column are added and must not exceed 14.
    const int32_t c = Covered();
    if (c < _grid) return 0;
    if (c > _grid) return 2;
    return _pixelOverlap + (m_pixelSize - c_nodePixels * (c - 1)) > c_nodePixels ? 2 : 1;
}

void shelfStandScript::AddItem(itemScript* _item, int32_t _index) {
    if (!_item) return;
    // 1.
    const int32_t a = Covered();
    m_pixelSize += Width(_item);
    // 2. An index at or past the last slot appends.
    const int32_t count = static_cast<int32_t>(m_items.size());
    if (_index >= -1 && _index < count) m_items.insert(m_items.begin() + (_index + 1), engine::Ref<itemScript>(_item));
    else
        m_items.emplace_back(_item);
    // 3.
    _item->Shelf(this);
    Renumber();
    // 4. Every column the fill newly reaches.
    const int32_t b = std::min(Covered(), m_shelfSize);
    if (b > a) MarkColumns(a, b, true);
}

void shelfStandScript::RemoveItem(itemScript* _item) {
    // 1.
    if (m_items.empty()) return;
    auto slotOf = [&] {
        return std::find_if(m_items.begin(), m_items.end(),
                            [_item](const engine::Ref<itemScript>& r) { return r.get() == _item; });
    };
    if (slotOf() == m_items.end()) return;
    shelfStandScript* pair = m_pair.get();
    // 2. A full strip: the later items go to the pair, which lays them out from its end.
    if (pair && c_nodePixels * m_shelfSize - pair->m_pixelSize - m_pixelSize <= 1 && slotOf() != m_items.end() - 1) {
        const size_t slot = static_cast<size_t>(slotOf() - m_items.begin());
        while (m_items.size() > slot + 1) {
            if (itemScript* last = m_items.back().get()) pair->SimpleAdd(last);
            m_items.pop_back();
        }
        // SimpleAdd leaves the pair's m_pixelSize alone; ResetPosition updates it, and Overlap
        // below reads it. The moved items' columns stay marked, now for the pair.
        pair->ResetPosition();
        m_pixelSize = FilledPixels();
    }
    // 3.
    const int32_t a = Covered();
    int32_t o = 0;
    if (pair) o = pair->Overlap(m_shelfSize - a + 1, m_pixelSize - c_nodePixels * (a - 1));
    // 4.
    m_items.erase(slotOf());
    m_pixelSize = FilledPixels();
    // 5. Free every column no longer covered; a column shared with the pair stays.
    const int32_t c = Covered();
    // Items of 20 and 15 pixels cover 3 columns; without the first, 15 pixels cover 2, so the
    // third is freed. If the pair shares that third column, lastOwn is 2 and nothing is freed.
    const int32_t lastOwn = o == 1 ? a - 1 : a;
    if (c < lastOwn) MarkColumns(c, lastOwn, false);
}

// A null item gives -1 rather than matching an empty slot.
int32_t shelfStandScript::GetIndex(const itemScript* _item) const {
    for (size_t i = 0; i < m_items.size(); ++i)
        if (_item && m_items[i].get() == _item) return static_cast<int32_t>(i);
    return -1;
}

// ---- layout -----------------------------------------------------------------------------------------

void shelfStandScript::ResetPosition() {
    int32_t p = m_pixelStart;
    for (const auto& r : m_items) {
        itemScript* it = r.get();
        if (!it) continue;
        const int32_t w = Width(it);
        // The centre of an item in whole pixels: a width of 10 lies 5 past p, or 4 with m_offset
        // -1. Empty slots take no width, and the final p becomes the stand's fill.
        it->SimplePosition(Position(p + (w + m_offset) / 2));
        p += w;
    }
    m_pixelSize = p;
}

bool shelfStandScript::Unmovable(size_t _slot) const {
    const itemScript* it = _slot < m_items.size() ? m_items[_slot].get() : nullptr;
    return it && it->unmovable();
}

// False only for an item with an unmovable one in the next slot; the last slot gives true.
bool shelfStandScript::EnableFlag(size_t _slot) const { return _slot + 1 >= m_items.size() || !Unmovable(_slot + 1); }

Vector3 shelfStandScript::GetPosition(const itemScript* _item, int32_t _index) {
    const int32_t w = Width(_item);
    // p finds the new item's place and q lays out the others, with a gap of w at slot _index + 1.
    // With widths 10 and 20, w 6, _index 0 and no offsets, the items are centred at 5 and 26 and
    // the result is 13. Neither m_items nor m_pixelSize changes, so ResetPosition can restore the
    // positions.
    int32_t p = m_pixelStart, q = m_pixelStart;
    const Vector2 shift = StepVector() * (static_cast<float>(w) / static_cast<float>(c_nodePixels));
    for (size_t i = 0; i < m_items.size(); ++i) {
        const int32_t slot = static_cast<int32_t>(i);
        itemScript* it = m_items[i].get();
        const int32_t wi = Width(it);
        if (slot == _index + 1) q += w;
        else if (slot <= _index)
            p += wi;
        if (!it) continue;
        it->SimplePosition(Position(q + (wi + m_offset) / 2));
        if (slot > _index) it->ShelfOffset({0, 0}, false);
        else
            it->ShelfOffset(shift, EnableFlag(i));
        q += wi;
    }
    return Position(p + (w + m_offset) / 2);
}

void shelfStandScript::AdjustAllOffsets(int32_t _value) {
    const Vector2 offset = _value == 0 ? Vector2{0, 0}
                                       : StepVector() * (static_cast<float>(_value) / static_cast<float>(c_nodePixels));
    for (size_t i = 0; i < m_items.size(); ++i)
        if (itemScript* it = m_items[i].get()) it->ShelfOffset(offset, EnableFlag(i));
}

// ---- loads ------------------------------------------------------------------------------------------

void shelfStandScript::SimpleAdd(itemScript* _item) {
    if (!_item) return;
    m_items.emplace_back(_item);
    _item->Shelf(this);
}

void shelfStandScript::SimpleAddAtIndex(itemScript* _item, int32_t _index) {
    if (!_item) return;
    const size_t count = m_items.size();
    // A negative or taken index appends. Otherwise the list is filled up with empty slots, so
    // items can arrive in any order: index 4 on a list of two leaves slots 2 and 3 empty until
    // they are given or RemoveGaps drops them.
    if (_index < 0 || (static_cast<size_t>(_index) < count && m_items[static_cast<size_t>(_index)])) {
        SimpleAdd(_item);
        return;
    }
    while (m_items.size() <= static_cast<size_t>(_index)) m_items.emplace_back(nullptr);
    m_items[static_cast<size_t>(_index)] = _item;
    _item->Shelf(this);
}

void shelfStandScript::RemoveGaps() {
    std::erase_if(m_items, [](const engine::Ref<itemScript>& r) { return !r; });
    Renumber();
    // Comes last: the layout also sets m_pixelSize, from which SetGrid works out the covered
    // columns.
    ResetPosition();
}

void shelfStandScript::SetGrid() { MarkColumns(0, std::min(Covered(), m_shelfSize), true); }

// ---- hit shapes ---------------------------------------------------------------------------------------

void shelfStandScript::SetCollision(bool _value) {
    if (auto* c = GetComponent<engine::Collider2D>()) c->set_enabled(_value);
}

// Off when the first item is unmovable; on otherwise, also for an empty stand.
void shelfStandScript::SetCollisionIfUnmovable() { SetCollision(!Unmovable(0)); }

void shelfStandScript::SetPolyPoints(itemScript* _item) {
    auto* poly = GetComponent<engine::PolygonCollider2D>();
    if (!poly || !_item) return;
    poly->set_points(_item->GetPolyCollision(NodeStyle()));
    // The middle of an item standing first in the row, less the 7 pixels by which the anchor lies
    // before the object. On xAxis with m_pixelStart 0, m_offset -1 and a width of 20 this is 9 - 7
    // = 2, an offset of (-0.02, -0.01).
    const float x = static_cast<float>(m_pixelStart + (_item->m_standPixelSize + m_offset) / 2 - 7);
    const float sx = m_direction == direction::yAxis || m_direction == direction::xAxisNeg ? -1.0f : 1.0f;
    const float sy = Positive(m_direction) ? 1.0f : -1.0f;
    poly->set_offset({x * -0.01f * sx, x * -0.005f * sy});
}

void shelfStandScript::fields(engine::Fields& f) {
    f("m_pair", m_pair);
    f("m_direction", m_direction);
    f("m_depth", m_depth);
    f("m_size", m_size);
    f("m_pixelStart", m_pixelStart);
    f("m_offset", m_offset);
}
