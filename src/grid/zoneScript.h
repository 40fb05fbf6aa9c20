// One room of a stage: its node grid, its fixtures and its contents.
//
// The grid is an array of node records; a record's position in it is its node index, the only name
// of a place that saves, history events and links between items use. The grid is built once per
// stage by Init and must come out node for node the same from the same room data.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/core.h"
#include "engine/physics/bounds.h"
#include "grid/saveRecords.h"
#include "grid/zoneTypes.h"

class stageServices;
class itemScript;
class boxScript;
class hookScript;
class rackBarScript;
class drawerManagerScript;
class doorScript;
class doorFoldingScript;
class doorSlidingScript;
class shelfStandScript;
class stickerUnlockAreaScript;
class validAreaScript;
class limitedHeightAreaScript;
class televisionDisplayScript;
class environmentLampScript;
class computerScript;
namespace engine {
class SpriteRenderer;
class SpriteMask;
}  // namespace engine

class zoneScript : public engine::Component, public zoneTypes {
    ENGINE_COMPONENT(zoneScript)
public:
    zoneScript();

    // ---- set-up ---------------------------------------------------------------------------------
    void Init(stageServices* game);
    void BeginGrid();
    static void FindNeighbours(std::vector<itemNode>& nodes);

    // ---- showing, hiding, tint ------------------------------------------------------------------
    void SetActive(bool value);
    void KeepAliveAdd(engine::Transform* transform);
    void KeepAliveRemove(engine::Transform* transform);
    // No ambience sound is played in this game.
    void SetAmbience(engine::Object* target) { (void)target; }
    void SetOutlineColor(engine::Color color);
    void SetOutlineColor();

    // ---- state ----------------------------------------------------------------------------------
    bool isLoad() const { return m_levelLoad || m_fileOpen; }
    bool isZoneValid() const;
    bool isZoneInvalid() const;
    uint32_t reverbID() const { return m_reverbID; }
    void set_reverbID(uint32_t v) { m_reverbID = v; }

    // Node access that checks the index: null with a warning naming the operation when outside.
    const itemNode* NodeAt(int32_t index, std::string_view operation) const;
    int32_t nodeCount() const { return static_cast<int32_t>(m_nodes.size()); }
    // The audio surface name of a node; "" for -1 and, with a warning, for any index outside the grid.
    std::string GetSurfaceName(int32_t index) const;

