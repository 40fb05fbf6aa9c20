// A placeable belonging: its authored definition (footprints per pose, poses it may take, stacking and
// combining families, room masks, art variants, sound ids, pin slots), its identity and its links.
//
// The whole field set is declared here; behaviour is spread over itemScript_<topic>.cpp files so that
// each topic grows on its own.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/render/renderer.h"
#include "grid/zoneScript.h"
#include "state/saveData.h"

class hookScript;
class shelfStandScript;
class boxScript;
class cameraOverlayScript;
class attachmentBaseScript;
class computerScript;
namespace engine {
class Sprite;
class Material;
class SpriteRenderer;
class SpriteMask;
class SortingGroup;
class LineRenderer;
class PolygonCollider2D;
class CapsuleCollider2D;
class Collider2D;
}  // namespace engine

class itemScript : public engine::Component {
    ENGINE_COMPONENT(itemScript)
public:
    // ---- enumerations ---------------------------------------------------------------------------
    // Poses; the values do not follow the declaration order and are stored as they are.
    enum class itemState : int32_t {
        normal = 0, flipped = 1, reverse = 3, reverseFlipped = 4, hooked = 2, hookedFlipped = 9,
        standing = 5, standingFlipped = 6, wallRight = 7, wallLeft = 8, holder = 10, holderFlipped = 11,
        bar = 12, barFlipped = 13, rack = 14, rackFlipped = 15, hanger = 16, hangerFlipped = 17,
        stacked = 18, stackedFlipped = 19, combined = 20, combinedFlipped = 21
    };
    enum class flipType : int32_t { none = 0, twoWay = 1, FourWay = 2 };
    enum class RotateType : int32_t { rightFacing = 0, leftFacing = 1 };
    enum class hangerType : int32_t { top = 0, bottom = 1 };
    enum class combineType : int32_t { none = 0, mug = 1, umbrellaStand = 2, ukulele = 3, oilBurner = 4 };
    // Stacking families, one bit each (bit value 1 is never used).
    enum class stackId : int32_t {
        none = 0, plateSmall = 2, plateLarge = 4, bowl = 8, tray = 16, teaTowel = 32, boardgame = 64,
        book = 128, dvd = 256, mousepad = 512, clothing = 1024, toiletPaper = 2048, towel = 4096,
        paper = 8192, choppingBoard = 16384, markers = 32768, coasters = 65536, teaCandles = 131072,
        bambooSteamer = 262144, medication = 524288, babyBlocks = 1048576, saucer = 2097152,
        foamHead = 4194304, plantPot = 8388608, miniDrawers = 16777216, placemat = 33554432,
        laptop = 67108864, tampons = 134217728
    };
    // The kind of place an item is put on.
    enum class nodeStyle : int32_t {
        flat = 0, box = 1, foreground = 2, hooked = 3, hookedFlipped = 4, standing = 5, standingFlipped = 6,
        wallRight = 7, wallLeft = 8, holder = 9, holderFlipped = 10, bar = 11, barFlipped = 12, rack = 13,
        rackFlipped = 14, hanger = 15, hangerFlipped = 16, combined = 17, combinedFlipped = 18
    };
    enum class positionAction : int32_t { unplacable = 0, hover = 1, placedValid = 2, placedInvalid = 3 };
    enum class displayType : int32_t {
        none = 0, hover = 1, unplacable = 2, invalid = 3, unpacked = 4, packed = 5, packedMovable = 6,
        packedUnmovable = 7, touchSelect = 8, touchSelectUnplacable = 9
    };
    enum class pinState : int32_t { none = 0, pinboard = 1, fridge = 2 };
    // Sprite-mask interaction of the item's renderers: none, visible inside or outside masks.
    using maskInteraction = engine::SpriteMaskInteraction;

    using SpriteRef = std::shared_ptr<engine::Sprite>;
    using MaterialRef = std::shared_ptr<engine::Material>;

