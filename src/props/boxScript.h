// A moving box: it stands on floor nodes of a zone (or on another box), holds an ordered list of
// packed item slots and hands them out one at a time. The first use opens it with a frame
// animation, each further use hands out the slot at the top of the list, and a use of an open,
// emptied box folds it up; a folded box stays in its zone's box list, inactive and hidden, so box
// indexes stay valid for the whole stage.
//
// boxScript_contents.cpp: slots, level-load operations, play operations and the opening animation;
// boxScript_raise.cpp: the rising copy, the contents level and the fold-up;
// boxScript_playback.cpp: the history replay; boxScript_save.cpp: the save record;
// boxScript_placement.cpp: placing, turning and stacking.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/math/curve.h"
#include "grid/saveRecords.h"

class zoneScript;
class itemScript;
class extraNodesScript;
namespace engine {
class Sprite;
class SpriteRenderer;
class SpriteMask;
class LineRenderer;
class PolygonCollider2D;
class TextMesh;
}  // namespace engine

class boxScript : public engine::Component {
    ENGINE_COMPONENT(boxScript)
public:
    using SpriteRef = std::shared_ptr<engine::Sprite>;

    // One frame of the opening or fold-up animation.
    struct Art {
        SpriteRef m_art;
        SpriteRef m_artFlipped;  // shown instead while the box is turned, when set
        SpriteRef m_shadow;
        SpriteRef m_mask;  // opening frames: the shape that hides the contents; none hides nothing
        engine::Color m_contentTint = engine::Color::white();
        void fields(engine::Fields& f);
    };

    enum class boxAnimMode : int32_t { none = 0, open = 1, foldup = 2 };

    // One packed slot; an item-type index of -1 marks a placeholder.
    struct boxedItem {
        engine::Ref<itemScript> m_item;  // set in the authoring states, none in play
        int32_t m_itemID = -1;
        int32_t m_variant = 0;
        int32_t m_state = -1;
        bool m_zonePacked = false;
        engine::Ref<engine::LineRenderer> m_line;

        boxedItem() = default;  // the placeholder
        // From a live item: its catalogue index by type name, its current pose, variant 0.
        boxedItem(itemScript* _item, bool _zonePacked);
        boxedItem(itemScript* _item, int32_t _itemID, int32_t _variant, int32_t _state, bool _zonePacked);
        bool placeholder() const { return m_itemID == -1; }
        // The packing tools' line from the row above the box (b) to the slot's item, or a short
        // stub down for an item standing in another room; made from the line template at first.
        void AddLine(engine::Vector3 _b, bool _selected);
        void RemoveLine();
    };

    // One remaining item, as the packing tools list it.
    struct boxContent {
        int32_t id = -1;
        int32_t variant = 0;
        int32_t state = 0;
    };

    // ---- read-only members ----------------------------------------------------------------------
    int32_t xWidth() const { return m_turned ? m_sizeY : m_sizeX; }
    int32_t yWidth() const { return m_turned ? m_sizeX : m_sizeY; }
    int32_t size() const { return 5; }
    bool isActive() const { return m_active; }
    // No box stands on it, or the box above has been hidden.
    bool isUsable() const;
    engine::Object* audioGO() const { return m_audioGO.get(); }
    int32_t Node() const { return m_node; }
    int32_t GetState() const { return m_turned ? 1 : 0; }
    engine::SpriteRenderer* GetShadow() const { return m_shadow.get(); }
    int32_t GetFullItemCount() const { return static_cast<int32_t>(m_packedItems.size()); }
    int32_t GetRemainingItemCount() const { return m_contentsNext; }
    // Item-type indexes of the slots still inside, bottom first.
    std::vector<int32_t> GetRemainingItemIndexes() const;
    int32_t FindItem(const itemScript* _item) const;
    bool Contains(const itemScript* _item) const { return FindItem(_item) != -1; }
    int32_t GetItemState(const itemScript* _item) const;
    // The slot _index places below the top (0 is the next to come out); null when there is none.
    const boxedItem* GetItemByIndex(int32_t _index) const;
    void set_ArtSprite(const SpriteRef& _sprite);