    // ---- contents (zoneScript_contents.cpp) ---------------------------------------------------------
    // Items in and out: the valid-item counter, computers, plush toys, sticker areas, pack marks.
    void AddItem(itemScript* _item);
    void RemoveItem(itemScript* _item);
    // Empties the zone before a level load: items, limbo, boxes, dead keep-alive entries, node use.
    void ClearItems();
    // Validity of an item anchored at a node in a style; _baseItem gives the validation footprint.
    bool IsItemValid(itemScript* _item, itemScript* _baseItem, int32_t _node, int32_t _style) const;
    template <class Style>
    bool IsItemValid(itemScript* _item, itemScript* _baseItem, int32_t _node, Style _style) const {
        return IsItemValid(_item, _baseItem, _node, static_cast<int32_t>(_style));
    }
    bool IsAllPlantsValid() const;
    bool CheckOffscreenInvalid() const;
    // The allowed node-type mask of a room kind, one table for validity and the developer overlay:
    // closets borrow the bedroom's, foyers the living room's, toilets the bathroom's.
    static int32_t RoomMask(zoneType _type, zoneKitchen _kitchen, zoneBedroom _bedroom, zoneBathroom _bathroom,
                            zoneLivingRoom _livingRoom, zoneDiningRoom _diningRoom, zoneOffice _office,
                            zoneNursery _nursery, zoneWall _wall);
    // Lookups; -1, null or false when nothing matches.
    int32_t GetItemIndex(const itemScript* _item) const;
    itemScript* GetItemByIndex(int32_t _index) const;
    bool ItemInZone(const itemScript* _item) const;
    bool IsItemLastAddition(itemScript* _item) const;
    int32_t GetBoxIndex(const boxScript* _box) const;
    boxScript* GetBoxByIndex(int32_t _index) const;
    bool BoxInZone(const boxScript* _box) const;
    void GetZonePackedItems(const zoneScript* _zone, std::vector<itemScript*>& _result) const;
    shelfStandScript* FindShelf(int32_t _index) const;
    itemScript* FindTopStack(int32_t _index) const;
    itemScript* FindHanger(int32_t _index) const;
    boxScript* FindTopBoxStack(int32_t _index) const;
    // Boxes.
    void AddBox(boxScript* _box);
    void RemoveBox(boxScript* _box);
    void BoxEffect(engine::Vector3 _pos);
    bool BoxesRemain() const;
    int32_t GetFullItemCount() const;
    void FixBoxStates(bool _tops, bool _bottoms);
    void BoxModeItems();
    // Items without a place yet (inactive).
    itemScript* ItemLimbo(itemScript* _template, int32_t _variant, int32_t _state);
    int32_t ItemLimboCount() const { return static_cast<int32_t>(m_itemsLimbo.size()); }
    bool InLimbo(const itemScript* _item) const;
    std::vector<std::string> ItemLimboList() const;
    itemScript* GetItemLimbo(int32_t _index);
    // Shelf and stack hover while an item is held.
    void ShelfOffset(int32_t _value);
    void ShelfSetPoints(itemScript* _item);
    void OffsetByStackID(int32_t _stackAllowed, bool _active);
    // Replay of fixture use.
    bool PlaybackUseStage(int32_t _index, bool _animate);
    bool PlaybackMoving() const;
    // ---- pack marks (zoneScript_pack.cpp) ----
    // Drops the marks the stacks no longer carry: an unmovable item needs unmovable items all the way
    // down, a movable one marked items (of either kind) all the way down.
    void ValidatePack();
    // Marks an item (and the items below it) unmovable or movable; false when nothing was done.
    bool AddItemUnmovable(itemScript* _item);
    bool AddItemMovable(itemScript* _item);
    // Clears a mark; false when the item had none, or (with a warning) for an index outside the list.
    bool RemoveItemUnmovable(itemScript* _item);
    bool RemoveItemUnmovable(int32_t _index);
    bool RemoveItemMovable(itemScript* _item);
    bool RemoveItemMovable(int32_t _index);
    // After every authoring change; _auto has no effect.
    void SaveItems(bool _auto);
    // The start ghosts of the movable items: shown (each occupying its start, or dropped when its
    // start lies on no node any more) or hidden.
    void SetPackMovableItems(bool _value);
    void UpdatePackMovableLines();
    // The authoring view's five show flags over the items and boxes.
    void SetItemShow();
    void HideBoxPackingLines();
    // Box editing (0), unmovable marking (1) or movable marking (2).
    void SetUnpackMode(int32_t _mode);
    // Every unmovable item counted valid and fixed, as play starts them.
    void SetUnmovable();
    // { items in a box, unmovable items, movable items }.
    std::array<int32_t, 3> GetPackingCounts() const;
    std::vector<std::string> GetUnmovableNames() const;
    std::vector<std::string> GetMovableNames() const;
    // The level data's pack code: -2 unmovable, -3 movable, -4 in another room's box, else the index
    // of its box here (-1 none).
    int32_t GetPackState(const itemScript* _item) const;