    // ---- records --------------------------------------------------------------------------------
    // One art variant of the item type.
    struct artVariant {
        std::string name;
        std::vector<std::string> oldNames;
        SpriteRef main, mainShadow, flipped, flippedShadow, reverse, reverseShadow, reverseFlipped,
            reverseFlippedShadow, stacked, stackedOn, stackedOnShadow, combined, combineMask;
        std::vector<engine::Vector2> combineMaskOffsets;  // per floor orientation of the base
        int32_t combineDepth = 0;
        SpriteRef wall, wallShadow, wallFlipped, wallFlippedShadow, hook, hookBack, hookFlipped,
            hookFlippedBack, hanger, hangerBack, hangerFlipped, hangerFlippedBack, standing, standingShadow,
            standingFlipped, standingFlippedShadow, bar, barBack, barFlipped, barFlippedBack, rack,
            rackFlipped, holder, holderFlipped;
        int32_t m_stackPixelSize = 0;
        int32_t m_standPixelSize = 0;
        std::string m_sweetener;

        artVariant() = default;
        explicit artVariant(std::string _name) : name(std::move(_name)) {}
        void fields(engine::Fields& f);
    };

    // Per-surface sound ids.
    struct audioID {
        std::string m_bed, m_benchtop, m_box, m_carpet, m_ceramic, m_glass, m_linoleum, m_plastic, m_shelf,
            m_sink, m_stove, m_tile, m_woodfloor, m_stacked, m_hang, m_sweetener;

        // The id for a surface; the surface may be redirected by a suffix of the id.
        std::string GetID(std::string& _surface) const;
        static std::string EvaulateSurface(const std::string& _id, std::string& _surface);
        const std::string& GetSweetener() const { return m_sweetener; }
        void fields(engine::Fields& f);
    };

    struct pinPositions {
        int32_t xPixel = 0;
        int32_t yPixel = 0;
        pinPositions() = default;
        pinPositions(int32_t x, int32_t y) : xPixel(x), yPixel(y) {}
        engine::Vector3 position() const {
            return {static_cast<float>(xPixel) * 0.01f, static_cast<float>(yPixel) * 0.01f, -0.01f};
        }
        void fields(engine::Fields& f);
    };

    itemScript();
    ~itemScript() override;

    // ---- identity -------------------------------------------------------------------------------
    // The template's name: the object name without "(Clone)".
    std::string TypeName() const;
    static std::string TypeNameOf(const std::string& objectName);
    // "" for the base variant with an empty name, else "|" and the current variant's name.
    std::string VariantString() const;
    // "type|variant", the key level data, saves and match tables name an item by.
    std::string ItemKey() const { return TypeName() + VariantString(); }
    bool MatchName(const std::string& _search) const;
    void OldName(const std::string& _name);

    // ---- flags and footprints -------------------------------------------------------------------
    engine::Object* audioGO() const { return m_audioGO.get(); }
    bool isStandable() const { return m_usesStanding && !m_stackChild; }
    bool isWallable() const { return m_usesWall && !m_stackChild; }
    bool isBarable() const { return m_usesBar && !m_stackChild; }
    bool isRackable() const { return m_usesRack; }
    bool isHangable() const { return m_usesHanger && !m_stackChild && !m_hangerParent; }
    bool isHookable() const { return m_usesHook && !m_stackChild; }
    bool isHolderable() const { return m_usesHolder && !m_stackChild; }
    bool isCombinable() const { return m_usesCombine; }
    bool isNonFlatState() const { return !IsFloorState(m_state); }
    bool isOnWall() const { return m_state == itemState::wallRight || m_state == itemState::wallLeft; }
    bool isOnHook() const { return m_state == itemState::hooked || m_state == itemState::hookedFlipped; }
    bool isOnHolder() const { return m_state == itemState::holder || m_state == itemState::holderFlipped; }
    bool isOnBar() const { return m_state == itemState::bar || m_state == itemState::barFlipped; }
    bool isOnRack() const { return m_state == itemState::rack || m_state == itemState::rackFlipped; }
    bool isOnHanger() const { return m_state == itemState::hanger || m_state == itemState::hangerFlipped; }
    bool isOnShelf() const { return m_state == itemState::standing || m_state == itemState::standingFlipped; }
    bool isOnCombine() const { return m_state == itemState::combined || m_state == itemState::combinedFlipped; }
    bool isValid() const { return !m_invalid; }
    bool canTurn() const { return m_flipType != flipType::none && m_xWidth != m_yWidth; }
    int32_t xWidth() const;
    int32_t yWidth() const;
    int32_t size() const { return GetStackSize(nullptr); }
    int32_t standingSize() const { return m_sizeStanding; }
    int32_t standingDepth() const { return m_xStanding; }
    int32_t hangerSize() const { return m_sizeHanger; }
    int32_t barSize() const { return m_sizeHanger - 1; }
    int32_t hookSize() const { return m_sizeHook; }
    int32_t combineDepth() const;
    const artVariant& art() const;
    const artVariant& artBase() const;
    itemScript* hangerChild() const { return m_hangerChild.get(); }
    int32_t xValidate() const;
    int32_t yValidate() const;
    int32_t sizeValidate() const;
    int32_t stackPixelSize() const;
    int32_t standPixelSize() const;
    bool noSplit() const { return m_noSplit; }
    float artOffset() const { return m_artOffset; }
    int32_t sortingLayer() const { return m_sortingLayer; }
    int32_t maskLevel() const { return m_maskFrontSortingOrder; }
    int32_t maskId() const { return m_maskId; }
    itemScript* stackChild() const { return m_stackChild.get(); }
    bool stackBase() const { return m_stackCount == 0 && m_stackChild; }
    int32_t stackCount() const { return m_stackCount; }
    int32_t fullStackCount() const;
    bool oversize() const { return m_totalSize > 1.0f; }
    bool packMovable() const { return m_packMovable; }
    itemState packMovableState() const { return m_packMovableState; }
    engine::Vector3 packMovablePosition() const { return m_packMovablePosition; }
    int32_t packMovableX() const;
    int32_t packMovableY() const;
    int32_t packMovableSize() const { return GetStackSize(nullptr); }
    bool inBox() const { return static_cast<bool>(m_box); }
    float bounceValue() const { return m_bounceValue; }
    void set_bounceValue(float v) { m_bounceValue = v; }
    bool unmovable() const { return m_unmovable; }
    void set_unmovable(bool value);

