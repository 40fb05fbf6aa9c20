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
#include "grid/itemTypes.h"
#include "grid/saveRecords.h"

class hookScript;
class shelfStandScript;
class boxScript;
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

class itemScript : public engine::Component, public itemTypes {
    ENGINE_COMPONENT(itemScript)
public:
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
    // The floor pose one turn on: a twoWay item alternates, a FourWay one steps the cycle normal, flipped,
    // reverse, reverseFlipped forwards (or back).
    static itemState NextFloorState(flipType type, itemState s, bool forward);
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
    // The art of one pin: its sprite and tint.
    struct pinArt {
        SpriteRef sprite;
        engine::Color tint = engine::Color::white();
    };
    // One pin type per slot (kept for saving) and the chosen art per slot (gameScript::pinType or pinArt).
    template <class PinData>
    void AddPins(pinState _state, const std::vector<int32_t>& _pinTypes, const std::vector<PinData>& _pinData) {
        std::vector<pinArt> art;
        art.reserve(_pinData.size());
        for (const PinData& p : _pinData) art.push_back({p.sprite, p.tint});
        AddPinArt(_state, _pinTypes, art);
    }
    void AddPinArt(pinState _state, const std::vector<int32_t>& _pinTypes, const std::vector<pinArt>& _pinData);
    void ClearPins();
    // Local position of a pin slot in a pose.
    engine::Vector3 PinPosition(size_t _slot, itemState _pose) const;
    // Shows the slots that have a pin, or hides every pin object.
    void ShowPins(bool _show);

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
    engine::Ref<engine::Component> m_overlay;  // the stage's validation overlay
    // Whether the level's validation overlay is on (found on the object "Game" once there is one).
    bool OverlayOn();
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
    // The grid box of a pose without a picture, its label, and the grid shadow of a pose without a
    // shadow picture (itemScript_gridBox.cpp). A call whose inputs equal the last rebuild's keeps
    // the objects.
    void ShowGrid();
    bool StateHasArt() const { return PoseHasArt(m_state); }
    bool StateHasShadow() const;
    // The sizes and offsets both grids use for the current pose.
    void GridValues(int32_t& _xSize, int32_t& _ySize, int32_t& _size, float& _depthStep, float& _gridOffsetX,
                    float& _gridOffsetY) const;
    // In a drawer, or resting on a stack whose bottom item is: tiles show outside sprite masks.
    bool InDrawer() const;
    // Poses whose missing-shadow warning was already logged: a per-frame call must not repeat it.
    std::vector<itemState> m_shadowWarned;
    // Whether the current variant has art (or its partner's) for a pose.
    bool PoseHasArt(itemState _state) const;

    // ---- placement ----
    // Where and how an item is positioned: the point, carried (unplacable), previewed (hover) or put
    // down valid or invalid, shown as over its box, the item it rests on, its node (-1 none), mask level,
    // foreground count, parent, the node style that gives its pose and the box clearance added to its mask.
    struct positioning {
        engine::Vector3 position{};
        positionAction action = positionAction::unplacable;
        bool unboxed = false;
        itemScript* stacked = nullptr;
        int32_t node = -1;
        int32_t maskLevel = 0;
        int32_t foreground = 0;
        engine::Transform* parent = nullptr;
        nodeStyle style = nodeStyle::flat;
        int32_t sizeBoost = 0;
    };
    // The one placing routine.
    void Position(const positioning& _at);
    void Position(engine::Vector3 _position, positionAction _action, bool _unboxed, itemScript* _stacked, int32_t _node,
                  int32_t _maskLevel, int32_t _foreground, engine::Transform* _parent, nodeStyle _style,
                  int32_t _sizeBoost) {
        Position(positioning{_position, _action, _unboxed, _stacked, _node, _maskLevel, _foreground, _parent, _style,
                             _sizeBoost});
    }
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
    // The look: tint, outline colours and tags, pins and grid preview; unchanged looks return at once.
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
    // For the item and every item above it: none where its room masks accept the kind and bits, else invalid.
    void PropagateDisplay(zoneScript::zoneType _zoneType, zoneScript::itemNode::nodeType _nodeType);
    // touchSelect while a delayed touch lift waits; its end gives back the invalid look or none.
    void SetTouchDisplay(bool _active);
    // Tints every art and back renderer.
    void SetDisplayColor(engine::Color _color);
    // The "Outline" tag on the art material (one renderer or split), the back one and the grid one.
    void SetOverrideTag(const std::string& _single, const std::string& _split, const std::string& _grid);
    void SetOutlineColors(engine::Color _color1, engine::Color _color2);
    // Shows, orders and shapes the item's masks for its mask level.
    void UpdateMask();
    // Depth of the split segments for a foreground count, for the item and what rests on it.
    void PropagateDepth(int32_t _foreground);
    void ConfigureDepth(int32_t _foreground);
    // Art swaps of item plug-ins: one sprite, one per wall side, or the variant's art for the pose again.
    void SetArt(const SpriteRef& _sprite);
    void SetArt(const SpriteRef& _spriteLeft, const SpriteRef& _spriteRight);
    void SetArt();
    // Shows the grid preview state and keeps the main renderer's own material.
    void Start() override;

