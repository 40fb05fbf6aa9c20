// One room of a stage: its node grid, its fixtures and its contents.
//
// The grid is an array of node records; a record's position in it is its node index, the only name
// of a place that saves, history events and links between items use. The grid is built once per
// stage by Init and must come out node for node the same from the same room data.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/core.h"
#include "engine/physics/bounds.h"
#include "state/saveData.h"

class gameScript;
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

class zoneScript : public engine::Component {
    ENGINE_COMPONENT(zoneScript)
public:
    // Pixel geometry of the isometric grid.
    static constexpr int c_stepX = 14;     // floor step across
    static constexpr int c_stepY = 7;      // floor step up or down
    static constexpr int c_wallStep = 17;  // one wall row

    // Room kinds; wall nodes of any room count as `wall`.
    enum class zoneType : int32_t {
        kitchen = 0, bedroom = 1, livingroom = 2, bathroom = 3, wall = 4, diningroom = 5,
        office = 6, nursery = 7, closet = 8, toilet = 9, foyer = 10
    };

    // Room vocabularies: each room kind names the node type bits through its own flag set.
    enum class zoneKitchen : int32_t {
        nothing = 0, floor = 2, shelf = 4, sink = 8, underSink = 16, drawer = 32, prepArea = 64,
        limitedShelf = 128, stovetop = 256, insideSink = 512, windowsill = 1024, table = 2048,
        counter = 4096, islandCounter = 8192, cupboard = 16384
    };
    enum class zoneBedroom : int32_t {
        nothing = 0, floor = 2, shelf = 4, bed = 8, desk = 16, drawer = 32, deskAlt = 64, pillow = 128,
        closet = 256, underDesk = 512, underBed = 1024, lowStorage = 2048, cupboard = 4096,
        bedsideTable = 8192, closetDrawer = 16384, closetShelf = 32768
    };
    enum class zoneLivingRoom : int32_t {
        nothing = 0, floor = 2, shelf = 4, coffeetable = 8, tvstand = 16, drawer = 32, couch = 64,
        endtable = 128, couchArm = 256, tvstandtop = 512, coffeetableunder = 1024
    };
    enum class zoneBathroom : int32_t {
        nothing = 0, floor = 2, shelf = 4, sink = 8, underSink = 16, drawer = 32, cistern = 64,
        bathShelf = 128, showerFloor = 256, tpHolder = 512, bath = 1024, bathMat = 2048
    };
    enum class zoneDiningRoom : int32_t { nothing = 0, floor = 2, shelf = 4, table = 8, zone4 = 16, drawer = 32 };
    enum class zoneOffice : int32_t {
        nothing = 0, floor = 2, shelf = 4, cabinet = 8, desk = 16, drawer = 32, underdesk = 64, deskAlt = 128
    };
    enum class zoneNursery : int32_t {
        nothing = 0, floor = 2, shelf = 4, bed = 8, chair = 16, drawer = 32, changeMat = 64,
        storageShelf = 128, endTable = 256
    };
    enum class zoneWall : int32_t { nothing = 0, generic = 2, magnetic = 4, pinboard = 8, important = 16, bathroom = 32 };

    // The way strips, doors, drawer stacks and shelf stands are laid out.
    enum class direction : int32_t { xAxis = 0, yAxis = 1, xAxisNeg = 2, yAxisNeg = 3 };
    // Pixel step of one node along a direction.
    static std::pair<int, int> DirectionStep(direction d);

    // An editor-made node of one of the three node lists.
    struct nodeData;

    // A node of the grid.
    struct itemNode {
        enum class nodeStyle : int32_t {
            flat = 0, hook = 1, vertical = 2, verticalFlipped = 3, hookFlipped = 4, holder = 5,
            holderFlipped = 6, bar = 7, barFlipped = 8, rack = 9, rackFlipped = 10
        };
        enum class nodeType : int32_t {
            none = 0, zone1 = 2, zone2 = 4, zone3 = 8, zone4 = 16, zone5 = 32, zone6 = 64, zone7 = 128,
            zone8 = 256, zone9 = 512, zone10 = 1024, zone11 = 2048, zone12 = 4096, zone13 = 8192,
            zone14 = 16384, zone15 = 32768, overflow = 65536
        };
        enum class audioSurface : int32_t {
            bed = 0, benchtop = 1, box = 2, carpet = 3, ceramic = 4, glass = 5, linoleum = 6,
            plastic = 7, shelf = 8, sink = 9, stove = 10, tile = 11, woodfloor = 12
        };