    bool flipped() const;
    bool turnedState() const { return m_state != m_lastFlatState; }
    int32_t GetState() const { return static_cast<int32_t>(m_state); }
    int32_t XValidate(nodeStyle _style) const;
    int32_t YValidate(nodeStyle _style) const;
    engine::Color GetSpriteColor() const;
    static bool IsFloorState(itemState s);
    // The floor footprint of a floor orientation (x, y), swapped for flipped and reverseFlipped.
    std::pair<int32_t, int32_t> FloorFootprint(itemState floorState) const;

    // ---- sound ids ------------------------------------------------------------------------------
    std::string GetAudioID(std::string& _surface) const;
    std::string GetAudioSweetener() const;
    std::string GetAudioTurn(const std::string& _turn) const;
    std::string Surface(zoneScript* _zone) const;

    // Developer switches.
    static bool ToggleGrid();
    static int32_t ToggleText();

    // ---- chains ---------------------------------------------------------------------------------
    int32_t Node() const;
    itemScript* StackParent() const { return m_stackParent.get(); }
    itemScript* TopStack();
    engine::Transform* Parent() const;
    bool Stacked() const { return static_cast<bool>(m_stackParent); }
    itemScript* GetCompareItem();
    bool Shelved() const { return static_cast<bool>(m_shelf); }
    bool Pinboard() const { return isOnWall() && m_pinState == pinState::pinboard; }
    bool MultiItem() const;
    std::vector<itemScript*> GetMultiItems();
    void AddItems(zoneScript* _zone);
    void RemoveItems(zoneScript* _zone);
    // The bottom item of this item's stack (itself when it stands on nothing).
    itemScript* StackRoot();
    const itemScript* StackRoot() const;

    // ---- stack height ---------------------------------------------------------------------------
    int32_t GetStackSize(const itemScript* _newItem) const;
    float StackAddition() const;

    // ---- activation -----------------------------------------------------------------------------
    void EvaluateEnabled();
    void Activate(bool _active);
    void ActivateStack(bool _active);
    // The collider the activation switches (the item's own 2D collider); null when it has none.
    engine::Collider2D* collider() const;
    void PropagateMaskInteraction(maskInteraction _maskInteraction);
    void PropagateMaskInteraction(maskInteraction _maskInteraction, bool _shadow);
    void SetMaskInteraction(maskInteraction _maskInteraction, bool _shadow);