    // ---- level load ------------------------------------------------------------------------------
    // A slot at its authored place in the packing order; -1 (and, with a warning, any other
    // negative order) appends.
    void AddContents(zoneScript* _zone, itemScript* _item, int32_t _itemID, int32_t _variant, int32_t _itemState,
                     int32_t _boxOrder, bool _zonePacked);
    // Drops placeholders and slots of unknown item types, keeping the order of the rest.
    void SettleContents();
    // Prepares a placed box for play.
    void Init(zoneScript* _zone);
    bool MatchOrphan(zoneScript* _zone, itemScript* _item, int32_t _itemIndex, int32_t _itemVariant);
    void UpdateZoneForContents(zoneScript* _zone);
    // Frees the box's floor place, releases its slots' items and destroys the box object.
    void DestroyBox(zoneScript* _zone);
    // Takes an item out of the packed list (a destroyed item leaves its box) with its packing line;
    // false when it is not packed here.
    bool RemoveContents(itemScript* _item);

    // ---- play ------------------------------------------------------------------------------------
    bool CanOpen(zoneScript* _zone) const;
    bool Empty() const { return m_open && m_contentsNext <= 0 && m_animMode == boxAnimMode::none; }
    bool ClosedOrEmpty() const { return !m_open || m_contentsNext <= 0; }
    // -1 refused (also in the first 0.4 s of the opening), -2 opened, -3 started to fold up, else
    // the item-type index handed out.
    int32_t Use(zoneScript* _zone, int32_t& _variant, int32_t& _state);
    // The folded box leaves the room: the box below gets its top back, a floor box frees its
    // footprint, a puff of particles plays, the box is hidden.
    void RemoveBox(zoneScript* _zone);

    // ---- raise and contents level (boxScript_raise.cpp) -------------------------------------------
    // Starts the flat copy of a handed-out item rising out of the pile, lowers the level by its
    // volume and changes the picture. The raise curve's four points (the last one the caller's),
    // or none for a box without a contents picture: the item is then held at once.
    std::vector<engine::Vector2> RaiseItemStart(const SpriteRef& _item, const SpriteRef& _itemBack, bool _flipped,
                                                bool _flippedBack, engine::Vector2 _offset, int32_t _volume);
    void RaiseItemMove(engine::Vector2 _position);
    void RaiseItemEnd();
    // Moves the pile with the raise progress (0 .. 1 or more); an emptied pile hides at 1.
    void RaiseItemContentsSlide(float _contentsLerp);

    // ---- history replay (boxScript_playback.cpp) ------------------------------------------------
    // boxOpen on a closed box, boxClear on an open emptied one; with or without the animations.
    void PlaybackOpenOrClear(bool _animate);
    // boxTake: the next slot without any test; -1 with a warning when none is left.
    int32_t PlaybackTake(int32_t& _variant, int32_t& _state);
    // A take without the raise: the pile drops at once; where the handed-out item shows.
    engine::Vector2 PlaybackContentSnap(engine::Vector2 _offset, int32_t _volume);

    // ---- save and restore (boxScript_save.cpp) ----------------------------------------------------
    // next: -1 gone, the remaining count when open, one more while closed; contentArt: the picture.
    saveDataBox GetSaveData() const;
    // Takes saved progress after the zone's authored reload (the box placed, filled and set up):
    // gone, still closed, or open with its remaining contents at their level, without animation.
    void SetSaveData(const saveDataBox& _data, zoneScript* _zone);
    // ---- placement, turning, stacking ------------------------------------------------------------
    void Place(engine::Vector3 _position, int32_t _node, boxScript* _stackParent, engine::Transform* _zone);
    void Turn();
    engine::Vector3 GetStackPosition() const;
    int32_t stackHeight() const { return 5 * m_stackPosition + 5; }
    // The topmost box of the stack that starts here.
    boxScript* GetBox();
    void Stack(boxScript* _child);
    // Off the box below: the former parent, or none for a floor box. The stack position stays.
    boxScript* UnStack();
    // The packing views: the top-node block added (only with no box on it; false when it exists
    // already) or removed; true when something changed.
    bool CreateNodes(zoneScript* _zone, bool _value);
    void Collision(bool _value);

