// The moving box's packed slots, its level-load and play operations and its opening animation.
#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"
#include "engine/math/random.h"
#include "engine/physics/collider.h"
#include "engine/render/sorting_group.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"
#include "grid/extraNodesScript.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "props/boxScript.h"
#include "stage/stageServices.h"

ENGINE_REGISTER_COMPONENT(boxScript)

using engine::Vector3;

namespace {

engine::Object* NewChild(const std::string& _name, engine::Transform* _parent, Vector3 _local) {
    engine::Object* o = engine::World::get().CreateObject(_name, _parent);
    o->transform().set_localPosition(_local);
    return o;
}

// The custom range confines the mask to sorting orders between _back and _front, so sprites
// ordered outside it are left alone.
engine::SpriteMask* NewMask(engine::Object* _o, int _front, int _back) {
    auto* m = _o->AddComponent<engine::SpriteMask>();
    m->set_isCustomRangeActive(true);
    m->set_frontSortingOrder(_front);
    m->set_backSortingOrder(_back);
    return m;
}

// A renderer made here draws only where no mask covers it, so the mask shapes used with it mark
// what is hidden, not what is shown.
engine::SpriteRenderer* NewOutsideRenderer(engine::Object* _o) {
    auto* r = _o->AddComponent<engine::SpriteRenderer>();
    r->set_maskInteraction(engine::SpriteMaskInteraction::VisibleOutsideMask);
    return r;
}

}  // namespace

// ---- records ------------------------------------------------------------------------------------

void boxScript::Art::fields(engine::Fields& f) {
    f("m_art", m_art);
    f("m_artFlipped", m_artFlipped);
    f("m_shadow", m_shadow);
    f("m_mask", m_mask);
    f("m_contentTint", m_contentTint);
}

// The type index comes from the stage's catalogue. Without an item or without stage services it
// becomes -1, so the slot counts as a placeholder and SettleContents would drop it.
boxScript::boxedItem::boxedItem(itemScript* _item, bool _zonePacked) : m_item(_item), m_zonePacked(_zonePacked) {
    const stageServices* game = stageServices::Find();
    m_itemID = (_item && game) ? game->GetItemIndex(_item->TypeName()) : -1;
    m_state = _item ? _item->GetState() : -1;
}

// Takes the values as given, with no catalogue lookup. _item may be null: the slot then has a type
// but no live item, which is the kind MatchOrphan looks for.
boxScript::boxedItem::boxedItem(itemScript* _item, int32_t _itemID, int32_t _variant, int32_t _state, bool _zonePacked)
    : m_item(_item), m_itemID(_itemID), m_variant(_variant), m_state(_state), m_zonePacked(_zonePacked) {}

// ---- creation -----------------------------------------------------------------------------------

void boxScript::Awake() { Create(); }

// Called from both Awake and Init, so whichever runs first does the work. The flag is set before
// the test for art, so a box that has no art at that moment gets no masks from a later call
// either.
void boxScript::Create() {
    if (m_created) return;
    m_created = true;
    if (engine::PolygonCollider2D* c = Collider()) m_polyPoints = c->points();
    engine::SpriteRenderer* art = m_art.get();
    if (!art) return;
    engine::Object* mask = NewChild("mask", &art->transform(), {0, 0, 0});
    m_mask = NewMask(mask, 11, 1);
    m_mask->set_sprite(art->sprite());
    // The mask is mirrored through its scale, so that its shape matches art drawn with flipX.
    mask->transform().set_localScale({art->flipX() ? -1.0f : 1.0f, 1, 1});
    engine::Object* itemMask = NewChild("itemMask", &art->transform(), {0, 0, 0});
    m_contentsItemMask = NewMask(itemMask, 11, 1);
    m_contentsItemMask->set_enabled(false);
    // Parented to the front item mask, so it follows that mask when it moves.
    engine::Object* itemBackMask = NewChild("itemBackMask", &itemMask->transform(), {0, 0, 0});
    m_contentsItemMaskBack = NewMask(itemBackMask, 11, 1);
    m_contentsItemMaskBack->set_enabled(false);
}

// StepOpen divides by the length and indexes the last frame, so it may do either only when this
// holds.
bool boxScript::OpenAnimUsable() const { return !m_artOpenAnim.empty() && m_openAnimLength > 0; }

