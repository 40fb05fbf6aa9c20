// The zone's vocabulary: grid geometry, room kinds and their node-type names, node records and the
// authored contents records. Code that only names these includes this header, not the zone's.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/core.h"

class itemScript;
namespace engine {
class SpriteMask;
}  // namespace engine

struct zoneTypes {
    // Pixel geometry of the isometric grid.
    static constexpr int c_stepX = 14;     // floor step across
    static constexpr int c_stepY = 7;      // floor step up or down
    static constexpr int c_wallStep = 17;  // one wall row

    // Room kinds; wall nodes of any room count as `wall`.
    enum class zoneType : int32_t {
        kitchen = 0,
        bedroom = 1,
        livingroom = 2,
        bathroom = 3,
        wall = 4,
        diningroom = 5,
        office = 6,
        nursery = 7,
        closet = 8,
        toilet = 9,
        foyer = 10
    };

    // Room vocabularies: each room kind names the node type bits through its own flag set.
    enum class zoneKitchen : int32_t {
        nothing = 0,
        floor = 2,
        shelf = 4,
        sink = 8,
        underSink = 16,
        drawer = 32,
        prepArea = 64,
        limitedShelf = 128,
        stovetop = 256,
        insideSink = 512,
        windowsill = 1024,
        table = 2048,
        counter = 4096,
        islandCounter = 8192,
        cupboard = 16384
    };
    enum class zoneBedroom : int32_t {
        nothing = 0,
        floor = 2,
        shelf = 4,
        bed = 8,
        desk = 16,
        drawer = 32,
        deskAlt = 64,
        pillow = 128,
        closet = 256,
        underDesk = 512,
        underBed = 1024,
        lowStorage = 2048,
        cupboard = 4096,
        bedsideTable = 8192,
        closetDrawer = 16384,
        closetShelf = 32768
    };
    enum class zoneLivingRoom : int32_t {
        nothing = 0,
        floor = 2,
        shelf = 4,
        coffeetable = 8,
        tvstand = 16,
        drawer = 32,
        couch = 64,
        endtable = 128,
        couchArm = 256,
        tvstandtop = 512,
        coffeetableunder = 1024
    };
    enum class zoneBathroom : int32_t {
        nothing = 0,
        floor = 2,
        shelf = 4,
        sink = 8,
        underSink = 16,
        drawer = 32,
        cistern = 64,
        bathShelf = 128,
        showerFloor = 256,
        tpHolder = 512,
        bath = 1024,
        bathMat = 2048
    };
    enum class zoneDiningRoom : int32_t { nothing = 0, floor = 2, shelf = 4, table = 8, zone4 = 16, drawer = 32 };
    enum class zoneOffice : int32_t {
        nothing = 0,
        floor = 2,
        shelf = 4,
        cabinet = 8,
        desk = 16,
        drawer = 32,
        underdesk = 64,
        deskAlt = 128
    };
    enum class zoneNursery : int32_t {
        nothing = 0,
        floor = 2,
        shelf = 4,
        bed = 8,
        chair = 16,
        drawer = 32,
        changeMat = 64,
        storageShelf = 128,
        endTable = 256
    };
    enum class zoneWall : int32_t {
        nothing = 0,
        generic = 2,
        magnetic = 4,
        pinboard = 8,
        important = 16,
        bathroom = 32
    };

    // The way strips, doors, drawer stacks and shelf stands are laid out.
    enum class direction : int32_t { xAxis = 0, yAxis = 1, xAxisNeg = 2, yAxisNeg = 3 };
    // Pixel step of one node along a direction.
    static std::pair<int, int> DirectionStep(direction d);

    // An editor-made node of one of the three node lists.
    struct nodeData;