    // ---- level contents loading (zoneScript_loading.cpp) ----
    // Rebuilds the zone's contents from its authored lists; _auto has no effect, _saveLoad (the zone
    // restore) keeps every record but the packed ones out of the room.
    void LoadItems() { LoadItems(false, false); }
    void LoadItems(bool _auto, bool _saveLoad);
    // Arrange state: binds other rooms' items assigned to this room to matching empty slots.
    void ConnectZonePackedItems();
    float GetItemsVolume(const std::vector<int32_t>& _itemIndexes) const;
    // Level-editor aids.
    void ForceActivateBoxes();
    void ForceMovable();
    std::string PreloadStatus() const;
    void PreloadStatus(int32_t& _loadedItemCount, int32_t& _loadedBoxCount, int32_t& _nodeCount) const;
    static std::string Vec32String(engine::Vector3 _input);
    static engine::Vector3 String2Vec3(const std::string& _input);
    // ---- zone save and restore (zoneScript_save.cpp) ----
    // Plug-in values of one restored item, handed over once every saved item of the zone stands.
    struct attachmentStates {
        engine::Ref<itemScript> script;
        std::vector<int32_t> data;
        attachmentStates(itemScript* _script, std::vector<int32_t> _data);
    };
    // The zone's record: items, boxes, door, drawer-stack and lamp flags. Changes nothing.
    saveDataZone GetSaveData() const;
    // Rebuilds the zone from a record, starting from its authored boxes and box contents.
    void SetSaveData(const saveDataZone& _saveDataZone);
    // The full item count of the box at an index of the box list; 0 outside the list.
    int32_t GetBoxContentCount(int32_t _index) const;
    // The plush-toy check: whether the footprint of one proximity item touches another's.
    bool CheckGridTouch(const itemScript* _item) const;
    // ---- stage carry-over (zoneScript_carry.cpp) ----
    // Which places the free fit of the carry-over accepts.
    enum class validType : int32_t { any = 0, valid = 1, invalid = 2 };
    // The passes the stage controller runs over every zone, in this order, sharing one match list.
    void DisconnectItems(std::vector<matchItem>& _matchList, const std::vector<std::string>& _ignoreList,
                         int32_t _zone);
    void MatchItems(std::vector<matchItem>& _matchList, const std::vector<MatchReplace>& _replaceArray,
                    const std::vector<saveDataItem>& _saveItems, int32_t _zone);
    void MatchRemaining(std::vector<matchItem>& _matchList, const std::vector<MatchReplace>& _mimicArray,
                        const std::vector<saveDataItem>& _saveItems, int32_t _zone, bool _valid);
    void MatchWildcard(std::vector<matchItem>& _matchList);
    // Run once after every zone's MatchWildcard: items the combine fallback put on a listed base join
    // the list of the zone their base stands in (or follow an unplaced base), and every entry still
    // listed goes to its entry zone's limbo, so nothing carried over is lost from the counts and the
    // saves. The list itself is left for the controller's report.
    static void MatchFinish(std::vector<matchItem>& _matchList, const std::vector<engine::Ref<zoneScript>>& _zones);

    void fields(engine::Fields& f) override;

    // ---- fields ---------------------------------------------------------------------------------
    engine::Ref<stageServices> game;
    engine::Ref<engine::Transform> m_boxParticles;
    int32_t m_floorplanFloor = 0;
    engine::Vector2 m_floorplanPosition;
    std::vector<engine::Vector4> m_floorplanHighlight;  // rectangles as (x, y, width, height)
    engine::Bounds m_zoneBounds{{0, 0, 0}, {1, 1, 1}};  // in data: {"center": [x, y, z], "size": [x, y, z]}
    zoneType m_type = zoneType::kitchen;
    engine::Color m_color = engine::Color::white();
    std::vector<engine::Ref<engine::SpriteRenderer>> m_outline;
    bool m_useAmbience = true;
    std::string m_ambience;
    std::vector<boxMask> m_boxMasks;
    std::vector<engine::Ref<drawerManagerScript>> m_drawers;
    std::vector<engine::Ref<doorScript>> m_doors;
    std::vector<engine::Ref<doorFoldingScript>> m_doorsFolding;
    std::vector<engine::Ref<doorSlidingScript>> m_doorsSliding;
    std::vector<engine::Ref<shelfStandScript>> m_shelves;
    std::vector<engine::Ref<environmentLampScript>> m_lamps;
    std::vector<itemData> m_loadedItemData;
    std::vector<boxData> m_loadedBoxData;
    std::vector<zonePackedData> m_loadedZonePacked;
    std::vector<nodeData> m_nodeDataHorizontal;
    std::vector<nodeData> m_nodeDataVerticalLeft;
    std::vector<nodeData> m_nodeDataVerticalRight;
    std::vector<itemNode> m_nodes;
    std::vector<int32_t> m_nodesToRemove;
    bool m_gridShowToggle = false;
    bool m_gridDirty = true;
    std::vector<engine::Ref<engine::Object>> m_gridShow;
    engine::Ref<engine::Object> m_gridShowValidRootNode;
    std::vector<engine::Ref<itemScript>> m_items;
    std::vector<engine::Ref<boxScript>> m_boxes;
    std::vector<engine::Ref<itemScript>> m_itemsUnmovable;
    std::vector<engine::Ref<itemScript>> m_itemsMovable;
    std::vector<engine::Ref<itemScript>> m_itemsLimbo;
    std::vector<engine::Ref<computerScript>> m_computers;
    std::vector<engine::Ref<itemScript>> m_proximityItems;
    std::vector<keepAlivePair> m_keepAlive;
    bool m_fileOpen = false;
    bool m_levelLoad = false;
    int32_t m_validItems = 0;
    std::vector<engine::Ref<stickerUnlockAreaScript>> m_stickerUnlockAreas;
    std::vector<engine::Ref<validAreaScript>> m_validAreas;
    std::vector<engine::Ref<limitedHeightAreaScript>> m_limitedHeightAreas;
    engine::Ref<televisionDisplayScript> m_television;
    uint32_t m_reverbID = 0;

