// A shelf stand: a strip of grid nodes on which standing items stand side by side, packed by their
// pixel widths. Two stands may face each other on one strip (a pair) and fill it from both ends.
// An item on a stand keeps the stand in m_shelf and its slot in m_stackCount.
#pragma once

#include <cstdint>
#include <vector>

#include "grid/itemTypes.h"
#include "grid/zoneScript.h"

class itemScript;

class shelfStandScript : public engine::Component {
    ENGINE_COMPONENT(shelfStandScript)
public:
    static constexpr int32_t c_nodePixels = 14;

    // Called once by the zone's set-up: takes the nearest node within 0.28, the strip's span and
    // the row's anchor. A stand with no node in range warns and fits nothing.
    void Register(zoneScript* zone);
    int32_t index() const { return m_index; }
    int32_t getPixelSize() const { return m_pixelSize; }
    itemTypes::nodeStyle NodeStyle() const;

    // Whether the item can go at the end of the filled part (the first node active, with _checkActive).
    bool CheckFit(const itemScript* _item) const { return CheckFit(_item, true); }
    bool CheckFit(const itemScript* _item, bool _checkActive) const;
    // Asked of the pair: 0 the other stand's column is beyond this stand's fill, 1 both share it and
    // fit, 2 blocked.
    int32_t Overlap(int32_t _grid, int32_t _pixelOverlap) const;
    // Inserts after slot _index (-1: before every item; past the last slot: at the end) and occupies
    // the new columns. The caller lays the stand out.
    void AddItem(itemScript* _item) { AddItem(_item, -1); }
    void AddItem(itemScript* _item, int32_t _index);
    // Takes the item off, frees the columns it no longer covers; slots keep their numbers.
    void RemoveItem(itemScript* _item);
    // The insertion preview: the items laid out as if _item went in after slot _index; _item's place.
    engine::Vector3 GetPosition(const itemScript* _item, int32_t _index);
    int32_t GetIndex(const itemScript* _item) const;
    void ResetPosition();

    // The loads: slots without layout or occupancy, then gaps closed and every column occupied.
    void SimpleAdd(itemScript* _item);
    void SimpleAddAtIndex(itemScript* _item, int32_t _index);
    void RemoveGaps();
    void SetGrid();

    engine::Vector3 Position(int32_t _pixelPosition) const;
    engine::Vector3 PixelToPosition(int32_t _pixels) const;
    // One node step against the row direction (depth follows y).
    engine::Vector2 StepVector() const;

    // Hit shapes.
    void SetCollision(bool _value);
    void SetCollisionIfUnmovable();
    void SetPolyPoints(itemScript* _item);
    void AdjustAllOffsets(int32_t _value);

    const std::vector<engine::Ref<itemScript>>& items() const { return m_items; }
    int32_t shelfSize() const { return m_shelfSize; }
    int32_t shelfSizePixel() const { return m_shelfSizePixel; }
    engine::Vector3 anchor() const { return m_position; }

    void fields(engine::Fields& f) override;

    engine::Ref<zoneScript> m_zone;
    int32_t m_index = -1;
    engine::Vector3 m_position;
    engine::Ref<shelfStandScript> m_pair;
    zoneTypes::direction m_direction = zoneTypes::direction::xAxis;
    int32_t m_depth = 2;
    int32_t m_size = 3;
    int32_t m_pixelStart = 0;
    int32_t m_pixelSize = 0;
    int32_t m_shelfSize = 0;
    int32_t m_shelfSizePixel = 0;
    int32_t m_offset = 0;
    std::vector<engine::Ref<itemScript>> m_items;

private:
    void ConfigurePosition();
    static int32_t Width(const itemScript* _item);
    // Columns the fill covers: 0 when the stand is empty.
    int32_t Covered() const;
    int32_t FilledPixels();
    void Renumber();
    // Occupies or frees columns [_from, _to), clamped to the strip.
    void MarkColumns(int32_t _from, int32_t _to, bool _used);
    bool ColumnsFree(int32_t _from, int32_t _to) const;
    bool Unmovable(size_t _slot) const;
    bool EnableFlag(size_t _slot) const;
    engine::Vector2 PixelStep() const;
};