    // ---- pins -----------------------------------------------------------------------------------
    // How many pins the item shows for a pin state: -1 when it keeps its pins or has no slots.
    int32_t CheckPinCount(pinState _state);
    // One pin type per slot; pinData holds the chosen art per slot (gameScript::pinType).
    template <class PinData>
    void AddPins(pinState _state, const std::vector<int32_t>& _pinTypes, const std::vector<PinData>& _pinData) {
        (void)_pinData;  // showing the pin art comes with the item's display
        AddPinTypes(_state, _pinTypes);
    }
    void AddPinTypes(pinState _state, const std::vector<int32_t>& _pinTypes);
    void ClearPins();

    // The art pivot's lift of a bounce, in pixels.
    void Bounce(int32_t _pixels);

    // ---- put-down feedback and the invalid-item blink ---------------------------------------------
    void setDelayCamera();
    void ChangeShaderTwo();
    void ChangeShaderDefault();

    void Update() override;
    void fields(engine::Fields& f) override;

    // ---- fields, in declaration order -------------------------------------------------------------
    std::vector<std::string> m_oldNames;
    bool m_init = false;
    std::optional<audioID> m_audioID;  // an item may lack the record; it then answers "" for every id
    std::string m_audioTurnOverride;
    std::string m_audioStackSurfaceOverride;
    engine::Ref<engine::Object> m_audioGO;
    static inline bool s_drawGrid = false;
    static inline int32_t s_drawText = 0;
    static inline bool s_touchMode = false;
    bool m_touchShader = false;
    static inline std::vector<MaterialRef> s_materials;
    MaterialRef m_mat;
    MaterialRef m_matBack;
    MaterialRef m_matGrid;
    std::map<itemState, std::vector<engine::Vector2>> m_physicShapes;
    bool m_inDrawer = false;
    engine::Ref<hookScript> m_hook;
    engine::Ref<shelfStandScript> m_shelf;
    itemState m_lastFlatState = itemState::normal;
    bool m_positionValid = false;
    engine::Color m_drawColor = engine::Color::white();
    zoneScript::zoneKitchen m_zonesKitchen = zoneScript::zoneKitchen::nothing;
    zoneScript::zoneBedroom m_zonesBedroom = zoneScript::zoneBedroom::nothing;
    zoneScript::zoneBathroom m_zonesBathroom = zoneScript::zoneBathroom::nothing;
    zoneScript::zoneLivingRoom m_zonesLivingRoom = zoneScript::zoneLivingRoom::nothing;
    zoneScript::zoneDiningRoom m_zonesDiningRoom = zoneScript::zoneDiningRoom::nothing;
    zoneScript::zoneOffice m_zonesOffice = zoneScript::zoneOffice::nothing;
    zoneScript::zoneNursery m_zonesNursery = zoneScript::zoneNursery::nothing;
    zoneScript::zoneWall m_zonesWall = zoneScript::zoneWall::nothing;
    stackId m_stackID = stackId::none;
    stackId m_stackAllowed = stackId::none;  // flags
    combineType m_combineType = combineType::none;
    bool m_stackStateMatch = false;
    bool m_stackAllowLarger = false;
    bool m_stackOneOnly = false;
    bool m_stackShadow = false;
    bool m_stackInheritValid = false;
    std::vector<engine::Vector2> m_stackOffsets;
    bool m_usesWall = false;
    bool m_usesHook = false;
    bool m_usesHanger = false;
    bool m_usesStanding = false;
    bool m_usesBar = false;
    bool m_usesRack = false;
    bool m_usesHolder = false;
    bool m_usesCombine = false;
    flipType m_flipType = flipType::none;
    RotateType m_rotateType = RotateType::rightFacing;
    int32_t m_stackPixelSize = 0;
    int32_t m_standPixelSize = 0;
    hangerType m_hangerType = hangerType::top;
    engine::Ref<itemScript> m_stackParent;
    engine::Ref<itemScript> m_stackChild;
    int32_t m_stackCount = 0;
    engine::Ref<itemScript> m_hangerParent;
    engine::Ref<itemScript> m_hangerChild;
    bool m_hangerOverRack = false;
    bool m_combined = false;
    std::vector<engine::Ref<itemScript>> m_combineChild;
    int32_t m_xWidth = 1;
    int32_t m_yWidth = 1;
    int32_t m_size = 1;
    int32_t m_xStanding = 1;
    int32_t m_yStanding = 1;
    int32_t m_sizeStanding = 1;
    int32_t m_xWall = 1;
    int32_t m_yWall = 1;
    int32_t m_barWidth = 1;
    int32_t m_sizeHanger = 1;
    int32_t m_sizeHook = 3;
    int32_t m_sizeCombine = 2;
    float m_boxOffset = 0;
    bool m_canStackOn = true;
    float m_totalSize = 0;
    float m_flippableOffsetCol = 0;
    itemState m_state = itemState::normal;
    engine::Ref<engine::Transform> m_artPivot;
    engine::Ref<engine::SpriteRenderer> m_renderer;
    engine::Ref<engine::SpriteRenderer> m_rendererShadow;
    float m_shadowDepth = 0;
    bool m_showShadow = true;
    bool m_packModeCollision = true;
    std::vector<engine::Ref<engine::SpriteRenderer>> m_renderersBack;
    std::vector<engine::Ref<engine::SpriteRenderer>> m_renderers;
    bool m_noSplit = false;
    std::vector<artVariant> m_variants;
    int32_t m_currentVariant = 0;
    std::vector<pinPositions> m_pinPositions;
    pinState m_pinState = pinState::none;
    std::vector<int32_t> m_pinTypes;
    std::vector<engine::Ref<engine::Transform>> m_pinTransforms;
    engine::Ref<engine::PolygonCollider2D> m_polyCollision;
    engine::Ref<engine::CapsuleCollider2D> m_defaultCollision;
    bool m_environmentEnabled = true;
    bool m_visibleEnabled = true;
    bool m_offsetEnabled = false;
    bool m_unmovable = false;
    std::vector<engine::Ref<engine::Transform>> m_attachments;
    float m_artOffset = 0;
    int32_t m_node = -1;
    engine::Ref<engine::Transform> m_gridPivot;
    engine::Ref<engine::Transform> m_gridShadowPivot;
    engine::Ref<engine::Transform> m_gridTextPivot;
    int32_t m_sortingLayer = 0;
    int32_t m_maskId = 0;
    int32_t m_maskFrontSortingOrder = 0;
    int32_t m_foreground = 0;
    std::vector<engine::Ref<engine::SpriteMask>> m_mask;
    engine::Ref<engine::SortingGroup> m_combineGroup;
    std::vector<engine::Ref<engine::SpriteRenderer>> m_combineMask;
    engine::Ref<boxScript> m_box;
    engine::Ref<zoneScript> m_boxZone;
    bool m_packMovable = false;
    engine::Ref<engine::Transform> m_packMovableVisual;
    MaterialRef m_packMovableMat;
    engine::Ref<engine::LineRenderer> m_packMovableLine;
    itemState m_packMovableState = itemState::normal;
    engine::Vector3 m_packMovablePosition;
    displayType m_display = displayType::none;
    bool m_invalid = false;
    bool openNowGuangGao = false;
    bool m_eletrical = false;
    bool m_plant = false;
    bool m_magnet = false;
    bool m_heavy = false;
    float m_bounceValue = 0;
    MaterialRef itemMat;
    float alphaSpeed = 5;
    float alphavalue = 1;
    float shake = 0;

private:
    // Editor fields of the art renderers (kept with the art code).
    void fieldsArt(engine::Fields& f);
    // The blink keeps one material of its own and remembers the renderer's material to give back.
    MaterialRef m_blinkMaterial;
    MaterialRef m_blinkSavedMaterial;
    bool m_blinking = false;
    engine::Ref<cameraOverlayScript> m_overlay;
    engine::SpriteRenderer* BlinkRenderer() const;

public:
    // ---- set-up and art ----
    // Set-up: built lazily on the first pose change or outline request.
    static void InitMaterials(const std::vector<MaterialRef>& _materials) { s_materials = _materials; }
    void Init();
    void StorePhysics();
    bool TryAddPhysics(const SpriteRef& _sprite, const SpriteRef& _fallback, itemState _state);
    void AddPhysicsProxy(int32_t _x, int32_t _y, int32_t _size, float _verticalOffset, itemState _state);
    void AddPhysicsProxyFlat(int32_t _x, int32_t _y, itemState _state);
    static std::vector<engine::Vector2> FlipPoints(const std::vector<engine::Vector2>& _points);
    std::vector<engine::Vector2> GetPolyCollision(nodeStyle _style);
    // Authored widths that set-up and the art divide by; false, with a warning naming the template,
    // when one of them is 0 or less. The catalogue keeps such a template's slot empty.
    bool CheckAuthoredWidths() const;
    // Empties, with that warning, every catalogue slot whose template fails the width check; the
    // slots stay so that item-type indexes keep their meaning. The stage controller runs it over its
    // catalogue when the stage starts.
    static void CheckCatalogue(std::vector<engine::Ref<itemScript>>& _types);