    // ---- picking, fitting, occupancy and node changes ----
    // A candidate node and its distance; the stage carry-over sorts candidates by distance.
    struct searchNode {
        int32_t index = -1;
        float distance = 0;
        int CompareTo(const searchNode& other) const {
            return distance < other.distance ? -1 : (other.distance < distance ? 1 : 0);
        }
    };

    // Picking. Every pick scans the whole grid; -1 when no node qualifies.
    // What a carried item asks of the pick: floor or wall, the wall kinds it takes (0 none of the
    // special ones, -1 any), the clearance it needs, its footprint's node count, the depth a node must be
    // nearer than, last frame's node (held on to a little) and whether only drawer nodes count.
    struct gridSearch {
        engine::Vector2 cursor{};
        bool flat = true;
        int32_t wall = -1;
        int32_t size = 0;
        int32_t footprint = 0;
        float minDepth = std::numeric_limits<float>::infinity();
        int32_t lastNode = -1;
        bool drawerOnly = false;
    };
    int32_t GetClosestGrid(const gridSearch& _search) const;
    int32_t GetClosestGrid(engine::Vector2 _cursor, bool _flat, int32_t _wall, int32_t _size, int32_t _footprint,
                           float _minDepth, int32_t _lastNode, bool _drawerOnly) const {
        return GetClosestGrid(gridSearch{_cursor, _flat, _wall, _size, _footprint, _minDepth, _lastNode, _drawerOnly});
    }
    int32_t GetClosestGrid(engine::Vector2 _cursor, bool _flat) const {
        return GetClosestGrid(gridSearch{.cursor = _cursor, .flat = _flat});
    }
    int32_t GetClosestGrid(engine::Vector2 _position) const;
    int32_t FindClosestGrid(engine::Vector2 _cursor, bool _flat) const;
    int32_t GetClosestGridNoCheck(engine::Vector2 _position, bool _boxCheck) const;
    // The bar width does not change the choice; the caller fits the width afterwards.
    int32_t GetClosestBar(engine::Vector2 _cursor, int32_t _size, int32_t _width, float _minDepth,
                          int32_t _lastNode) const;
    int32_t GetClosestRack(engine::Vector2 _cursor, int32_t _size, float _minDepth, int32_t _lastNode) const;

    // Footprint fitting: the anchor of an _xSteps by _ySteps footprint covering the start node.
    int32_t FitGrid(int32_t _startIndex, int32_t _xSteps, int32_t _ySteps, int32_t _size) const;
    int32_t FitGridSpecial(int32_t _startIndex, int32_t _xSteps, int32_t _ySteps, int32_t _size, itemScript* _item);
    bool CanItemUseNode(int32_t _index, const itemScript* _item) const;
    bool CheckGridSize(int32_t _startIndex, int32_t _xSteps, int32_t _ySteps) const;
    bool CheckGridSize(int32_t _startIndex, int32_t _xSteps, int32_t _ySteps, int32_t _size) const;
    // The type bits under a footprint, overflow left out; none when any node is of type none.
    itemNode::nodeType CheckType(int32_t _startIndex, int32_t _xSteps, int32_t _ySteps) const;
    void FitStoveNode() {}