bool boxScript::CloseAnimUsable() const { return !m_artCloseAnim.empty() && m_closeAnimLength > 0; }

void boxScript::CheckAnimations() {
    // Frames and lengths come from data: a frame index of -1 or a division by zero must not follow.
    const std::string& name = gameObject().name;
    if (!OpenAnimUsable())
        engine::Log::Warning(name + " : the opening animation has no frames or no length; it ends at once", this);
    if (!CloseAnimUsable())
        engine::Log::Warning(name + " : the fold-up animation has no frames or no length; it ends at once", this);
    // Init uses one index for both lists. With four contents pictures and three front ones, index
    // 3 would read past the end, so the short list is emptied and Init then builds no front layer.
    if (!m_contentsArtFront.empty() && m_contentsArtFront.size() < m_contentsArt.size()) {
        engine::Log::Warning(name + " : fewer front pictures than contents pictures; the front layer is left out",
                             this);
        m_contentsArtFront.clear();
    }
}

extraNodesScript* boxScript::ExtraNodes() const { return GetComponent<extraNodesScript>(); }

engine::PolygonCollider2D* boxScript::Collider() const { return GetComponent<engine::PolygonCollider2D>(); }

// ---- read-only members --------------------------------------------------------------------------

bool boxScript::isUsable() const {
    // The link to the box above may outlive its stay in the room, so a child whose object is
    // switched off no longer blocks this one.
    const boxScript* above = m_stackChild.get();
    return !above || !above->gameObject().activeSelf();
}

std::vector<int32_t> boxScript::GetRemainingItemIndexes() const {
    std::vector<int32_t> out;
    // A negative count is raised to 0 before the cast. Cast directly, -1 would become a huge size
    // and the minimum would then list every slot. A count above the list size is cut to that size.
    const size_t n = std::min(m_packedItems.size(), static_cast<size_t>(std::max(m_contentsNext, 0)));
    for (size_t i = 0; i < n; ++i) out.push_back(m_packedItems[i].m_itemID);
    return out;
}

int32_t boxScript::FindItem(const itemScript* _item) const {
    // Slots without a live item hold null, so a search for null would otherwise match the first of
    // them.
    if (!_item) return -1;
    for (size_t i = 0; i < m_packedItems.size(); ++i)
        if (m_packedItems[i].m_item.get() == _item) return static_cast<int32_t>(i);
    return -1;
}

int32_t boxScript::GetItemState(const itemScript* _item) const {
    const int32_t i = FindItem(_item);
    // An item that is not packed here also gives 0, so callers that must tell the two apart need
    // Contains or FindItem.
    return i == -1 ? 0 : m_packedItems[static_cast<size_t>(i)].m_state;
}

const boxScript::boxedItem* boxScript::GetItemByIndex(int32_t _index) const {
    // Counts from the end of the whole list, not from m_contentsNext, so slots already handed out
    // are included. With five slots, _index 0 gives slot 4, 4 gives slot 0, and 5 gives -1 and so
    // null.
    const int32_t i = static_cast<int32_t>(m_packedItems.size()) - 1 - _index;
    if (_index < 0 || i < 0) return nullptr;
    return &m_packedItems[static_cast<size_t>(i)];
}

// The art may be drawn by two renderers, and both must get the same sprite or the halves would
// show different frames.
void boxScript::set_ArtSprite(const SpriteRef& _sprite) {
    if (m_art) m_art->set_sprite(_sprite);
    if (m_artSplit) m_artSplit->set_sprite(_sprite);
}

// ---- level load ---------------------------------------------------------------------------------

