// Placement: the one routine that carries, previews and puts items down, and the small operations
// around it (pose offsets, lifts, shadow, collider pick-up and put-down, screen bounds).
#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/render/sprite_renderer.h"
#include "grid/hookScript.h"
#include "grid/itemScript.h"
#include "grid/zonePlacement.h"
#include "props/drawerScript.h"
#include "stage/stageServices.h"
#include "stage/stageServices.h"

using engine::Vector2;
using engine::Vector3;
using itemState = itemScript::itemState;
using nodeStyle = itemScript::nodeStyle;
using positionAction = itemScript::positionAction;
using displayType = itemScript::displayType;

namespace {

// Upper limit for walking a hanger chain, so that a chain linked into a ring still ends.
constexpr int kMaxChain = 4096;

bool IsDrawer(const engine::Transform* t) { return t && t->gameObject().CompareTag("drawer"); }

// Steps from the first tile to the middle one, rounded up: 1 gives 0, 2 and 3 give 1, 4 gives 2.
float Half(int32_t n) { return std::ceil(static_cast<float>(n - 1) * 0.5f); }

// Poses in which the item may show a shadow; hooked, holder, bar, rack and hanger poses may not.
bool ShadowPose(itemState s) {
    switch (s) {
        case itemState::normal:
        case itemState::flipped:
        case itemState::reverse:
        case itemState::reverseFlipped:
        case itemState::standing:
        case itemState::standingFlipped:
        case itemState::wallRight:
        case itemState::wallLeft:
        case itemState::stacked:
        case itemState::stackedFlipped:
        case itemState::combined:
        case itemState::combinedFlipped: return true;
        default: return false;
    }
}

// The pose a node style gives; nullopt keeps the pose (or falls back to the last floor one).
std::optional<itemState> PoseOfStyle(nodeStyle s) {
    switch (s) {
        case nodeStyle::hooked: return itemState::hooked;
        case nodeStyle::hookedFlipped: return itemState::hookedFlipped;
        case nodeStyle::holder: return itemState::holder;
        case nodeStyle::holderFlipped: return itemState::holderFlipped;
        case nodeStyle::bar: return itemState::bar;
        case nodeStyle::barFlipped: return itemState::barFlipped;
        case nodeStyle::rack: return itemState::rack;
        case nodeStyle::rackFlipped: return itemState::rackFlipped;
        case nodeStyle::standing: return itemState::standing;
        case nodeStyle::standingFlipped: return itemState::standingFlipped;
        case nodeStyle::wallRight: return itemState::wallRight;
        case nodeStyle::wallLeft: return itemState::wallLeft;
        case nodeStyle::hanger: return itemState::hanger;
        case nodeStyle::hangerFlipped: return itemState::hangerFlipped;
        case nodeStyle::combined: return itemState::combined;
        case nodeStyle::combinedFlipped: return itemState::combinedFlipped;
        // Flat and box styles end here, as they name no pose; Position then works one out from the
        // item.
        default: return std::nullopt;
    }
}

drawerScript* DrawerOf(engine::Transform* t, const itemScript* item) { return zonePlacement::DrawerOf(t, *item); }

// The art lift while previewed: art pivot position and shadow y by style, stacking family and base.
struct Lift {
    Vector3 pivot;
    float shadowY;
};

// Wall poses lean the art towards the wall, rack poses lift it off the rail.
std::optional<Lift> WallRackLift(itemState s) {
    switch (s) {
        case itemState::wallRight: return Lift{{0.04f, 0, 0}, -0.04f};
        case itemState::wallLeft: return Lift{{-0.04f, 0, 0}, -0.04f};
        case itemState::rack: return Lift{{0.01f, 0.03f, 0}, 0};
        case itemState::rackFlipped: return Lift{{-0.01f, 0.03f, 0}, 0};
        default: return std::nullopt;
    }
}

// Only a bowl or plant pot that is stacked is lifted higher than the usual 0.04.
Lift BaseLift(itemScript::stackId id, bool stacked) {
    if (id == itemScript::stackId::bowl && stacked) return {{0, 0.09f, 0}, 0};
    if (id == itemScript::stackId::plantPot && stacked) return {{0, 0.21f, 0}, 0};
    return {{0, 0.04f, 0}, 0};
}

}  // namespace