    // Node queries. GetStyle and GetPinState answer item enums, which this header cannot name:
    // they are templates on the item class so that callers get the item's own types.
    template <class Item = itemScript> typename Item::nodeStyle GetStyle(int32_t _index) const {
        return static_cast<typename Item::nodeStyle>(GetStyleValue(_index));
    }
    template <class Item = itemScript> typename Item::pinState GetPinState(int32_t _index) const {
        return static_cast<typename Item::pinState>(GetPinStateValue(_index));
    }
    int32_t GetStyleValue(int32_t _index) const;
    int32_t GetPinStateValue(int32_t _index) const;
    zoneType GetType(int32_t _node) const;
    bool GetWall(int32_t _index) const;
    bool GetHang(int32_t _index) const;
    static bool IsHookOrHolder(itemNode::nodeStyle _style);
    static bool SingleNode(itemNode::nodeStyle _style) { return IsHookOrHolder(_style); }
    static bool SpecialNode(itemNode::nodeStyle _style);
    bool GetIsFlatSurface(int32_t _index) const;
    int32_t GetHeight(int32_t _index) const;
    bool CompareHeight(int32_t _index1, int32_t _index2) const;
    bool GetForeground(int32_t _index) const;
    int32_t GetGridForeground(int32_t _startIndex, int32_t _xSteps, int32_t _ySteps) const;
    engine::Transform* GetParent(int32_t _index) const;
    engine::Vector3 GetGrid(int32_t _index) const;
    float GetGridDepth(int32_t _index) const;
    bool GetCompact(int32_t _index) const;
    int32_t GetBoxSize(int32_t _index) const;
    engine::SpriteMask* GetBoxMask(int32_t _index) const;
    static int32_t DirectionToConnection(direction _direction);
    int32_t FindGridSpan(int32_t _index, int32_t _depth, direction _direction) const;
    int32_t FindGridIndex(int32_t _index, int32_t _skip, direction _direction) const;

    // Occupancy and clearance.
    // A footprint marked used (with the clearance its item takes) or freed.
    struct gridMark {
        int32_t start = -1;
        int32_t xSteps = 1;
        int32_t ySteps = 1;
        bool used = false;
        int32_t usedSize = 0;
    };
    bool SetGrid(const gridMark& _mark);
    bool SetGrid(int32_t _startIndex, int32_t _xSteps, int32_t _ySteps, bool _used, int32_t _usedSize) {
        return SetGrid(gridMark{_startIndex, _xSteps, _ySteps, _used, _usedSize});
    }
    void SetGridSize(int32_t _startIndex, int32_t _xSteps, int32_t _ySteps, int32_t _size);
    void SetGridSize(const std::vector<int32_t>& _indexes, int32_t _size);
    CheckResult CheckGrid(int32_t _startIndex, int32_t _xSteps, int32_t _ySteps, int32_t _size,
                          direction _direction) const;
    CheckResult CheckGridHeight(int32_t _startIndex, int32_t _xSteps, int32_t _ySteps, int32_t _minSize,
                                int32_t _maxSize, direction _direction) const;
    bool CheckGridHeight(const std::vector<int32_t>& _indexes, int32_t _minSize, int32_t _maxSize) const;
    itemScript* GetItemOnGrid(int32_t _index) const;
    itemScript* GetItemOnGrid(int32_t _index, int32_t _direction) const;
    std::vector<itemScript*> GetItemsOnGrids(const std::vector<int32_t>& _indexes, int32_t _minSize) const;
    itemScript* FindItem(int32_t _index) const;
    bool FindStackTop(int32_t _gridIndex, itemScript*& _item) const;
    bool GetGridUsed(int32_t _startIndex, int32_t _xSteps, int32_t _ySteps) const;
    int32_t GetGridSize(int32_t _index) const;
    int32_t GetGridSize(int32_t _startIndex, int32_t _xSteps, int32_t _ySteps) const;
    int32_t GetGridSize(itemScript* _item) const;