void boxScript::AddContents(zoneScript* _zone, itemScript* _item, int32_t _itemID, int32_t _variant, int32_t _itemState,
                            int32_t _boxOrder, bool _zonePacked) {
    boxedItem slot(_item, _itemID, _variant, _itemState, _zonePacked);
    // A damaged order must not make the list grow without bound; no box holds that many slots.
    constexpr int32_t kMaxOrder = 4096;
    if (_boxOrder > kMaxOrder) {
        engine::Log::Warning("item being assigned to boxOrder " + std::to_string(_boxOrder) +
                                 " past the last place a box has | item being assigned to end of list instead",
                             this);
        _boxOrder = -1;
    }
    // An appended slot takes the next free index at once. If an append puts an item at place 0, a
    // later item with order 0 finds that place taken and goes to the end as well.
    if (_boxOrder < 0) {
        // Only -1 is the authored "append"; a lower order would index before the list.
        if (_boxOrder != -1)
            engine::Log::Warning("item being assigned to boxOrder " + std::to_string(_boxOrder) +
                                     " which is not a place in the box | item being assigned to end of list instead",
                                 this);
        m_packedItems.push_back(std::move(slot));
    } else {
        const size_t at = static_cast<size_t>(_boxOrder);
        // Orders may arrive in any sequence, so gaps are filled with placeholders. Order 3 on an
        // empty list makes four slots, of which 0 to 2 wait for their own items. The limit above
        // keeps this resize to at most 4097 slots.
        if (m_packedItems.size() < at + 1) m_packedItems.resize(at + 1);
        if (m_packedItems[at].placeholder()) {
            m_packedItems[at] = std::move(slot);
        } else {
            engine::Log::Warning("item being assigned to boxOrder " + std::to_string(_boxOrder) +
                                     " but a valid item already exists! | item being assigned to end of list instead",
                                 this);
            m_packedItems.push_back(std::move(slot));
        }
    }
    // Done on every path, whichever place the slot ended up in.
    if (_item) _item->BoxAssign(_zone, this);
}

void boxScript::SettleContents() {
    // Closing the gaps shifts later slots down, so authored orders no longer match indexes
    // afterwards; this belongs after the last ordered AddContents. A placeholder left in the list
    // would be handed out as -1, which callers of Use read as a refusal.
    std::erase_if(m_packedItems, [](const boxedItem& s) { return s.m_itemID < 0; });
    m_contentsNext = static_cast<int32_t>(m_packedItems.size());
}

void boxScript::Init(zoneScript* _zone) {
    // The masks and outline must exist even when Awake has not run yet; a second call does
    // nothing.
    Create();
    CheckAnimations();
    // 1.
    m_zone = _zone;
    m_active = true;
    // Every slot counts as still inside again. This must come before the volume is measured below,
    // because GetRemainingItemIndexes reads this count.
    m_contentsNext = static_cast<int32_t>(m_packedItems.size());
    // 2. The contents holder, only with contents pictures.
    if (!m_contentsArt.empty() && m_art && !m_contents) {
        engine::Transform* art = &m_art->transform();
        engine::Object* holder = NewChild("contentsMask", art, {m_contentsOffset.x, m_contentsOffset.y, -0.002f});
        holder->AddComponent<engine::SpriteMask>()->set_sprite(m_contentsMaskArt);
        // The group sorts the pile's parts among themselves: the contents at -1 and the front
        // layer at 1, which leaves 0 free between them.
        holder->AddComponent<engine::SortingGroup>();
        // The negated offset cancels the holder's, so the masks of the opening frames line up with
        // the art's origin. A holder at (0.1, 0.2) puts this child at (-0.1, -0.2).
        engine::Object* open = NewChild("OpenMask", &holder->transform(),
                                        {-m_contentsOffset.x, -m_contentsOffset.y, 0});
        m_contentsOpenMask = open->AddComponent<engine::SpriteMask>();
        m_contentsOpenMask->set_enabled(false);
        const float h = Pixel(m_contentsRangeStart);
        engine::Object* contents = NewChild("contents", &holder->transform(), {0, h, 0});
        m_contents = NewOutsideRenderer(contents);
        m_contentsArtIndex = engine::Random::Range(0, static_cast<int>(m_contentsArt.size()));
        m_contents->set_sprite(m_contentsArt[static_cast<size_t>(m_contentsArtIndex)]);
        m_contents->set_sortingOrder(-1);
        // Stays hidden until StepOpen reaches the first frame that has a mask, or ends an
        // animation that has no usable frames.
        m_contents->set_enabled(false);
        if (!m_contentsArtFront.empty()) {
            engine::Object* front = NewChild("contentsFront", &contents->transform(), {0, 0, 0});
            m_contentsFront = NewOutsideRenderer(front);
            // The same index as the picture behind it, so the two layers belong together.
            // CheckAnimations has already emptied a front list too short for it.
            m_contentsFront->set_sprite(m_contentsArtFront[static_cast<size_t>(m_contentsArtIndex)]);
            m_contentsFront->set_sortingOrder(1);
            m_contentsFront->set_enabled(false);
        }
        // Mirrors the whole pile with a turned box, including the raised copies created under the
        // holder below.
        holder->transform().set_localScale({m_turned ? -1.0f : 1.0f, 1, 1});
        engine::Object* raised = NewChild("raisedItem", &holder->transform(), {0, 0, 0});
        NewOutsideRenderer(raised)->set_enabled(false);
        m_contentsItem = &raised->transform();
        engine::Object* raisedBack = NewChild("raisedItemBack", &raised->transform(), {0, 0, 0});
        NewOutsideRenderer(raisedBack)->set_enabled(false);
        m_contentsItemBack = &raisedBack->transform();
        if (_zone)
            m_contentsLevelFull = m_contentsLevel = static_cast<int32_t>(
                _zone->GetItemsVolume(GetRemainingItemIndexes()));
        m_contentsPositionEnd = 1;
    }
    // 3.-5.
    InitSplit(_zone);
    InitShadowClip(_zone);
    InitTopNodes(_zone);
    // 6.
    if (!m_audioGO) {
        // The child's local depth cancels the box's own, so for an unrotated, unscaled box the
        // sound sits at world depth 0: a box at z 3 gets a child at -3. It is set once, at
        // creation.
        const float z = transform().position().z;
        m_audioGO = NewChild("audio", &transform(), {0, 0, -z});
    }
}