// Rounds x to hundredths and y to hundredths plus 0.005, and leaves z alone: (1.234, 0.777)
// becomes (1.23, 0.775). Snapping a snapped point changes nothing.
Vector3 itemScript::Snap(Vector3 p) {
    const float x = engine::Round(p.x * 100.0f) / 100.0f;
    const float y = engine::Round((p.y - 0.005f) * 100.0f) / 100.0f + 0.005f;
    return {x, y, p.z};
}

// ---- Position ---------------------------------------------------------------------------------------

void itemScript::Position(const positioning& _at) {
    // The request is copied into these names, so step 5 can lower _foreground without changing the
    // caller's data.
    auto [_position, _action, _unboxed, _stacked, _node, _maskLevel, _foreground, _parent, _style, _sizeBoost] = _at;
    const bool placed = _action == positionAction::placedValid || _action == positionAction::placedInvalid;
    // Three cases run through the steps: placed (valid or not), carried, and hover, which is
    // neither of the two and so takes the paths for "not carried" and "not placed".
    const bool carried = _action == positionAction::unplacable;
    Vector3 pos = _position;

    // 1. A toilet roll put on its holder the other way round.
    if (_action == positionAction::placedValid && (_style == nodeStyle::holder || _style == nodeStyle::holderFlipped) &&
        m_currentVariant % 2 != 0)
        stageServices::SpecialEvent(stageServices::specialEvents::toiletRollReverse);

    // 2. Drawer membership: only the bottom item of a stack is in the drawer's list.
    engine::Transform* stackedParent = _stacked ? _stacked->Parent() : nullptr;
    // A stacked item counts as in the drawer through its base's parent. The flag has to be fresh
    // here, since the sorting order and mask interaction below read it.
    m_inDrawer = IsDrawer(_parent) || (_stacked && IsDrawer(stackedParent));
    if (placed) {
        if (m_inDrawer && !_stacked && IsDrawer(_parent))
            if (drawerScript* d = DrawerOf(_parent, this)) d->AddItem(this);
    } else if (engine::Transform* old = Parent(); IsDrawer(old)) {
        // This must come before step 6 changes the parent, or the drawer being left could no
        // longer be found.
        if (drawerScript* d = DrawerOf(old, this)) d->RemoveItem(this);
    }

    // 3. Sorting order and mask interaction.
    int32_t order = 0;
    if (carried) {
        order = 20;
    } else if (m_inDrawer) {
        // The item takes the order of the drawer's own sprite; without such a sprite it stays 0.
        engine::Transform* drawer = IsDrawer(_parent) ? _parent : stackedParent;
        if (auto* r = drawer ? drawer->gameObject().GetComponent<engine::SpriteRenderer>() : nullptr)
            order = r->sortingOrder();
    }
    PropagateMaskInteraction(m_inDrawer || _maskLevel == -2 ? maskInteraction::VisibleOutsideMask
                                                            : maskInteraction::None);
    PropagateSortingLayer(order);

    // 4. Mask level over the height of the stack the item will be part of.
    const int32_t h = _stacked ? _stacked->GetStackSize(this) : GetStackSize(nullptr);
    // On a base, the height asked for is that of the base's stack with this item handed in;
    // otherwise it is the item's own stack.
    PropagateMaskLevel(_maskLevel, _sizeBoost + h);

    // 5. Foreground: a count below the short side means the whole item stands in front.
    if (_foreground != 0 && _foreground < std::min(m_xWidth, m_yWidth)) {
        // For a 4 by 3 item a count of 2 is below the short side 3: the count is cleared and the
        // depth grows by 6, while a count of 3 is kept. A stacked item has its count cleared
        // without the depth change.
        _foreground = 0;
        if (!_stacked) pos.z += 6.0f;
    }
    PropagateDepth(_foreground);

    // 6. Parent.
    transform().SetParent(_parent);

    // 7. No-split: art drawn whole over a base or a hanging child of another footprint.
    auto footprintDiffers = [&](const itemScript* other) {
        return other->xWidth() != xWidth() || other->yWidth() != yWidth();
    };
    // True when the base is already drawn whole, when the item lies flat on a base of another
    // footprint, or when the item is in no rack pose and carries a hanging child of another
    // footprint.
    bool noSplit = false;
    if (_stacked && (_stacked->m_noSplit ||
                     ((_style == nodeStyle::flat || _style == nodeStyle::box) && footprintDiffers(_stacked))))
        noSplit = true;
    else if (const itemScript* hc = m_hangerChild.get();
             hc && m_state != itemState::rack && m_state != itemState::rackFlipped && footprintDiffers(hc))
        noSplit = true;
    // Passed on only when it changes, since a carried item comes through here every frame.
    if (noSplit != m_noSplit) PropagateNoSplit(noSplit);

    // 8. Scale, 9. node.
    transform().set_localScale({1, 1, _style == nodeStyle::box ? 0.5f : 1.0f});
    m_node = _node;

    if (!carried) {
        // 10.
        SumTotalSize(_stacked);
        // A valid placement keeps the look none; hover and invalid replace it.
        displayType look = displayType::none;
        if (_action == positionAction::hover) look = s_touchMode ? displayType::touchSelect : displayType::hover;
        else if (_action == positionAction::placedInvalid)
            look = displayType::invalid;
        SetDisplay(look, true);
        // Stored because step 13 uses it to decide on the hanging child's shadow.
        m_hangerOverRack = _style == nodeStyle::rack || _style == nodeStyle::rackFlipped;
        // The pose is settled in order: the style's own pose; else a rack pose when the item lies
        // flat and has a hanging child, or uses a rack and is stacked, turned like the last flat
        // pose; else the last flat pose if the item is in no floor pose now. If none applies the
        // pose is kept and nothing is redrawn.
        std::optional<itemState> pose = PoseOfStyle(_style);
        if (!pose && (_style == nodeStyle::flat || _style == nodeStyle::box) &&
            (m_hangerChild || (m_usesRack && _stacked)))
            pose = (m_lastFlatState == itemState::flipped || m_lastFlatState == itemState::reverseFlipped)
                       ? itemState::rackFlipped
                       : itemState::rack;
        // For instance, a hooked item moved onto a flat place goes back to the floor pose it had
        // before.
        if (!pose && !IsFloorState(m_state)) pose = m_lastFlatState;
        if (pose) {
            // SetState comes first because ShowGrid builds the box from m_state.
            SetState(*pose);
            ShowGrid();
        }
        // Done after the pose change, as the test is about the new pose. The offset is scaled, so
        // the box style set in step 8 halves it.
        if (!_stacked && IsFloorState(m_state)) pos.z += m_artOffset * transform().localScale().z;
        if (const itemScript* hc = m_hangerChild.get(); !_stacked && hc && IsFloorState(hc->m_state))
            pos.z += hc->m_artOffset;
    } else {
        // 11. Carried: the art stays under the cursor.
        const Vector3 v = VisualOffset();
        // Taking the pose's offset off puts the middle of the art, and not the item's origin, at
        // the requested point.
        pos.x -= v.x;
        pos.y -= v.y;
        displayType look = _unboxed ? (s_touchMode ? displayType::touchSelect : displayType::hover)
                                    : (s_touchMode ? displayType::touchSelectUnplacable : displayType::unplacable);
        SetDisplay(look, true);
        // Replaces whatever depth the earlier steps worked out, including the 6 from step 5.
        pos.z = -9.0f;
    }

    // 12. Snapped world position; the sound emitter stays at depth 0.
    const Vector3 snapped = Snap(pos);
    // Snapping is the last change to x and y, so the cursor offset above cannot leave the item
    // between pixels.
    transform().set_position(snapped);
    if (engine::Object* audio = m_audioGO.get()) audio->transform().set_localPosition({0, 0, -snapped.z});

    // 13. Shadow.
    SetShadow(!carried && (!_stacked || m_stackShadow) && ShadowPose(m_state));
    // Has to follow the call above, which has just passed this item's value down the hanger chain.
    // The child shows a shadow of its own only while the item is neither over a rack, carried nor
    // stacked.
    if (m_usesRack && m_hangerChild) m_hangerChild->SetShadow(!m_hangerOverRack && !carried && !_stacked);

    // 14. Art lift.
    const bool bottomHanger = (_style == nodeStyle::hanger || _style == nodeStyle::hangerFlipped) &&
                              m_hangerType == hangerType::bottom;
    // Starts at zero so that placing an item, or picking it up, takes back the lift that hovering
    // gave it.
    Lift lift{{0, 0, 0}, 0};
    if (_action == positionAction::hover) {
        // The lift goes by the requested style and not by m_state. Wall and rack poses come first,
        // then a hanger of the bottom type, then the lift by stacking family.
        const std::optional<itemState> stylePose = PoseOfStyle(_style);
        if (const auto wallOrRack = stylePose ? WallRackLift(*stylePose) : std::nullopt) lift = *wallOrRack;
        else if (bottomHanger)
            lift = {{0, -0.04f, 0.025f}, 0};
        else
            lift = BaseLift(m_stackID, _stacked != nullptr);
    } else if (bottomHanger) {
        // A bottom hanger keeps its depth shift even when it is not lifted.
        lift.pivot = {0, 0, 0.025f};
    }
    if (engine::Transform* pivot = m_artPivot.get()) pivot->set_localPosition(lift.pivot);

    // 15. Combine mask of the base's art.
    if (m_usesCombine) SetCombineMask(_stacked ? _stacked->GetCombineMask() : SpriteRef());

    // 16. Shadow depth.
    if (engine::SpriteRenderer* shadow = m_rendererShadow.get())
        shadow->transform().set_localPosition({0, lift.shadowY, _stacked && m_stackShadow ? -0.003f : m_shadowDepth});

    // 17. Collider, 18. plug-ins last, once everything else is in place.
    ChangeCollision(placed);
    // The first value is true for a valid placement only, the second for an invalid one as well.
    NotifyPlacement(_action == positionAction::placedValid, placed);
}