    // A node of the grid.
    struct itemNode {
        enum class nodeStyle : int32_t {
            flat = 0,
            hook = 1,
            vertical = 2,
            verticalFlipped = 3,
            hookFlipped = 4,
            holder = 5,
            holderFlipped = 6,
            bar = 7,
            barFlipped = 8,
            rack = 9,
            rackFlipped = 10
        };
        enum class nodeType : int32_t {
            none = 0,
            zone1 = 2,
            zone2 = 4,
            zone3 = 8,
            zone4 = 16,
            zone5 = 32,
            zone6 = 64,
            zone7 = 128,
            zone8 = 256,
            zone9 = 512,
            zone10 = 1024,
            zone11 = 2048,
            zone12 = 4096,
            zone13 = 8192,
            zone14 = 16384,
            zone15 = 32768,
            overflow = 65536
        };
        enum class audioSurface : int32_t {
            bed = 0,
            benchtop = 1,
            box = 2,
            carpet = 3,
            ceramic = 4,
            glass = 5,
            linoleum = 6,
            plastic = 7,
            shelf = 8,
            sink = 9,
            stove = 10,
            tile = 11,
            woodfloor = 12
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
        itemNode(engine::Vector3 position, nodeType type, int32_t hookType, int32_t size, engine::Transform* parent,
                 const std::vector<int32_t>& inverseNodes);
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
                 int32_t _boxState, int32_t _boxOrder, int32_t _moveState, engine::Vector3 _move,
                 std::string _zonePack);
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

    // ---- stage carry-over ----
    // A carry-over match entry.
    struct matchItem {
        engine::Ref<itemScript> item;
        int32_t zone = 0;
        engine::Vector2 position;
        itemNode::nodeStyle style = itemNode::nodeStyle::flat;
        itemNode::nodeType type = itemNode::nodeType::none;
        matchItem() = default;
        matchItem(itemScript* _item, int32_t _zone, engine::Vector2 _position, itemNode::nodeStyle _style,
                  itemNode::nodeType _type);
    };

    // A row of the carry-over replace and mimic tables.
    struct MatchReplace {
        std::string m_sourceName;
        int32_t m_sourceVariant = 0;
        std::string m_replaceName;
        int32_t m_replaceVariant = 0;
        void fields(engine::Fields& f);
    };
};

ENGINE_ENUM(zoneTypes::zoneType, kitchen, bedroom, livingroom, bathroom, wall, diningroom, office, nursery, closet,
            toilet, foyer)
ENGINE_ENUM(zoneTypes::direction, xAxis, yAxis, xAxisNeg, yAxisNeg)
ENGINE_ENUM(zoneTypes::itemNode::nodeStyle, flat, hook, vertical, verticalFlipped, hookFlipped, holder, holderFlipped,
            bar, barFlipped, rack, rackFlipped)
ENGINE_ENUM(zoneTypes::itemNode::nodeType, none, zone1, zone2, zone3, zone4, zone5, zone6, zone7, zone8, zone9, zone10,
            zone11, zone12, zone13, zone14, zone15, overflow)
ENGINE_ENUM(zoneTypes::itemNode::audioSurface, bed, benchtop, box, carpet, ceramic, glass, linoleum, plastic, shelf,
            sink, stove, tile, woodfloor)
ENGINE_ENUM(zoneTypes::zoneKitchen, nothing, floor, shelf, sink, underSink, drawer, prepArea, limitedShelf, stovetop,
            insideSink, windowsill, table, counter, islandCounter, cupboard)
ENGINE_ENUM(zoneTypes::zoneBedroom, nothing, floor, shelf, bed, desk, drawer, deskAlt, pillow, closet, underDesk,
            underBed, lowStorage, cupboard, bedsideTable, closetDrawer, closetShelf)
ENGINE_ENUM(zoneTypes::zoneLivingRoom, nothing, floor, shelf, coffeetable, tvstand, drawer, couch, endtable, couchArm,
            tvstandtop, coffeetableunder)
ENGINE_ENUM(zoneTypes::zoneBathroom, nothing, floor, shelf, sink, underSink, drawer, cistern, bathShelf, showerFloor,
            tpHolder, bath, bathMat)
ENGINE_ENUM(zoneTypes::zoneDiningRoom, nothing, floor, shelf, table, zone4, drawer)
ENGINE_ENUM(zoneTypes::zoneOffice, nothing, floor, shelf, cabinet, desk, drawer, underdesk, deskAlt)
ENGINE_ENUM(zoneTypes::zoneNursery, nothing, floor, shelf, bed, chair, drawer, changeMat, storageShelf, endTable)
ENGINE_ENUM(zoneTypes::zoneWall, nothing, generic, magnetic, pinboard, important, bathroom)
ENGINE_ENUM(zoneTypes::itemPackType, none, box, unmovable, movable, zone)