        bool m_active = true;
        bool m_nonVisible = false;
        bool m_foreground = false;
        bool m_boxTop = false;
        int32_t m_x = 0;
        int32_t m_y = 0;
        int32_t m_height = 0;
        int32_t m_size = 0;
        int32_t m_sizeTemp = 99;
        nodeType m_type = nodeType::none;
        nodeStyle m_style = nodeStyle::flat;
        engine::Vector3 m_position;
        audioSurface m_audioId = audioSurface::bed;
        bool m_used = false;
        int32_t m_usedSize = 0;
        int32_t m_boxSize = 0;
        // Neighbour node indexes by slot, -1 for none. The records in the zone's array are the
        // authoritative ones: change connections and inverse nodes through m_nodes[i], not a copy.
        std::array<int32_t, 4> m_connections{-1, -1, -1, -1};
        std::vector<int32_t> m_inverseNodes;
        engine::Ref<engine::Transform> m_parent;  // not owned
        int32_t m_maskLevel = 0;

        itemNode() = default;
        // From an authored node (grid build); bar and rack flags override the given style.
        itemNode(const nodeData& data, nodeStyle style);
        // A block node (boxes and extra nodes).
        itemNode(int32_t x, int32_t y, int32_t height, int32_t size, nodeType type, audioSurface audio,
                 engine::Transform* parent, int32_t boxSize);
        // A hook or holder node; hookType holds a hookScript::hookType value.
        itemNode(engine::Vector3 position, nodeType type, int32_t hookType, int32_t size,
                 engine::Transform* parent, const std::vector<int32_t>& inverseNodes);
        // A rack or bar strip node.
        itemNode(int32_t x, int32_t y, int32_t height, int32_t size, nodeType type, nodeStyle style,
                 const std::vector<int32_t>& inverseNodes);

        int32_t x() const { return m_x; }
        int32_t y() const { return m_y; }
        int32_t height() const { return m_height; }
        engine::Transform* parent() const { return m_parent.get(); }
        nodeType type() const { return m_type; }
        engine::Vector3 position() const { return m_position; }
        float depth() const { return m_position.z; }
        // The clearance: the smaller of the full and the temporary one. Writing sets the temporary one.
        int32_t size() const { return m_size < m_sizeTemp ? m_size : m_sizeTemp; }
        void set_size(int32_t value) { m_sizeTemp = value; }
        int32_t sizeFull() const { return m_size; }
        bool valid() const { return !m_nonVisible; }
        bool wall() const { return m_style == nodeStyle::vertical || m_style == nodeStyle::verticalFlipped; }
        bool selectable() const { return !m_used && m_type != nodeType::overflow; }
        std::string audio() const;
        void Offset(engine::Vector3 offset) { m_position += offset; }
        void Refresh() { m_sizeTemp = 99; }

        // Positions by node kind, in single precision and in the order the grid has always used.
        static engine::Vector3 FloorPosition(int32_t x, int32_t y, int32_t height, bool foreground);
        static engine::Vector3 WallPosition(int32_t x, int32_t y, int32_t height, nodeType type, bool flipped);
        static engine::Vector3 BlockPosition(int32_t x, int32_t y, int32_t height, int32_t boxSize);
        static engine::Vector3 StripPosition(int32_t x, int32_t y, int32_t height);
    };

    struct nodeData {
        int32_t m_x = 0;
        int32_t m_y = 0;
        int32_t m_height = 0;
        int32_t m_size = 99;
        itemNode::nodeType m_type = itemNode::nodeType::none;
        itemNode::audioSurface m_audioId = itemNode::audioSurface::bed;
        bool m_nonVisible = false;
        bool m_foreground = false;
        bool m_bar = false;
        bool m_rack = false;