bool boxScript::MatchOrphan(zoneScript* _zone, itemScript* _item, int32_t _itemIndex, int32_t _itemVariant) {
    for (boxedItem& s : m_packedItems) {
        // Only a slot without a live item can match, and filling it takes it out of the search.
        // Two equal items therefore claim two different slots on successive calls. The pose is not
        // compared.
        if (s.m_item || s.m_itemID != _itemIndex || s.m_variant != _itemVariant) continue;
        s.m_item = _item;
        if (_item) _item->BoxAssign(_zone, this);
        return true;
    }
    return false;
}

void boxScript::UpdateZoneForContents(zoneScript* _zone) {
    for (boxedItem& s : m_packedItems)
        if (itemScript* it = s.m_item.get()) it->BoxAssign(_zone, this);
}

void boxScript::DestroyBox(zoneScript* _zone) {
    // Only a floor box gives cells back, as a stacked one stands on the box below. The widths
    // follow the turn: 6 by 5 becomes 5 by 6, so this must run while m_turned still describes how
    // the box stands.
    if (_zone && m_stackPosition == 0 && m_node != -1) _zone->SetGrid(m_node, xWidth(), yWidth(), false, 0);
    for (boxedItem& s : m_packedItems) {
        if (itemScript* it = s.m_item.get()) {
            // Items outlive the box, so each is detached before the box object goes. This happens
            // even without a zone; only the grid and node work needs one.
            it->BoxAssign(nullptr, nullptr);
            it->BoxMode(false);
        }
        s.RemoveLine();
    }
    // The top nodes are taken out of the zone while the component that knows them still exists.
    // Clearing the flag keeps them from being removed twice.
    if (extraNodesScript* top = ExtraNodes(); top && m_nodesCreated && _zone) {
        top->RemoveNodes(_zone);
        m_nodesCreated = false;
    }
    engine::Destroy(&gameObject());
}

bool boxScript::RemoveContents(itemScript* _item) {
    const int32_t i = FindItem(_item);
    if (i == -1) return false;
    // The line goes first, because erasing shifts the later slots down and index i would then name
    // another slot.
    m_packedItems[static_cast<size_t>(i)].RemoveLine();
    m_packedItems.erase(m_packedItems.begin() + i);
    // With five slots and three still inside, removing slot 1 lowers the count to 2, and the next
    // to come out is still the old slot 2, now at index 1. Removing slot 4, already handed out,
    // leaves the count at 3.
    if (i < m_contentsNext) --m_contentsNext;  // the slots still inside stay the ones below the top
    _item->BoxAssign(nullptr, nullptr);
    _item->BoxMode(true);
    return true;
}