    // Art selection: every pose change goes through SetState.
    void SetState(itemState _state);
    void SetState(int32_t _state) { SetState(static_cast<itemState>(_state)); }
    void SetState(int32_t _state, int32_t _lastFlatState);
    void AlignHangerChild();
    void ConfigureMaskArt();
    // The stored outline of the current pose (or its partner mirrored, or the first floor outline),
    // or of one key, applied to the polygon collider.
    void SetPolyCollision();
    void SetPolyCollision(itemState _state);
    // The grid box and grid shadow preview; drawn once the grid-box rules exist, until then nothing.
    void ShowGrid() {}
    // Poses whose missing-shadow warning was already logged: a per-frame call must not repeat it.
    std::vector<itemState> m_shadowWarned;
    // Whether the current variant has art (or its partner's) for a pose.
    bool PoseHasArt(itemState _state) const;

    // ---- placement ----
    // The one placing routine: carried (unplacable), previewed (hover) or put down valid or invalid.
    void Position(engine::Vector3 _position, positionAction _action, bool _unboxed, itemScript* _stacked,
                  int32_t _node, int32_t _maskLevel, int32_t _foreground, engine::Transform* _parent,
                  nodeStyle _style, int32_t _sizeBoost);
    // Whole pixels, ties to even; y is snapped half a pixel lower and shifted back.
    static engine::Vector3 Snap(engine::Vector3 _position);
    engine::Vector3 VisualOffset() const;
    engine::Vector3 GetOffset(engine::Vector3 _position) const;
    void GetRaiseArt(SpriteRef& _main, SpriteRef& _back, bool& _flipped, bool& _flippedBack,
                     engine::Vector2& _offset) const;
    void SimplePosition(engine::Vector3 _position);
    void SetHover(bool _stacked);
    void AudioLift(bool _lift);
    void SetOnTop();
    void SetShadow(bool _value);
    void ChangeCollision(bool _value);
    engine::Bounds GetScreenBounds();
    void RingConfigure(engine::Vector3& _position, float& _size);