// ---- offsets by pose --------------------------------------------------------------------------------

Vector3 itemScript::VisualOffset() const {
    // Gives the way from the item's origin to the middle of its art, which Position subtracts
    // while the item is carried. A 3 by 1 floor item has a = 1 and b = 0, so its middle lies at
    // 0.14, 0.07.
    switch (m_state) {
        case itemState::holder:
        case itemState::holderFlipped:
        case itemState::rack:
        case itemState::rackFlipped:
        case itemState::hanger:
        case itemState::hangerFlipped:
        case itemState::combined:
        case itemState::combinedFlipped: return {0, 0, 0};
        case itemState::hooked:
        case itemState::hookedFlipped: return {0, 0.25f, 0};
        case itemState::standing: return {-0.06f, 0.15f, 0};
        case itemState::standingFlipped: return {0.06f, 0.15f, 0};
        case itemState::wallRight:
        case itemState::wallLeft: {
            // On a wall a counts columns and b levels: m_xWall 3 and m_yWall 4 give 0.14 across,
            // negative on the left wall, and 0.07 + 0.34 = 0.41 up.
            const float a = Half(m_xWall), b = Half(m_yWall);
            const float x = 0.14f * a;
            return {m_state == itemState::wallRight ? x : -x, 0.07f * a + 0.17f * b, 0};
        }
        default: {
            const float a = Half(xValidate()), b = Half(yValidate());
            return {0.14f * (a - b), 0.07f * (a + b), 0};
        }
    }
}