// ---- play ---------------------------------------------------------------------------------------

bool boxScript::CanOpen(zoneScript* _zone) const {
    // A visible box on top blocks this one whether it is open or closed.
    if (!isUsable()) return false;
    // The lid must be well under way before the pointer may take anything out.
    if (m_animMode == boxAnimMode::open && m_animTime < 0.4f) return false;
    // The same node check that Use makes before opening; a box without the top-node component has
    // nothing to check.
    if (const extraNodesScript* top = ExtraNodes()) return top->CheckNodes(_zone);
    return true;
}

int32_t boxScript::Use(zoneScript* _zone, int32_t& _variant, int32_t& _state) {
    // Set before any return, so refused, opening and folding calls all leave variant 0 and state
    // -1. A box with two slots answers -2, then the type of slot 1, then of slot 0, and then -3
    // once the opening has finished.
    _variant = 0;
    _state = -1;
    if (!isUsable()) return -1;
    if (!m_open) {
        if (extraNodesScript* top = ExtraNodes()) {
            // Refused before anything has changed, so the caller can simply try again later.
            if (!top->CheckNodes(_zone)) return -1;
            // The top surface is switched off as the lid opens, so nothing should be placed on it
            // from here on.
            top->ActivateNodes(_zone, false);
        }
        m_open = true;
        m_animMode = boxAnimMode::open;
        m_animTime = 0;
        if (s_drawText) DrawText(true);
        return -2;
    }
    if (m_contentsNext <= 0) {
        // An emptied box folds only when no animation runs: the opening must end first, and a
        // further use during the fold-up cannot restart it. A negative count is refused too.
        if (m_contentsNext < 0 || m_animMode != boxAnimMode::none) return -1;
        // Cleared at the start of the fold-up, not at its end, so isActive already reports false
        // while the animation plays.
        m_active = false;
        m_animMode = boxAnimMode::foldup;
        m_animTime = 0;
        if (engine::PolygonCollider2D* c = Collider()) c->set_enabled(false);
        return -3;
    }
    return HandOut(_variant, _state);
}

int32_t boxScript::HandOut(int32_t& _variant, int32_t& _state) {
    const int32_t slots = static_cast<int32_t>(m_packedItems.size());
    // The count may exceed the list if slots were lost; cutting it keeps the index below valid.
    if (m_contentsNext > slots) m_contentsNext = slots;
    if (m_contentsNext <= 0) return -1;
    // Lowered before the read, since the count is one above the top slot's index: a count of 3
    // hands out slot 2. The slot itself stays in the list, so GetFullItemCount does not change.
    --m_contentsNext;
    const boxedItem& s = m_packedItems[static_cast<size_t>(m_contentsNext)];
    _variant = s.m_variant;
    _state = s.m_state;
    // After the count has dropped, so the overlay is redrawn for what is left.
    if (s_drawText) DrawText(true);
    return s.m_itemID;
}

// ---- animation ----------------------------------------------------------------------------------

void boxScript::Update() {
    const float dt = engine::Time::deltaTime;
    if (m_animMode == boxAnimMode::open) StepOpen(dt);
    else if (m_animMode == boxAnimMode::foldup)
        StepFoldUp(dt);
    if (m_packEdit) DrawPackLines();
}

void boxScript::ShowFrame(const Art& _frame) {
    // A turned box falls back to the normal picture when the frame has no flipped one. The shadow
    // has a single version for both.
    set_ArtSprite(m_turned && _frame.m_artFlipped ? _frame.m_artFlipped : _frame.m_art);
    if (m_shadow) m_shadow->set_sprite(_frame.m_shadow);
}