    // Run-time node changes. Nodes are only appended; box blocks are marked and compacted later.
    int32_t ExpandGrid(engine::Vector3 _startPos, int32_t _xCount, int32_t _yCount, int32_t _height, int32_t _size,
                       engine::Transform* _parent, itemNode::nodeType _type, itemNode::audioSurface _audio,
                       int32_t _boxSize);
    int32_t ExpandGridRackBar(bool _rack, engine::Vector3 _startPos, direction _direction, int32_t _segments,
                              int32_t _height, int32_t _size, itemNode::nodeType _type, engine::Vector3 _groundPos,
                              int32_t _groundDepth);
    // _hookType holds a hookScript::hookType value.
    int32_t AddGrid(engine::Vector3 _pos, engine::Transform* _parent, int32_t _hookType, itemNode::nodeType _type,
                    int32_t size, engine::Vector3 _groundNode);
    void RemoveGrid(int32_t _startIndex, int32_t _xCount, int32_t _yCount);
    void RemoveMarkedNodes();
    void SetGridActive(int32_t _startIndex, int32_t _xSteps, int32_t _ySteps, bool _active);
    void SetGridActive(const std::vector<int32_t>& _nodes, bool _active);
    void SetItemsActive(const std::vector<int32_t>& _nodes);
    bool GetGridActive(int32_t _startIndex, int32_t _xSteps, int32_t _ySteps) const;
    bool GetGridActive(int32_t _index) const;
    void SetGridForeground(int32_t _startIndex, int32_t _xSteps, int32_t _ySteps, bool _foreground);
    void SetGridBoxTop(int32_t _startIndex, int32_t _xSteps, int32_t _ySteps, bool _boxTop);
    void SetGridMaskLevel(int32_t _startIndex, int32_t _xSteps, int32_t _ySteps, int32_t _maskLevel);
    int32_t GetMaskLevel(int32_t _startIndex, int32_t _xSteps, int32_t _ySteps) const;
    // Node sets. The polygon is given as closed world-space paths (a polygon collider's shape).
    std::vector<int32_t> GetAllGridsWithinPolygon(const std::vector<std::vector<engine::Vector2>>& _polygon,
                                                  bool _wallNodes) const;
    // The same with a polygon collider, by the physics engine's own point test (edges inside).
    template <class Polygon>
    std::vector<int32_t> GetAllGridsWithinPolygon(const Polygon* _polygon, bool _wallNodes) const {
        std::vector<int32_t> out;
        if (!_polygon) return out;
        for (size_t i = 0; i < m_nodes.size(); ++i) {
            const itemNode& n = m_nodes[i];
            if ((!IsHookOrHolder(n.m_style) && n.parent()) || n.wall() != _wallNodes) continue;
            if (_polygon->OverlapPoint({n.m_position.x, n.m_position.y})) out.push_back(static_cast<int32_t>(i));
        }
        return out;
    }
    std::vector<int32_t> GetAllGridsConnected(engine::Vector2 _startPosition) const;
    std::vector<int32_t> GetAllGridsConnected(int32_t _index) const;