// Gives a world point relative to the middle of the item's art, so a point exactly on that middle
// comes out as zero. Each pose takes off its own fixed or size-based shift.
Vector3 itemScript::GetOffset(Vector3 _position) const {
    const Vector3 p = transform().position();
    const float dx = _position.x - p.x, dy = _position.y - p.y;
    switch (m_state) {
        case itemState::holder:
        case itemState::holderFlipped:
        case itemState::rack:
        case itemState::rackFlipped:
        case itemState::combined:
        case itemState::combinedFlipped:
        case itemState::hanger:
        case itemState::hangerFlipped: return {dx, dy, 0};
        case itemState::hooked:
        case itemState::hookedFlipped: return {dx, dy - 0.25f, 0};
        case itemState::standing: return {dx + 0.06f, dy - 0.15f, 0};
        case itemState::standingFlipped: return {dx - 0.06f, dy - 0.15f, 0};
        case itemState::wallRight:
        case itemState::wallLeft: {
            const float a = Half(m_xWall), b = Half(m_yWall);
            const float x = 0.14f * a;
            return {m_state == itemState::wallRight ? dx - x : dx + x, dy - 0.07f * a - 0.17f * b, 0};
        }
        case itemState::bar:
        case itemState::barFlipped: {
            const float c = Half(m_yWidth);
            return {m_state == itemState::bar ? dx + 0.14f * c : dx - 0.14f * c, dy - 0.07f * c, 0};
        }
        default: {
            if (m_stackParent) {
                // A stacked item is measured from the centre of its collider's bounds, and z is
                // then the real difference instead of 0. Without a collider the footprint is used
                // as for other items.
                if (const engine::Collider2D* c = collider()) return _position - c->bounds().center;
            }
            const float a = Half(xWidth()), b = Half(yWidth());
            return {dx - 0.14f * (a - b), dy - 0.07f * (a + b), 0};
        }
    }
}