    // ---- display, sorting, masks and no-split ----
    // The look; the tints, outline colours and tags of each look come with the display rules.
    void SetDisplay(displayType _display) { SetDisplay(_display, true, false); }
    void SetDisplay(displayType _display, bool _propagate);
    void SetDisplay(displayType _display, bool _propagate, bool _force);
    // The look handed on to linked items, which the zone re-judges unless they inherit validity.
    void PropagateDisplay(displayType _display);
    void SetSortingLayer(int32_t _sortingLayer);
    void PropagateSortingLayer(int32_t _sortingLayer);
    void SetMaskLevel(int32_t _maskId, int32_t _size);
    void SetMaskLevel(int32_t _maskId) { SetMaskLevel(_maskId, GetStackSize(nullptr)); }
    void PropagateMaskLevel(int32_t _maskLevel, int32_t _size);
    void PropagateNoSplit(bool _noSplit);
    // Declared for the display rules; they do nothing yet.
    void UpdateMask() {}                              // LATER: show, order and shape the item's masks
    void SetDisplayColor(engine::Color _color) { (void)_color; }  // LATER: tint with the display rules
    void PropagateDepth(int32_t _foreground) { (void)_foreground; }  // LATER: depth of split segments

    // ---- stacks, combine slots and shelves (declared until their rules) ----
    void SumTotalSize(itemScript* _stack);
    void PropagateTotalSize(float _size);
    // Where _item rests on this item: the base's position plus its family's offset, 0.002 nearer.
    engine::Vector3 StackPosition(const itemScript* _item) const;
    // LATER: drawing a combinable item through its base's combine mask.
    void SetCombineMask(const SpriteRef& _mask) { (void)_mask; }
    // LATER: the slot offsets of the base's variant; until then zero.
    engine::Vector3 CombineLocalPosition(int32_t _combineDepth) const {
        (void)_combineDepth;
        return {0, 0, 0};
    }
    // LATER: shifting the hit shape and the unmovable enable flag with the shelf and stack rules.
    void ShelfOffset(engine::Vector2 _offset, bool _enableUnmovable) { (void)_offset, (void)_enableUnmovable; }
    // Frees the hook point; the hook's collider and art follow with the hook rules.
    void Unhook();