    // Walks a rectangle from its anchor: x columns along connection 1, y rows along connection 0,
    // calling visit(index, column, row) for each node until it answers false. Answers kWalkDone,
    // kWalkStopped, or kWalkLeft when a step met -1 or an index outside the grid.
    static constexpr int kWalkDone = 1, kWalkStopped = 0, kWalkLeft = -1;
    template <class Visit> int WalkRect(int32_t _startIndex, int32_t _xSteps, int32_t _ySteps, Visit&& visit) const {
        const int32_t count = static_cast<int32_t>(m_nodes.size());
        int32_t column = _startIndex;
        for (int32_t i = 0; i < _xSteps; ++i) {
            if (column < 0 || column >= count) return kWalkLeft;
            int32_t node = column;
            for (int32_t j = 0; j < _ySteps; ++j) {
                if (node < 0 || node >= count) return kWalkLeft;
                if (!visit(node, i, j)) return kWalkStopped;
                node = m_nodes[static_cast<size_t>(node)].m_connections[0];
            }
            column = m_nodes[static_cast<size_t>(column)].m_connections[1];
        }
        return kWalkDone;
    }
    // The warning of a rectangle that leaves the grid: zone name, operation, start and counts.
    void WarnRect(std::string_view _operation, int32_t _startIndex, int32_t _xSteps, int32_t _ySteps) const;
    // The nodes of a rectangle in walk order; false, empty, with the warning when it leaves the grid.
    bool CollectRect(std::string_view _operation, int32_t _startIndex, int32_t _xSteps, int32_t _ySteps,
                     std::vector<int32_t>& _out) const;
    // Applies set(node) to every node of a rectangle, or, with the warning, to none when it leaves the grid.
    template <class Set>
    bool SetRect(std::string_view _operation, int32_t _startIndex, int32_t _xSteps, int32_t _ySteps, Set&& set) {
        std::vector<int32_t> rect;
        if (!CollectRect(_operation, _startIndex, _xSteps, _ySteps, rect)) return false;
        for (int32_t idx : rect) set(m_nodes[static_cast<size_t>(idx)]);
        return true;
    }
    // Neighbour along a connection slot; -1 for none or for an index outside the grid.
    int32_t Neighbour(int32_t _index, int _slot) const;

    // Developer overlays.
    void DrawGrid();
    void HideGrid();
    void ShowGridValid(const itemScript* _item);
    void ShowGridValid(zoneKitchen _kitchen, zoneBedroom _bedroom, zoneBathroom _bathroom, zoneLivingRoom _livingRoom,
                       zoneDiningRoom _diningRoom, zoneOffice _office, zoneNursery _nursery, zoneWall _wall);
    void ClearGridValid();
    std::vector<std::string> RoomNames() const;
    static std::vector<std::string> ZoneNames(int32_t _zoneType);
    void LateUpdate() override;
    // The rectangle blocking test behind CheckGrid and CheckGridHeight.
    CheckResult CheckBlocking(std::string_view _operation, int32_t _startIndex, int32_t _xSteps, int32_t _ySteps,
                              int32_t _size, direction _direction) const;

private:
    // The loading steps: one authored placement, and the start-position pass in play.
    itemScript* PlaceAuthored(const itemData& _data, itemScript* _template, int32_t _variant, int32_t _node);
    void MoveToStartPositions();
    // One saved item record placed at its node, or reported and skipped.
    void RestoreItem(const saveDataItem& _data, std::vector<attachmentStates>& _deferred);
    // A placed item its record saved as fixed: listed as unmovable, with the count the record keeps.
    void RestoreFixed(itemScript* _item);
    // The carry-over's two fits: near a wanted place on nodes of a style and type, with a saved
    // record's pins; and anywhere free in the item's floor pose under an acceptance rule.
    bool FitItem(itemScript* _item, const saveDataItem& _saveItem, engine::Vector2 _startingPos,
                 itemNode::nodeType _type, itemNode::nodeStyle _style);
    bool FitItem(itemScript* _item, engine::Vector2 _startingPos, validType _valid);
    // Items the combine fallback put on a base still waiting in the match list, with that base.
    std::vector<std::pair<engine::Ref<itemScript>, engine::Ref<itemScript>>> m_carryCombined;
    // Every component of a class on the zone and below, inactive ones included, in hierarchy order:
    // registered with the zone, or with consecutive usable indexes from first (returns the next free).
    template <class T> void RegisterEach(std::vector<engine::Ref<T>>& out);
    template <class T> int32_t RegisterNumbered(std::vector<engine::Ref<T>>& out, int32_t first);
    // Clearing one pack mark, by item or by list position.
    bool RemovePackMark(std::vector<engine::Ref<itemScript>>& _list, itemScript* _item);
    bool RemovePackMark(std::vector<engine::Ref<itemScript>>& _list, int32_t _index, std::string_view _operation);
};

ENGINE_ENUM(zoneScript::validType, any, valid, invalid)