    // ---- packing tools and developer aids (boxScript_packing.cpp) ----------------------------------
    // The edited look: the box whose contents the packing tools change.
    void SetEdit(zoneScript* _zone);
    void SetEdit(bool _value);
    bool CompareEditZone(const zoneScript* _zone) const { return m_packEditZone.get() == _zone; }
    // Packs an item at the bottom of the list (it comes out last); false when it is packed here already.
    bool AddContents(zoneScript* _zone, itemScript* _item, bool _zonePacked);
    // Selects the item's slot: its index from the top, or the slot count when it is not packed here.
    int32_t SelectItem(const itemScript* _item);
    void SetPackModeIndex(int32_t _index) { m_packModeCurrentIndex = _index; }
    void RemoveLines();
    // Shown in the packing views, or drawn as its outline only.
    void PackingModeShow(bool _value);
    // 0 hidden, 1 normal, 2 light.
    void ShowPackOutline(int32_t _value);
    // The drag preview of a carried box, valid (where it would stand) or not (in front of everything).
    void Hover(engine::Vector3 _position, boxScript* _stackParent, bool _valid);
    // A carried box destroyed: its items leave it, its grid places are left alone.
    void DestroyBox() { DestroyBox(nullptr); }
    // Normalises the packed poses of clothing: hanging slots take the majority's hanger side.
    bool FixItemStates(int32_t _hangPref, bool _tops, bool _bottoms);
    // Operations no play code calls. Indexes count from the top; one outside the list warns and
    // changes nothing.
    void MoveItem(int32_t _index, int32_t _direction);
    void AdvanceItemState(int32_t _index);
    void RandomiseItemStates();
    std::string GetContentsHeader() const;
    std::vector<std::string> GetContents() const;
    // Every slot moves to the target box, in order; to the box itself nothing changes.
    void TransferContents(zoneScript* _zone, boxScript* _target);
    void TransferContents(zoneScript* _zone, const std::vector<boxedItem>& _contents);
    void ClearBoxContents();
    std::vector<boxContent> GetAllRemainingItems();
    // The text overlay over boxes, naming the next item; off unless toggled.
    static bool ToggleText() { return s_drawText = !s_drawText; }
    void DrawText(bool _value);

    void Awake() override;
    void Update() override;
    void fields(engine::Fields& f) override;