// Collects what is needed to draw the item's current look elsewhere: front and back sprite, their
// mirroring and an offset by pose. A missing renderer gives a null sprite and no mirroring.
void itemScript::GetRaiseArt(SpriteRef& _main, SpriteRef& _back, bool& _flipped, bool& _flippedBack,
                             Vector2& _offset) const {
    const engine::SpriteRenderer* main = m_renderer.get();
    _main = main ? main->sprite() : nullptr;
    _flipped = main && main->flipX();
    const engine::SpriteRenderer* back = m_renderersBack.empty() ? nullptr : m_renderersBack[0].get();
    // The back art counts only if it is really showing; a disabled renderer or an inactive object
    // anywhere above it makes the back sprite null.
    const bool backOn = back && back->enabled() && back->gameObject().activeInHierarchy();
    _back = backOn ? back->sprite() : nullptr;
    _flippedBack = backOn && back->flipX();
    switch (m_state) {
        case itemState::holder:
        case itemState::holderFlipped:
        case itemState::rack:
        case itemState::rackFlipped: _offset = {0, 0}; break;
        case itemState::hooked:
        case itemState::hookedFlipped: _offset = {0, -0.25f}; break;
        case itemState::standing: _offset = {0.06f, -0.15f}; break;
        case itemState::standingFlipped: _offset = {-0.06f, -0.15f}; break;
        case itemState::wallRight:
        case itemState::wallLeft: {
            const float a = Half(m_xWall), b = Half(m_yWall);
            _offset = {m_state == itemState::wallRight ? -0.14f * a : 0.14f * a, -(0.07f * a + 0.17f * b)};
            break;
        }
        case itemState::bar:
        // Hanging poses are moved up by their length: with m_sizeHanger 4 a bar pose gets 0.51
        // here and a hanger pose 0.68.
        case itemState::barFlipped: _offset = {0, 0.17f * static_cast<float>(m_sizeHanger - 1)}; break;
        case itemState::hanger:
        case itemState::hangerFlipped: _offset = {0, 0.17f * static_cast<float>(m_sizeHanger)}; break;
        default: {
            const float x = static_cast<float>(xValidate()), y = static_cast<float>(yValidate());
            // A 3 by 1 floor item gets -0.14 across and, from its longer side, -0.255 down.
            _offset = {-0.07f * (x - y), -0.085f * std::max(x, y)};
            break;
        }
    }
    // Any value but 0 replaces the vertical offset worked out above; the horizontal one stays.
    if (m_boxOffset != 0) _offset.y = m_boxOffset;
}

// ---- small placement operations ---------------------------------------------------------------------

void itemScript::SimplePosition(Vector3 _position) {
    // Moves the item without touching its pose, parent, looks or collider. Only x and y are
    // snapped; the depth is the given one plus the scaled art offset, and the sound emitter is set
    // back to depth 0 as in Position.
    Vector3 p = Snap(_position);
    p.z = _position.z + m_artOffset * transform().localScale().z;
    transform().set_position(p);
    if (engine::Object* audio = m_audioGO.get()) audio->transform().set_localPosition({0, 0, -p.z});
}

// Applies the hover lift of Position's step 14 without running a whole placement. It goes by the
// current pose, as no node style is given here.
void itemScript::SetHover(bool _stacked) {
    Lift lift;
    if (const auto wallOrRack = WallRackLift(m_state)) lift = *wallOrRack;
    else if ((m_state == itemState::hanger || m_state == itemState::hangerFlipped) &&
             m_hangerType == hangerType::bottom)
        lift = {{0, -0.04f, 0.025f}, 0};
    else
        lift = BaseLift(m_stackID, _stacked);
    if (engine::Transform* pivot = m_artPivot.get()) pivot->set_localPosition(lift.pivot);
    if (engine::SpriteRenderer* shadow = m_rendererShadow.get())
        shadow->transform().set_localPosition({0, lift.shadowY, _stacked && m_stackShadow ? -0.003f : m_shadowDepth});
}