void boxScript::StepOpen(float _dt) {
    m_animTime += _dt;
    // Contents are shown only if there is a pile and something is left in it; an empty box opens
    // without touching these renderers.
    const bool showContents = m_contents && m_contentsNext > 0;
    if (m_animTime < m_openAnimLength && OpenAnimUsable()) {
        const float t = m_animTime / m_openAnimLength;
        const int last = static_cast<int>(m_artOpenAnim.size()) - 1;
        // Splits the length evenly among the frames. With 8 frames over 0.75 s, a time of 0.3 s
        // gives t = 0.4, then 3.2, so frame 3. The clamp keeps rounding near the end from reaching
        // index 8.
        const int k = std::clamp(static_cast<int>(std::floor(t * static_cast<float>(m_artOpenAnim.size()))), 0, last);
        const Art& frame = m_artOpenAnim[static_cast<size_t>(k)];
        ShowFrame(frame);
        if (showContents) {
            const bool hidden = !m_contents->enabled();
            // The first frame with a mask reveals the pile, clipped by that mask. A later frame
            // without one switches only the opening mask off, and the pile stays visible.
            if (hidden && frame.m_mask) {
                m_contents->set_enabled(true);
                if (m_contentsOpenMask) m_contentsOpenMask->set_enabled(true);
                if (m_contentsFront) m_contentsFront->set_enabled(true);
            } else if (!hidden && !frame.m_mask) {
                if (m_contentsOpenMask) m_contentsOpenMask->set_enabled(false);
            }
            if (frame.m_mask && m_contentsOpenMask) m_contentsOpenMask->set_sprite(frame.m_mask);
            m_contents->set_color(frame.m_contentTint);
            if (m_contentsFront) m_contentsFront->set_color(frame.m_contentTint);
        }
    } else {
        // Back to none, which lets Use start the fold-up and makes Empty true for a box with
        // nothing left.
        m_animMode = boxAnimMode::none;
        set_ArtSprite(m_turned && m_artOpenFlipped ? m_artOpenFlipped : m_artOpen);
        if (m_shadow) m_shadow->set_sprite(m_shadowOpen);
        if (showContents) {
            // An animation that the data left unusable never showed them: they show now.
            if (!OpenAnimUsable()) {
                m_contents->set_enabled(true);
                if (m_contentsFront) m_contentsFront->set_enabled(true);
            }
            if (m_contentsOpenMask) m_contentsOpenMask->set_enabled(false);
            // Removes the tint that the last animation frame left on the pile.
            m_contents->set_color(engine::Color::white());
            if (m_contentsFront) m_contentsFront->set_color(engine::Color::white());
        }
    }
    // Runs after either branch has set the art, so the mask takes the new frame's outline; done
    // earlier it would lag one step behind.
    if (m_mask && m_art) m_mask->set_sprite(m_art->sprite());
}

void boxScript::fields(engine::Fields& f) {
    // Only authored art, timings and sizes are bound here. Running state such as m_open,
    // m_contentsNext and m_packedItems is not; it starts from the header's defaults and is built
    // up by AddContents, SettleContents and Init.
    f("m_art", m_art);
    f("m_shadow", m_shadow);
    f("m_artOpenAnim", m_artOpenAnim);
    f("m_artCloseAnim", m_artCloseAnim);
    f("m_openAnimLength", m_openAnimLength);
    f("m_closeAnimLength", m_closeAnimLength);
    f("m_closeAnimTiming", m_closeAnimTiming);
    f("m_closeAnimMovement", m_closeAnimMovement);
    f("m_artClosed", m_artClosed);
    f("m_artClosedFlipped", m_artClosedFlipped);
    f("m_artOpen", m_artOpen);
    f("m_artOpenFlipped", m_artOpenFlipped);
    f("m_shadowOpen", m_shadowOpen);
    f("m_contentsOffset", m_contentsOffset);
    f("m_contentsArt", m_contentsArt);
    f("m_contentsArtFront", m_contentsArtFront);
    f("m_contentsMaskArt", m_contentsMaskArt);
    f("m_contentsRangeStart", m_contentsRangeStart);
    f("m_contentsRange", m_contentsRange);
    f("m_contentsRangeEmpty", m_contentsRangeEmpty);
    f("m_contentsInverseExponential", m_contentsInverseExponential);
    f("m_contentsAnim", m_contentsAnim);
    f("m_pixelGroundOffset", m_pixelGroundOffset);
    f("m_pixelHeight", m_pixelHeight);
    f("m_sizeX", m_sizeX);
    f("m_sizeY", m_sizeY);
    f("m_sizeHeight", m_sizeHeight);
}