        nodeData() = default;
        // Foreground, bar and rack keep only their lowest bit (the editor passes them as numbers).
        nodeData(int32_t x, int32_t y, int32_t height, int32_t size, itemNode::nodeType type,
                 itemNode::audioSurface audio, bool nonVisible, int32_t foreground, int32_t bar, int32_t rack);

        int32_t x() const { return m_x; }
        int32_t y() const { return m_y; }
        int32_t height() const { return m_height; }
        void set_height(int32_t v) { m_height = v; }
        int32_t size() const { return m_size; }
        void set_size(int32_t v) { m_size = v; }
        itemNode::nodeType type() const { return m_type; }
        void set_type(itemNode::nodeType v) { m_type = v; }
        itemNode::audioSurface audio() const { return m_audioId; }
        void set_audio(itemNode::audioSurface v) { m_audioId = v; }
        engine::Vector3 position() const;
        engine::Vector3 positionLeft() const;
        engine::Vector3 positionRight() const;
        nodeData Clone() const { return *this; }
        void Offset(int32_t xOffset, int32_t yOffset) {
            m_x += xOffset;
            m_y += yOffset;
        }
        void fields(engine::Fields& f);
    };

    // A sprite mask for boxes standing at one height level.
    struct boxMask {
        int32_t height = 0;
        engine::Ref<engine::SpriteMask> mask;
        void fields(engine::Fields& f);
    };

    // The answer of the grid's blocking tests.
    struct CheckResult {
        bool result = false;
        int32_t value = 0;
        itemScript* item = nullptr;
        CheckResult() = default;
        CheckResult(int32_t _value, itemScript* _item) : result(_value != -1), value(_value), item(_item) {}
    };

    // An object kept running while the zone is hidden, with the parent it returns to.
    struct keepAlivePair {
        engine::Ref<engine::Transform> transform;
        engine::Ref<engine::Transform> parent;
    };

    // ---- authored contents (zoneScript_loading.cpp) ------------------------------------------------
    // How an authored item begins the stage, from its record's box index.
    enum class itemPackType : int32_t { none = 0, box = 1, unmovable = 2, movable = 3, zone = 4 };

    // An authored item of the room: where it belongs once unpacked and how it begins the stage.
    // Poses (state, boxState, moveState) read an item pose name or its number.
    struct itemData {
        std::string name;  // type, or type and variant name joined by "|"
        float x = 0;
        float y = 0;
        int32_t state = 0;
        int32_t stackCount = 0;
        std::string zonePack;
        int32_t boxIndex = -1;  // 0 or more a box of this zone; -2 unmovable, -3 movable, -4 another zone's box
        int32_t boxState = 0;
        int32_t boxOrder = -1;
        std::string zone;  // not read
        engine::Vector3 move;
        int32_t moveState = -1;  // -1: no start position

        itemData() = default;
        itemData(std::string _name, float _x, float _y, int32_t _state, int32_t _stackCount, int32_t _boxIndex,
                 int32_t _boxState, int32_t _boxOrder, int32_t _moveState, engine::Vector3 _move, std::string _zonePack);
        itemPackType packState() const;
        void fields(engine::Fields& f);
    };
    // An authored moving box of the room; its place in the list is the box index records name.
    struct boxData {
        std::string name;
        float x = 0;
        float y = 0;
        int32_t state = 0;          // 1: turned
        int32_t stackPosition = 0;  // not 0: on top of the box stack at that node
        boxData() = default;
        boxData(std::string _name, float _x, float _y, int32_t _state, int32_t _stackPosition);
        void fields(engine::Fields& f);
    };
    // An item of another room packed in one of this room's boxes.
    struct zonePackedData {
        std::string name;
        int32_t boxIndex = -1;  // below 0 the entry is skipped
        int32_t boxState = 0;
        int32_t boxOrder = -1;
        zonePackedData() = default;
        zonePackedData(std::string _name, int32_t _boxIndex, int32_t _boxState, int32_t _boxOrder);
        void fields(engine::Fields& f);
    };
    // One packed entry, held only during a load.
    struct boxEntry {
        int32_t boxID = -1;
        int32_t itemID = -1;
        engine::Ref<itemScript> item;
        int32_t itemVariant = 0;
        int32_t itemState = 0;
        int32_t boxOrder = -1;
        bool zonePacked = false;
        boxEntry(int32_t _boxID, int32_t _itemID, itemScript* _item, int32_t _itemVariant, int32_t _itemState,
                 int32_t _boxOrder, bool _zonePacked);
    };