// Raises the art, or with false puts it back to zero. Stacking is judged by m_stackCount, and only
// a bowl gets more than 0.04.
void itemScript::AudioLift(bool _lift) {
    Lift lift{{0, 0, 0}, 0};
    if (_lift) {
        if (const auto wallOrRack = WallRackLift(m_state)) lift = *wallOrRack;
        else
            lift = {{0, m_stackID == stackId::bowl && m_stackCount > 0 ? 0.09f : 0.04f, 0}, 0};
    }
    if (engine::Transform* pivot = m_artPivot.get()) pivot->set_localPosition(lift.pivot);
    if (engine::SpriteRenderer* shadow = m_rendererShadow.get()) {
        // The shadow is placed relative to the last art renderer that still exists, or to zero if
        // there is none, and not at m_shadowDepth.
        Vector3 base{0, 0, 0};
        for (auto r = m_renderers.rbegin(); r != m_renderers.rend(); ++r)
            if (*r) {
                base = (*r)->transform().localPosition();
                break;
            }
        shadow->transform().set_localPosition(base + Vector3{0, lift.shadowY, 0});
    }
}

// Uses 20, the same order Position gives a carried item.
void itemScript::SetOnTop() {
    PropagateMaskInteraction(maskInteraction::None);
    PropagateSortingLayer(20);
}

// Goes down the hanger chain and sets the shadow picture and the dark grid tiles of each item
// alike. The value is stored in m_showShadow too, so a later ShowGrid or PackingModeShow keeps to
// it.
void itemScript::SetShadow(bool _value) {
    itemScript* it = this;
    for (int guard = 0; it && guard < kMaxChain; ++guard, it = it->m_hangerChild.get()) {
        it->m_showShadow = _value;
        if (engine::SpriteRenderer* s = it->m_rendererShadow.get()) s->gameObject().SetActive(_value);
        if (engine::Transform* g = it->m_gridShadowPivot.get()) g->gameObject().SetActive(_value);
    }
}

// False means picked up or hovering, true means put down. The collider, the permission to stack on
// the item and the items attached to it are switched together.
void itemScript::ChangeCollision(bool _value) {
    if (engine::Collider2D* c = collider()) {
        c->set_enabled(_value);
    } else if (!m_colliderWarned) {
        // Carried items come through here every frame: say it once.
        m_colliderWarned = true;
        engine::Log::Warning(gameObject().name + " : ChangeCollision, the item has no 2D collider", this);
    }
    if (_value) {
        setDelayCamera();
        // An item without a stacking family stays closed to stacking even after it is put down.
        m_canStackOn = m_stackID != stackId::none;
    } else {
        // Tells the stage that an item is on the move; if there is no such object or component,
        // the rest still happens.
        if (engine::Object* g = engine::FindObject("Game"))
            if (stageServices* game = g->GetComponent<stageServices>()) game->itemMoving = true;
        SetDisplayColor(engine::Color(1, 1, 1, 0.5f));
        m_canStackOn = false;
    }
    // The comparison with this keeps an item linked to itself from calling itself without end.
    if (itemScript* s = m_stackChild.get(); s && s != this) s->ActivateStack(_value);
    if (itemScript* h = m_hangerChild.get(); h && h != this) h->ChangeCollision(_value);
}

namespace {
// The collider's bounds, switched on for the query when it was off.
template <class F> void WithCollider(engine::Collider2D* c, F&& f) {
    // Without a collider the callback is not run, so the caller's starting values are the result.
    // The collider is switched back off only after the callback has had its bounds.
    if (!c) return;
    const bool was = c->enabled();
    if (!was) c->set_enabled(true);
    f(c->bounds());
    if (!was) c->set_enabled(false);
}
}  // namespace

// Without a collider the result is an empty box at the item's position. The centre is put at depth
// 0 in both cases, so items at different depths compare on the screen plane.
engine::Bounds itemScript::GetScreenBounds() {
    engine::Bounds b(transform().position(), {0, 0, 0});
    WithCollider(collider(), [&](const engine::Bounds& cb) { b = cb; });
    b.center.z = 0;
    return b;
}

// The ring is centred on the collider and sized by the larger of its half extents: bounds 0.6 wide
// and 0.4 high give 0.3. Without a collider the size is 0 at the item's position.
void itemScript::RingConfigure(Vector3& _position, float& _size) {
    _position = transform().position();
    _size = 0;
    WithCollider(collider(), [&](const engine::Bounds& cb) {
        _position = cb.center;
        _size = std::max(cb.extents.x, cb.extents.y);
    });
}

// Gives the hook its collision back before letting go of it. Clearing the reference makes a second
// call harmless.
void itemScript::Unhook() {
    if (hookScript* hook = m_hook.get()) hook->Collision(true);
    m_hook = nullptr;
}