    // ---- poses and turning ----
    std::vector<int32_t> GetValidStates(bool _limited) const;
    int32_t GetNextState(int32_t _state) const;
    int32_t GetRandomState() const;
    int32_t FixBoxState(int32_t _state, int32_t _hangPref, bool _tops, bool _bottoms) const;
    int32_t GetPlaceableState() const;
    bool CanAdvanceState() const;
    bool AdvanceState(int32_t _direction);
    bool AdvanceStateAutoRotate(int32_t _direction);

    // ---- room test and variants ----
    // Whether the item belongs in a room kind on nodes of these type bits (always when unmovable).
    bool EvaulateValid(zoneScript::zoneType _zoneType, zoneScript::itemNode::nodeType _type) const;
    bool Validate(zoneScript::zoneType _zoneType, zoneScript::itemNode::nodeType _type) const {
        return EvaulateValid(_zoneType, _type);
    }
    // Whether the item belongs anywhere in a room kind; never for wall.
    bool ZoneCheck(zoneScript::zoneType _zoneType) const;
    // The variant by index, clamped (a photo album takes the album's colour); the sweetener, the
    // stored outlines and the pose follow the new art.
    void SetVariant(int32_t _variant);
    // LATER: the packed and unpacked looks, with box membership.
    void BoxMode(bool _value) { (void)_value; }
    std::string GetVariantString() const { return VariantString(); }
    // A blank and the current variant's name, or "" when it has none.
    std::string GetVariantName() const;
    std::string GetVariantNameSimple() const;
    int32_t GetVariant() const { return m_currentVariant; }
    // The first variant of that name, else the first that had it as an old name, else 0.
    int32_t FindVariant(const std::string& _name) const;
    bool MatchVariant(const std::string& _name) const;
    // Same type, and same variant unless the item takes any (holders, photo albums).
    bool MatchItem(const std::string& _name, int32_t _variant) const;
    saveData::saveDataItem GetSaveData(bool _movable);

    // ---- plug-ins (m_attachments, in array order) ----
    // An entry without a plug-in is skipped by every call, with one warning per item.
    bool CanInteract();
    bool Interact(bool _instant);
    int32_t InteractFull();
    bool HoverInteract();
    void ComputerDisplay(int32_t _function) { ComputerDisplay(_function, 0.0f); }
    void ComputerDisplay(int32_t _function, float _time);
    float GetComputerDisplayTime();
    void StartValid();
    bool IsComputer();
    computerScript* GetComputer() const;
    bool IsProximity();
    // The plug-ins' saved values, concatenated in attachment order (the save record's attachmentStates).
    std::vector<int32_t> GetAttachmentStates();
    void SetAttachmentStates(const std::vector<int32_t>& _attachmentStates);
    // Hands the cursor point to every plug-in while the stage controller previews the held item.
    void CursorPosition(engine::Vector2 _position);
    // Takes the item out of what holds it and destroys its object.
    void DestroyItem();
    // The last step of every placement: each plug-in hears validity, then whether it is placed.
    void NotifyPlacement(bool _valid, bool _placed);
    // The last step of every pose change.
    void NotifyState(itemState _state);
    // Every plug-in hears that the item is being destroyed.
    void NotifyDestroy();
    // Every plug-in hears the level number of the top of the item's own stack.
    void NotifyStack(int32_t _count);

    // ---- stacks (itemScript_stacks.cpp) ----
    bool StackCheck(const itemScript* _item, bool _checkActive) const;
    bool StackCheckIncludeTurned(const itemScript* _item, bool _checkActive) const;
    bool CanStackTurn(const itemScript* _item) const;
    // Called on the top of a stack: may _stackItem (with what rests on it) go on, within _size.
    bool StackValid(int32_t _size, const itemScript* _stackItem) const;
    // Links onto the base; the new height of the whole stack.
    int32_t Stack(itemScript* _stackParent);
    // Unlinks from the base; the base's new stack height. Without a base nothing changes (-1).
    int32_t Unstack();
    void StackOn(itemScript* _stackChild);
    void PropagateStackCountUp();
    void PropagateMaskDown(int32_t _maskId, int32_t _maskFrontSortingOrder);
    // X and Y of the bottom item of this item's stack, in its last floor orientation.
    engine::Vector2 GetStackDimentions() const;
    void GetStackDimentions(int32_t& _xWidth, int32_t& _yWidth) const;
    // X and Y: the floor footprint in the last floor orientation.
    std::pair<int32_t, int32_t> FlatFootprint() const { return FloorFootprint(m_lastFlatState); }