    // ---- fields, in declaration order -----------------------------------------------------------
    engine::Ref<zoneScript> m_zone;
    engine::Ref<engine::SpriteRenderer> m_art;
    engine::Ref<engine::SpriteRenderer> m_artSplit;
    engine::Ref<engine::SpriteRenderer> m_shadow;
    engine::Ref<engine::SpriteMask> m_mask;
    engine::Ref<engine::SpriteMask> m_maskShadow;
    engine::Ref<engine::LineRenderer> m_packOutline;
    engine::Ref<engine::Transform> m_textPivot;
    static inline bool s_drawText = false;
    std::vector<Art> m_artOpenAnim;
    std::vector<Art> m_artCloseAnim;
    float m_openAnimLength = 0.75f;
    float m_closeAnimLength = 1.0f;
    engine::AnimationCurve m_closeAnimTiming;
    engine::AnimationCurve m_closeAnimMovement;
    boxAnimMode m_animMode = boxAnimMode::none;
    float m_animTime = 0;
    SpriteRef m_artClosed, m_artClosedFlipped;
    SpriteRef m_artOpen, m_artOpenFlipped;
    SpriteRef m_shadowOpen;
    engine::Vector2 m_contentsOffset;
    std::vector<SpriteRef> m_contentsArt;
    std::vector<SpriteRef> m_contentsArtFront;
    int32_t m_contentsArtIndex = 0;
    SpriteRef m_contentsMaskArt;
    engine::Ref<engine::SpriteRenderer> m_contents;
    engine::Ref<engine::SpriteRenderer> m_contentsFront;
    float m_contentsRangeStart = 0;
    float m_contentsRange = -0.4f;
    float m_contentsRangeEmpty = -0.5f;
    bool m_contentsInverseExponential = true;
    engine::AnimationCurve m_contentsAnim;
    int32_t m_contentsLevel = 0;
    int32_t m_contentsLevelFull = 0;
    float m_contentsPositionStart = 0;
    float m_contentsPositionEnd = 0;
    engine::Ref<engine::SpriteMask> m_contentsOpenMask;
    engine::Ref<engine::Transform> m_contentsItem;
    engine::Ref<engine::Transform> m_contentsItemBack;
    engine::Ref<engine::SpriteMask> m_contentsItemMask;
    engine::Ref<engine::SpriteMask> m_contentsItemMaskBack;
    int32_t m_stackPosition = 0;
    bool m_open = false;
    int32_t m_node = -1;
    engine::Ref<boxScript> m_stackChild;
    engine::Ref<boxScript> m_stackParent;
    int32_t m_pixelGroundOffset = 5;
    int32_t m_pixelHeight = 75;
    int32_t m_sizeX = 6;
    int32_t m_sizeY = 5;
    int32_t m_sizeHeight = 4;
    bool m_turned = false;
    bool m_turnedNodes = false;
    // Until Init, and once it folds up or is restored as gone, the box does not count.
    bool m_active = false;
    int32_t m_contentsNext = 0;
    std::vector<boxedItem> m_packedItems;
    bool m_nodesCreated = false;
    bool m_packEdit = false;
    engine::Ref<zoneScript> m_packEditZone;
    int32_t m_packModeCurrentIndex = 0;
    std::vector<engine::Vector2> m_polyPoints;
    engine::Ref<engine::Object> m_audioGO;

private:
    // The masks under the art and the authored outline; run once, before any other call.
    void Create();
    bool m_created = false;
    // Animation frames or lengths the data left unusable: the animation then ends at once. Init
    // reports them, and a front picture list shorter than the pictures, once per load.
    bool OpenAnimUsable() const;
    bool CloseAnimUsable() const;
    void CheckAnimations();
    void StepOpen(float _dt);
    void StepFoldUp(float _dt);
    void ShowFrame(const Art& _frame);
    // The slot at the top of what is left, handed out.
    int32_t HandOut(int32_t& _variant, int32_t& _state);
    // Contents level: the drawn fraction of m_contentsLevel, the pile's height at a fraction, and
    // the level lowered by a handed-out volume.
    // A height in whole pixels of 0.01, ties to even.
    static float Pixel(float _v);
    float DrawnFraction() const;
    float ContentsHeight(float _fraction) const;
    void LowerContents(int32_t _volume);
    void ShowContentsPicture(int32_t _index);
    void NextContentsPicture();
    void ShowContentsOpen();
    float RaiseOffsetX(engine::Vector2 _offset) const;
    // RemoveBox's grid work: the lower box's top or the own footprint given back.
    void FreePlace(zoneScript* _zone);
    extraNodesScript* ExtraNodes() const;
    engine::PolygonCollider2D* Collider() const;
    // Set-up: the two depth halves of the art, the shadow clipped to the surface below, the top block.
    void InitSplit(zoneScript* _zone);
    void InitShadowClip(zoneScript* _zone);
    void InitTopNodes(zoneScript* _zone);
    bool AddTopNodes(zoneScript* _zone);
    // Where Place and a valid Hover put the box: snapped, centred on a box below, lifted in depth.
    engine::Vector3 StandPosition(engine::Vector3 _position, const boxScript* _stackParent) const;
    // The edited box's slot lines, once a frame after the animations.
    void DrawPackLines();
    // The catalogue template of a slot; its own item when it has one, else the template.
    static itemScript* SlotTemplate(const boxedItem& _slot);
    static itemScript* SlotItem(const boxedItem& _slot);
    // The slot _index places below the top, or null with a warning naming the operation.
    boxedItem* SlotFromTop(int32_t _index, const char* _operation);
    engine::Ref<engine::TextMesh> m_text;
};

ENGINE_ENUM(boxScript::boxAnimMode, none, open, foldup)