    // ---- stack sizes, combine slot positions and shelf offsets ----
    void SumTotalSize(itemScript* _stack);
    void PropagateTotalSize(float _size);
    // Where _item rests on this item: the base's position plus its family's offset, 0.002 nearer.
    engine::Vector3 StackPosition(const itemScript* _item) const;
    // Draws this combinable item only inside the base's mask sprite, as one group at its sorting
    // order; null draws it normally again.
    void SetCombineMask(const SpriteRef& _mask);
    SpriteRef GetCombineMask() const;
    // Where a child of that slot sits: the variant's offset for this base's floor pose, nearer by depth.
    engine::Vector3 CombineLocalPosition(int32_t _combineDepth) const;
    // Shifts the hit shape against _offset (shelf layout, items raised to take a held one); an
    // unmovable item's collider is live only while _enableUnmovable holds.
    void ShelfOffset(engine::Vector2 _offset, bool _enableUnmovable);
    // Frees the hook point: its collider on again and its free art.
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
    // The look and collider while boxes are edited: unpacked outside a box, packed (or none and
    // no collider, when not _active) in one.
    void BoxMode(bool _active);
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
    saveDataItem GetSaveData(bool _movable);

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

    // ---- hangers, hooks, combine slots and shelf stands (itemScript_combine.cpp) ----
    void Hook(hookScript* _hook);
    // Into the base; the stack height measured from the base, which the caller marks under it.
    int32_t Combine(itemScript* _combineParent);
    // Whether _item may go into this base now: a base of its combine family with its slot free.
    bool CombineCheck(const itemScript* _item) const;
    // Whether the item takes a hanging child now.
    bool HangerCheck() const { return m_usesRack && !m_hangerChild; }
    // Out of its combine base: answers the base's stack height without it, which the caller marks
    // under the base. An item in no base warns and answers its own height.
    int32_t Uncombine();
    // The base's side of Combine and Uncombine: the child list and the base's masks sized again.
    void CombineWith(itemScript* _combineChild);
    void UncombineWith(itemScript* _combineChild);
    void Hanger(itemScript* _hangerParent);
    // Off its hanger: the parent's height without it. An item hanging on nothing warns and answers
    // its own height.
    int32_t Unhanger();
    void HangerOn(itemScript* _hangerChild);
    // Called by a stand that takes the item: its slot goes into m_stackCount.
    void Shelf(shelfStandScript* _shelf);
    // Off its stand, with the collider's shelf shift undone.
    void Unshelf();
    void ShelfShuffle(int32_t _index) { m_stackCount = _index; }
    shelfStandScript* GetShelf() const { return m_shelf.get(); }
    engine::Vector3 CombinePosition(int32_t _combineDepth) const;
    nodeStyle CombineStyle() const;
    // Where _item hangs on this item: at the art pivot, shifted along a flat parent's footprint.
    engine::Vector3 HangerPosition(const itemScript* _item) const;
    nodeStyle HangerStyle() const;

    // ---- box membership and the pack ghost ----
    // The box and zone the item is packed in (none, none to release).
    void BoxAssign(zoneScript* _boxZone, boxScript* _box);
    // The start position of a movable item.
    void PackMovableSet(int32_t _state, engine::Vector3 _position);
    // (itemScript_pack.cpp) The box's record of the item: its packed state and its slot index.
    boxScript* GetBox() const;
    zoneScript* GetBoxZone() const;
    int32_t GetBoxState() const;
    int32_t GetBoxIndex() const;
    // The look of a pack mark: 0 unpacked, 1 packed, 2 unmovable, 3 movable, 4 none and no collider.
    void PackingMode(int32_t _mode);
    // Shows or hides the item in the pack views; the items stacked on it stay as they are.
    void PackingModeShow(bool _value);
    // The pack ghost: a translucent copy at the start position (made on first use), joined to the
    // item by a line.
    void PackMovablePlace(engine::Vector3 _position, bool _valid, engine::Transform* _parent);
    bool PackMovableAdvanceState();
    void PackMovableSetSprite();
    void PackMovableLine(bool _value);
    void PackMovableBright(bool _value);
    void PackMovableUpdate();
    void PackMovableRemove();

private:
    // What the last grid rebuild drew from.
    struct gridInputs {
        itemState state;
        int32_t variant;
        displayType display;
        int32_t sortingLayer, foreground, maskId, maskFront;
        bool drawer;
        int32_t stackHeight;
        bool showShadow, drawGrid;
        int32_t drawText;
        engine::Color drawColor;
        bool operator==(const gridInputs&) const = default;
    };
    gridInputs m_gridInputs{};
    bool m_gridBuilt = false;
    engine::SpriteMask* NewItemMask(engine::Object& _o, const SpriteRef& _sprite) const;
    void DrawerMaskForPacking();
    void CreatePackGhost();
    attachmentBaseScript* AttachmentAt(size_t _index);
    template <class Visit> void ForEachAttachment(Visit&& visit);
    bool m_attachmentWarned = false;
    bool m_colliderWarned = false;

public:
};