    // ---- hangers, hooks, combine slots and shelf stands ----
    // LATER: the links of hangers, hooks, combine slots and shelf stands come with their rules;
    // until then a hook is only remembered, the other links and their undo forms do nothing,
    // positions are the base's own and the styles combined and flat.
    void Hook(hookScript* _hook);
    void Combine(itemScript* _base) { (void)_base; }
    // Whether _item may go into this base now: a base of its combine family with its slot free.
    bool CombineCheck(const itemScript* _item) const;
    // Whether the item takes a hanging child now.
    bool HangerCheck() const { return m_usesRack && !m_hangerChild; }
    void Uncombine() {}
    void Hanger(itemScript* _hanger) { (void)_hanger; }
    int32_t Unhanger() { return 0; }
    void Unshelf() {}
    engine::Vector3 CombinePosition(int32_t _combineDepth) const {
        (void)_combineDepth;
        return transform().position();
    }
    nodeStyle CombineStyle() const { return nodeStyle::combined; }
    engine::Vector3 HangerPosition(const itemScript* _item) const {
        (void)_item;
        return transform().position();
    }
    nodeStyle HangerStyle() const { return nodeStyle::flat; }

    // ---- box membership and the pack ghost ----
    // The box and zone the item is packed in (none, none to release).
    void BoxAssign(zoneScript* _boxZone, boxScript* _box);
    // The start position of a movable item.
    void PackMovableSet(int32_t _state, engine::Vector3 _position);
    // LATER: the pack ghost at a start position, and its removal, come with the pack ghost.
    void PackMovablePlace(engine::Vector3 _position, bool _valid, engine::Transform* _parent) {
        (void)_position, (void)_valid, (void)_parent;
    }
    void PackMovableRemove() {}

private:
    attachmentBaseScript* AttachmentAt(size_t _index);
    template <class Visit> void ForEachAttachment(Visit&& visit);
    bool m_attachmentWarned = false;
    bool m_colliderWarned = false;

public:
};

ENGINE_ENUM(itemScript::itemState, normal, flipped, reverse, reverseFlipped, hooked, hookedFlipped, standing,
            standingFlipped, wallRight, wallLeft, holder, holderFlipped, bar, barFlipped, rack, rackFlipped, hanger,
            hangerFlipped, stacked, stackedFlipped, combined, combinedFlipped)
ENGINE_ENUM(itemScript::flipType, none, twoWay, FourWay)
ENGINE_ENUM(itemScript::RotateType, rightFacing, leftFacing)
ENGINE_ENUM(itemScript::hangerType, top, bottom)
ENGINE_ENUM(itemScript::combineType, none, mug, umbrellaStand, ukulele, oilBurner)
ENGINE_ENUM(itemScript::stackId, none, plateSmall, plateLarge, bowl, tray, teaTowel, boardgame, book, dvd, mousepad,
            clothing, toiletPaper, towel, paper, choppingBoard, markers, coasters, teaCandles, bambooSteamer,
            medication, babyBlocks, saucer, foamHead, plantPot, miniDrawers, placemat, laptop, tampons)
ENGINE_ENUM(itemScript::nodeStyle, flat, box, foreground, hooked, hookedFlipped, standing, standingFlipped,
            wallRight, wallLeft, holder, holderFlipped, bar, barFlipped, rack, rackFlipped, hanger, hangerFlipped,
            combined, combinedFlipped)
ENGINE_ENUM(itemScript::positionAction, unplacable, hover, placedValid, placedInvalid)
ENGINE_ENUM(itemScript::displayType, none, hover, unplacable, invalid, unpacked, packed, packedMovable,
            packedUnmovable, touchSelect, touchSelectUnplacable)
ENGINE_ENUM(itemScript::pinState, none, pinboard, fridge)