    zoneScript();

    // ---- set-up ---------------------------------------------------------------------------------
    void Init(gameScript* game);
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
    template <class Style> bool IsItemValid(itemScript* _item, itemScript* _baseItem, int32_t _node, Style _style) const {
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
    std::vector<std::string> ItemLimboList() const;
    itemScript* GetItemLimbo(int32_t _index);
    // Shelf and stack hover while an item is held.
    void ShelfOffset(int32_t _value);
    void ShelfSetPoints(itemScript* _item);
    void OffsetByStackID(int32_t _stackAllowed, bool _active);
    // Replay of fixture use.
    bool PlaybackUseStage(int32_t _index, bool _animate);
    bool PlaybackMoving() const;
    // Pack marks. LATER: validating them comes with the pack-authoring rules.
    void ValidatePack() {}
    // Marks an item (and the items below it) unmovable or movable; false when nothing was done.
    bool AddItemUnmovable(itemScript* _item);
    bool AddItemMovable(itemScript* _item);
    // LATER: the authoring view's show flags come with the pack marks' display.
    void SetItemShow() {}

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
    saveData::saveDataZone GetSaveData() const;
    // Rebuilds the zone from a record, starting from its authored boxes and box contents.
    void SetSaveData(const saveData::saveDataZone& _saveDataZone);
    // The full item count of the box at an index of the box list; 0 outside the list.
    int32_t GetBoxContentCount(int32_t _index) const;
    // The plush-toy check: whether the footprint of one proximity item touches another's.
    bool CheckGridTouch(const itemScript* _item) const;
    // ---- stage carry-over (zoneScript_carry.cpp) ----
    // Which places the free fit of the carry-over accepts.
    enum class validType : int32_t { any = 0, valid = 1, invalid = 2 };
    // The passes the stage controller runs over every zone, in this order, sharing one match list.
    // Templates on the controller class, whose match records this header cannot name.
    template <class Game = gameScript>
    void DisconnectItems(std::vector<typename Game::matchItem>& _matchList, const std::vector<std::string>& _ignoreList,
                         int32_t _zone);
    template <class Game = gameScript>
    void MatchItems(std::vector<typename Game::matchItem>& _matchList,
                    const std::vector<typename Game::MatchReplace>& _replaceArray,
                    const std::vector<saveData::saveDataItem>& _saveItems, int32_t _zone);
    template <class Game = gameScript>
    void MatchRemaining(std::vector<typename Game::matchItem>& _matchList,
                        const std::vector<typename Game::MatchReplace>& _mimicArray,
                        const std::vector<saveData::saveDataItem>& _saveItems, int32_t _zone, bool _valid);
    template <class Game = gameScript> void MatchWildcard(std::vector<typename Game::matchItem>& _matchList);
    // Run once after every zone's MatchWildcard: items the combine fallback put on a listed base join
    // the list of the zone their base stands in (or follow an unplaced base), and every entry still
    // listed goes to its entry zone's limbo, so nothing carried over is lost from the counts and the
    // saves. The list itself is left for the controller's report.
    template <class Game = gameScript>
    static void MatchFinish(std::vector<typename Game::matchItem>& _matchList,
                            const std::vector<engine::Ref<zoneScript>>& _zones);

    void fields(engine::Fields& f) override;

    // ---- fields ---------------------------------------------------------------------------------
    engine::Ref<gameScript> game;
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
    int32_t GetClosestGrid(engine::Vector2 _cursor, bool _flat, int32_t _wall, int32_t _size, int32_t _footprint,
                           float _minDepth, int32_t _lastNode, bool _drawerOnly) const;
    int32_t GetClosestGrid(engine::Vector2 _cursor, bool _flat) const;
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
    bool SetGrid(int32_t _startIndex, int32_t _xSteps, int32_t _ySteps, bool _used, int32_t _usedSize);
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
    template <class Polygon> std::vector<int32_t> GetAllGridsWithinPolygon(const Polygon* _polygon, bool _wallNodes) const {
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
    template <class Set> bool SetRect(std::string_view _operation, int32_t _startIndex, int32_t _xSteps,
                                      int32_t _ySteps, Set&& set) {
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
    void RestoreItem(const saveData::saveDataItem& _data, std::vector<attachmentStates>& _deferred);
    // The carry-over's two fits: near a wanted place on nodes of a style and type, with a saved
    // record's pins; and anywhere free in the item's floor pose under an acceptance rule.
    bool FitItem(itemScript* _item, const saveData::saveDataItem& _saveItem, engine::Vector2 _startingPos,
                 itemNode::nodeType _type, itemNode::nodeStyle _style);
    bool FitItem(itemScript* _item, engine::Vector2 _startingPos, validType _valid);
    // Items the combine fallback put on a base still waiting in the match list, with that base.
    std::vector<std::pair<engine::Ref<itemScript>, engine::Ref<itemScript>>> m_carryCombined;
    // Every component of a class on the zone and below, inactive ones included, in hierarchy order:
    // registered with the zone, or with consecutive usable indexes from first (returns the next free).
    template <class T> void RegisterEach(std::vector<engine::Ref<T>>& out);
    template <class T> int32_t RegisterNumbered(std::vector<engine::Ref<T>>& out, int32_t first);
};

ENGINE_ENUM(zoneScript::zoneType, kitchen, bedroom, livingroom, bathroom, wall, diningroom, office, nursery,
            closet, toilet, foyer)
ENGINE_ENUM(zoneScript::direction, xAxis, yAxis, xAxisNeg, yAxisNeg)
ENGINE_ENUM(zoneScript::itemNode::nodeStyle, flat, hook, vertical, verticalFlipped, hookFlipped, holder,
            holderFlipped, bar, barFlipped, rack, rackFlipped)
ENGINE_ENUM(zoneScript::itemNode::nodeType, none, zone1, zone2, zone3, zone4, zone5, zone6, zone7, zone8, zone9,
            zone10, zone11, zone12, zone13, zone14, zone15, overflow)
ENGINE_ENUM(zoneScript::itemNode::audioSurface, bed, benchtop, box, carpet, ceramic, glass, linoleum, plastic,
            shelf, sink, stove, tile, woodfloor)
ENGINE_ENUM(zoneScript::zoneKitchen, nothing, floor, shelf, sink, underSink, drawer, prepArea, limitedShelf,
            stovetop, insideSink, windowsill, table, counter, islandCounter, cupboard)
ENGINE_ENUM(zoneScript::zoneBedroom, nothing, floor, shelf, bed, desk, drawer, deskAlt, pillow, closet, underDesk,
            underBed, lowStorage, cupboard, bedsideTable, closetDrawer, closetShelf)
ENGINE_ENUM(zoneScript::zoneLivingRoom, nothing, floor, shelf, coffeetable, tvstand, drawer, couch, endtable,
            couchArm, tvstandtop, coffeetableunder)
ENGINE_ENUM(zoneScript::zoneBathroom, nothing, floor, shelf, sink, underSink, drawer, cistern, bathShelf,
            showerFloor, tpHolder, bath, bathMat)
ENGINE_ENUM(zoneScript::zoneDiningRoom, nothing, floor, shelf, table, zone4, drawer)
ENGINE_ENUM(zoneScript::zoneOffice, nothing, floor, shelf, cabinet, desk, drawer, underdesk, deskAlt)
ENGINE_ENUM(zoneScript::zoneNursery, nothing, floor, shelf, bed, chair, drawer, changeMat, storageShelf, endTable)
ENGINE_ENUM(zoneScript::zoneWall, nothing, generic, magnetic, pinboard, important, bathroom)
ENGINE_ENUM(zoneScript::itemPackType, none, box, unmovable, movable, zone)
ENGINE_ENUM(zoneScript::validType, any, valid, invalid)
