// Applying a pose to an item's art: sprites of the current variant (a partner mirrored where the
// pose's own is missing), back art of hanging items, the hanging child of a rack item, pins, the
// collider's offset and outline, and the depth split that draws long art in slices.
#include <algorithm>
#include <cmath>

#include "engine/physics/collider.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"
#include "grid/itemScript.h"

using engine::Vector2;
using engine::Vector3;
using itemState = itemScript::itemState;
using SpriteRef = itemScript::SpriteRef;

namespace {
// A, else B mirrored.
struct Pick {
    // May be empty when neither side of a pair has art; Show then clears the renderer.
    SpriteRef sprite;
    bool mirrored = false;
};
// The order of arguments decides the mirroring: the pose's own sprite goes first and is drawn as
// it is, its partner second and is drawn flipped. With only v.main present, normal gives main
// unmirrored and flipped gives main mirrored.
Pick Choose(const SpriteRef& a, const SpriteRef& b) { return a ? Pick{a, false} : Pick{b, true}; }

// Sprite and flip are written together, so a mirror flag from the previous pose cannot linger on
// art that needs none.
void Show(engine::SpriteRenderer* r, const Pick& p) {
    if (!r) return;
    r->set_sprite(p.sprite);
    r->set_flipX(p.mirrored);
}

// Sets the range of the art this renderer draws, as two shader properties. The current block is
// read first because setting a block replaces the old one, and other properties held in it would
// be lost.
void SetRange(engine::SpriteRenderer* r, float start, float end) {
    engine::MaterialPropertyBlock block;
    r->GetPropertyBlock(block);
    block.SetFloat("_SplitStart", start);
    block.SetFloat("_SplitEnd", end);
    r->SetPropertyBlock(block);
}

// Maps each pose to its mirror image and back, so Partner(Partner(s)) is s. SetPolyCollision uses
// it to find an outline it can flip.
itemState Partner(itemState s) {
    using S = itemState;
    switch (s) {
        case S::normal: return S::flipped;
        case S::flipped: return S::normal;
        case S::reverse: return S::reverseFlipped;
        case S::reverseFlipped: return S::reverse;
        case S::hooked: return S::hookedFlipped;
        case S::hookedFlipped: return S::hooked;
        case S::standing: return S::standingFlipped;
        case S::standingFlipped: return S::standing;
        case S::wallRight: return S::wallLeft;
        case S::wallLeft: return S::wallRight;
        case S::holder: return S::holderFlipped;
        case S::holderFlipped: return S::holder;
        case S::bar: return S::barFlipped;
        case S::barFlipped: return S::bar;
        case S::rack: return S::rackFlipped;
        case S::rackFlipped: return S::rack;
        case S::hanger: return S::hangerFlipped;
        case S::hangerFlipped: return S::hanger;
        case S::stacked: return S::stackedFlipped;
        case S::stackedFlipped: return S::stacked;
        case S::combined: return S::combinedFlipped;
        case S::combinedFlipped: return S::combined;
    }
    // Reached only by a value outside the listed poses, which counts as its own partner.
    return s;
}

bool IsHangerPose(itemState s) { return s == itemState::hanger || s == itemState::hangerFlipped; }
bool IsWallPose(itemState s) { return s == itemState::wallLeft || s == itemState::wallRight; }
}  // namespace

// Either sprite of a pair is enough, because a missing side can be drawn by mirroring the other.
// Combined has a single sprite for both directions, and the stacked poses answer false since the
// pose switch in SetState sets no sprite for them. ConfigureMaskArt asks this before it touches
// the mask.
bool itemScript::PoseHasArt(itemState s) const {
    const artVariant& v = art();
    using S = itemState;
    switch (s) {
        case S::normal:
        case S::flipped: return v.main || v.flipped;
        case S::reverse:
        case S::reverseFlipped: return v.reverse || v.reverseFlipped;
        case S::hooked:
        case S::hookedFlipped: return v.hook || v.hookFlipped;
        case S::standing:
        case S::standingFlipped: return v.standing || v.standingFlipped;
        case S::wallRight:
        case S::wallLeft: return v.wall || v.wallFlipped;
        case S::holder:
        case S::holderFlipped: return v.holder || v.holderFlipped;
        case S::bar:
        case S::barFlipped: return v.bar || v.barFlipped;
        case S::rack:
        case S::rackFlipped: return v.rack || v.rackFlipped;
        case S::hanger:
        case S::hangerFlipped: return v.hanger || v.hangerFlipped;
        case S::combined:
        case S::combinedFlipped: return static_cast<bool>(v.combined);
        case S::stacked:
        case S::stackedFlipped: return false;
    }
    return false;
}

// The remembered flat pose must be stored before the pose is applied: SetState overwrites it when
// the pose is itself a floor pose, and otherwise this value stays. Neither number is checked
// against the range of the enum.
void itemScript::SetState(int32_t state, int32_t lastFlatState) {
    m_lastFlatState = static_cast<itemState>(lastFlatState);
    SetState(static_cast<itemState>(state));
}

// Applies a pose from start to end, and does so again in full when the pose has not changed. Until
// step 7 m_state still holds the old pose, which the pin step compares with the new one; the
// collider outline, the mask and the plug-ins come later because they work from the new one. Code
// added between the steps must respect that boundary.
void itemScript::SetState(itemState requested) {
    using S = itemState;
    // 1. Set-up on first use.
    if (!m_init) Init();

    // 2. Poses the flip type does not have.
    itemState state = requested;
    // Two-way items have no back view, so reverse becomes normal and reverseFlipped becomes
    // flipped, which keeps the direction. Items that cannot flip fall back to normal from all
    // three. Wall, hook and other special poses pass unchanged.
    if (m_flipType == flipType::twoWay && (state == S::reverse || state == S::reverseFlipped))
        state = state == S::reverse ? S::normal : S::flipped;
    else if (m_flipType == flipType::none && (state == S::flipped || state == S::reverse || state == S::reverseFlipped))
        state = S::normal;
    if (state != requested)
        engine::Log::Warning("item " + gameObject().name + " wanted state " + std::string(engine::EnumName(requested)) +
                                 " but is flip type " + std::string(engine::EnumName(m_flipType)),
                             this);

    // 3. Back renderers of hanging art.
    if (m_usesHanger || m_usesBar || m_usesHook) {
        // Hanger poses show every back renderer, as their art may be cut into slices front and
        // back. Hook and bar poses show only the first, and the remaining poses hide them all.
        // This switches the game objects; step 8 switches the renderer components separately, and
        // a slice needs both to be drawn.
        const bool front = state == S::hooked || state == S::hookedFlipped || state == S::bar || state == S::barFlipped;
        for (size_t i = 0; i < m_renderersBack.size(); ++i)
            if (auto* r = m_renderersBack[i].get()) r->gameObject().SetActive(IsHangerPose(state) || (front && i == 0));
    }

    // 4. Art.
    const artVariant& v = art();
    // Each front renderer gets the same sprite and flip; step 8 then limits each one to its own
    // strip, or disables the extra ones.
    auto showArt = [&](const Pick& p) {
        for (auto& r : m_renderers) Show(r.get(), p);
    };
    auto showShadow = [&](const Pick& p) {
        if (m_rendererShadow) Show(m_rendererShadow.get(), p);
    };
    // With all set to false only the first back renderer is written, matching the one that step 3
    // leaves active for hook and bar poses.
    auto showBack = [&](const Pick& p, bool all) {
        for (size_t i = 0; i < m_renderersBack.size() && (all || i == 0); ++i) Show(m_renderersBack[i].get(), p);
    };
    // Only x is replaced, so a vertical offset set elsewhere survives. The four floor poses call
    // this with opposite signs: an m_flippableOffsetCol of 0.1 puts the collider at 0.1 for normal
    // and at -0.1 for flipped.
    auto offsetCollider = [&](float x) {
        if (engine::Collider2D* c = collider()) c->set_offset({x, c->offset().y});
    };
    // Stacked art needs both a parent in the stack and a stacked sprite. It replaces the whole
    // pose switch, so shadow sprite, back art and collider offset stay as they were.
    const bool stackedArt = m_stackParent && v.stacked;
    if (stackedArt) {
        showArt({v.stacked, state == S::flipped || state == S::reverseFlipped});
    } else {
        switch (state) {
            case S::normal:
                showArt(Choose(v.main, v.flipped));
                showShadow(Choose(v.mainShadow, v.flippedShadow));
                offsetCollider(m_flippableOffsetCol);
                break;
            case S::flipped:
                showArt(Choose(v.flipped, v.main));
                showShadow(Choose(v.flippedShadow, v.mainShadow));
                offsetCollider(-m_flippableOffsetCol);
                break;
            case S::reverse:
                showArt({v.reverse, false});
                // Without a shadow of its own the back view borrows the main one, unmirrored.
                showShadow({v.reverseShadow ? v.reverseShadow : v.mainShadow, false});
                offsetCollider(m_flippableOffsetCol);
                break;
            case S::reverseFlipped:
                showArt(Choose(v.reverseFlipped, v.reverse));
                // Tries its own shadow first and draws it as it is; failing that, the reverse
                // shadow and then the main one, both mirrored because they were made for the
                // unflipped side.
                if (v.reverseFlippedShadow) showShadow({v.reverseFlippedShadow, false});
                else
                    showShadow({v.reverseShadow ? v.reverseShadow : v.mainShadow, true});
                offsetCollider(-m_flippableOffsetCol);
                break;
            case S::hooked:
                showArt(Choose(v.hook, v.hookFlipped));
                showBack(Choose(v.hookBack, v.hookFlippedBack), false);
                break;
            case S::hookedFlipped:
                showArt(Choose(v.hookFlipped, v.hook));
                showBack(Choose(v.hookFlippedBack, v.hookBack), false);
                break;
            case S::standing:
                showArt(Choose(v.standing, v.standingFlipped));
                showShadow(Choose(v.standingShadow, v.standingFlippedShadow));
                break;
            case S::standingFlipped:
                showArt(Choose(v.standingFlipped, v.standing));
                showShadow(Choose(v.standingFlippedShadow, v.standingShadow));
                break;
            case S::wallRight:
                // The wall pair runs the other way round from the rest: wall is the art of the
                // left wall and wallFlipped that of the right. With only wall present, the left
                // wall shows it unmirrored and the right wall mirrored.
                showArt(Choose(v.wallFlipped, v.wall));
                showShadow(Choose(v.wallFlippedShadow, v.wallShadow));
                break;
            case S::wallLeft:
                showArt(Choose(v.wall, v.wallFlipped));
                showShadow(Choose(v.wallShadow, v.wallFlippedShadow));
                break;
            case S::holder: showArt(Choose(v.holder, v.holderFlipped)); break;
            case S::holderFlipped: showArt(Choose(v.holderFlipped, v.holder)); break;
            case S::bar:
                showArt(Choose(v.bar, v.barFlipped));
                showBack(Choose(v.barBack, v.barFlippedBack), false);
                break;
            case S::barFlipped:
                showArt(Choose(v.barFlipped, v.bar));
                showBack(Choose(v.barFlippedBack, v.barBack), false);
                break;
            case S::rack: showArt(Choose(v.rack, v.rackFlipped)); break;
            case S::rackFlipped: showArt(Choose(v.rackFlipped, v.rack)); break;
            case S::hanger:
                showArt(Choose(v.hanger, v.hangerFlipped));
                showBack(Choose(v.hangerBack, v.hangerFlippedBack), true);
                break;
            case S::hangerFlipped:
                showArt(Choose(v.hangerFlipped, v.hanger));
                showBack(Choose(v.hangerFlippedBack, v.hangerBack), true);
                break;
            case S::stacked:
            // No sprite is chosen for these poses here, so the renderers keep what they show.
            case S::stackedFlipped: break;
            case S::combined:
            case S::combinedFlipped: {
                const bool mirrored = state == S::combinedFlipped;
                showArt({v.combined, mirrored});
                // The masks are mirrored through a negative x scale, to match the flipX of the
                // combined sprite. This resets their y and z scale to 1.
                for (auto& m : m_combineMask)
                    if (m) m->transform().set_localScale({mirrored ? -1.0f : 1.0f, 1, 1});
                break;
            }
        }
    }

    // 5. The hanging child of a rack item follows whether the item stands over a rack node.
    itemScript* child = m_hangerChild.get();
    // Both branches act only when the child's pose disagrees with m_hangerOverRack, so repeated
    // calls with the same pose do not reposition the child each time.
    if ((state == S::rack || state == S::rackFlipped) && child) {
        if (m_hangerOverRack && !IsHangerPose(child->m_state)) {
            child->transform().set_localPosition({0, 0, -0.02f});
            if (engine::Transform* cp = child->m_artPivot.get())
                cp->set_localPosition({0, 0, m_hangerType == hangerType::bottom ? 0.025f : 0.0f});
            // The child runs through its own SetState before the parent's pose is stored. It
            // receives a hanger pose, never a rack pose, so its own step 5 does nothing and the
            // recursion stops there.
            child->SetState(state == S::rack ? S::hanger : S::hangerFlipped);
            child->ShowGrid();
        } else if (!m_hangerOverRack && IsHangerPose(child->m_state)) {
            // A child whose pose is not a floor pose returns to the last flat one it remembered.
            // AlignHangerChild then replaces the position and art pivot that were set for hanging.
            child->SetState(IsFloorState(child->m_state) ? child->m_state : child->m_lastFlatState);
            AlignHangerChild();
        }
    }

    // 6. Pins follow the wall the item hangs on and go when it leaves the wall.
    if (m_pinState != pinState::none) {
        if (IsWallPose(state)) {
            // Acts only on a change from one wall to the other. The pin flip below is a toggle, so
            // running it again for an unchanged wall would turn the pins back.
            if (m_state != state && IsWallPose(m_state)) {
                // Stops at the shorter of the two lists, so a pin without a stored position is
                // left alone.
                for (size_t i = 0; i < m_pinTransforms.size() && i < m_pinPositions.size(); ++i) {
                    engine::Transform* pin = m_pinTransforms[i].get();
                    if (!pin) continue;
                    if (auto* r = pin->gameObject().GetComponent<engine::SpriteRenderer>()) r->set_flipX(!r->flipX());
                    // The new pose is passed explicitly because m_state still names the old wall.
                    pin->set_localPosition(PinPosition(i, state));
                }
            }
        } else {
            // Reached by each pose that is not a wall pose, so taking an item off the wall loses
            // its pins.
            ClearPins();
        }
    }

    // 7. The pose, and the collider's outline for it.
    m_state = state;
    // Kept so that a hanging child can later go back to the way it last lay flat.
    if (IsFloorState(state)) m_lastFlatState = state;
    if (m_polyCollision) {
        // The pose's regular outline goes on first and serves as the fallback: the call for
        // stacked art changes it only if a stacked shape exists. Normal and reverse take the
        // stacked outline, other poses the flipped one.
        SetPolyCollision();
        if (stackedArt) SetPolyCollision(state == S::normal || state == S::reverse ? S::stacked : S::stackedFlipped);
    }

    // 8. The depth split: x, y extent in nodes, depth step a, centre offset c.
    int32_t x = 1, y = 1;
    // The start values suit a flat item of one node. Wall poses use a smaller step, and rack and
    // hanger poses a negative one, so that their slices move the other way along z.
    float a = 0.07f, c = 0;
    bool splittable = true;
    // Read after step 5, so it sees the pose the child has just been given.
    const bool childOnFloor = child && IsFloorState(child->m_state);
    switch (state) {
        case S::standing: x = m_xStanding, y = m_yStanding; break;
        // Turning a standing item swaps its two extents, so a 3 by 1 item becomes 1 by 3 and is
        // sliced in the other direction.
        case S::standingFlipped: x = m_yStanding, y = m_xStanding; break;
        case S::wallRight: x = m_xWall, y = 1, a = 0.042f, c = -0.07f; break;
        case S::wallLeft: x = 1, y = m_xWall, a = 0.042f, c = 0.07f; break;
        case S::rack:
        case S::rackFlipped:
        case S::hanger:
        case S::hangerFlipped:
            // With a flat child the child's footprint decides the slices, using the default step
            // and centre. Otherwise a rack item counts as two nodes by one, along x or, when
            // flipped, along y.
            if ((state == S::rack || state == S::rackFlipped) && childOnFloor) {
                x = child->xWidth(), y = child->yWidth();
            } else if (state == S::rack || state == S::hanger) {
                x = 2, y = 1, a = -0.07f, c = -0.08f;
            } else {
                x = 1, y = 2, a = -0.07f, c = 0.08f;
            }
            break;
        case S::hooked:
        case S::hookedFlipped:
        case S::holder:
        case S::holderFlipped:
        case S::combined:
        // Hanging, held and combined art counts as a single node, so it is never cut and gets no
        // extra placement depth.
        case S::combinedFlipped: x = 1, splittable = false; break;
        default:
            // An item that carries a hanging child stays in one piece in these poses.
            if (child) {
                x = 1, splittable = false;
            } else {
                x = xWidth(), y = yWidth();
            }
            break;
    }
    // Slicing needs the main renderer and at least one more to draw a second strip.
    const bool changeRenderers = m_renderer && m_renderers.size() >= 2;
    // d feeds m_artOffset in step 9. Uncut art keeps its x extent: a 3 by 3 item gets 0.07 * (2 +
    // 0.3) = 0.161. Cut art uses the shorter side instead, so a 3 by 1 item gets 0, its depth
    // being carried by the slices.
    int32_t d = x;
    const int32_t e = std::min(x, y), f = std::max(x, y);
    // A width of 0 is refused when the catalogue loads; should one slip through, nothing splits by it.
    if (splittable && x != y && !m_noSplit && e > 0) {
        d = e;
        // Rounded up so that a remainder gets a slice of its own: 5 by 2 makes three parts. The
        // casts matter, since integer division would give two.
        const int32_t parts = static_cast<int32_t>(std::ceil(static_cast<float>(f) / static_cast<float>(e)));
        if (changeRenderers) {
            // Each slice is as wide as the short side, at 0.14 for each node. For 3 by 1 with c =
            // 0, slice 0 covers -0.64 to 0.14, slice 1 covers 0.14 to 0.28 and slice 2 covers 0.28
            // to 0.92.
            const float w = 0.14f * static_cast<float>(e);
            float r0Start = c - w, r0End = c + w;
            // The outer end is pushed out by 0.5 so that art reaching past the footprint is not
            // cut off; the last slice gets the same on the far side.
            if (x > y) r0Start -= 0.5f;
            if (x < y) r0End += 0.5f;
            SetRange(m_renderers[0].get(), r0Start, r0End);
            const bool hanger = IsHangerPose(state);
            if (hanger && !m_renderersBack.empty() && m_renderersBack[0])
                SetRange(m_renderersBack[0].get(), r0Start, r0End);
            for (size_t k = 1; k < m_renderers.size(); ++k) {
                engine::SpriteRenderer* r = m_renderers[k].get();
                if (!r) continue;
                const int32_t ki = static_cast<int32_t>(k);
                const bool on = ki < parts;
                // Renderers beyond the number of parts are switched off, as a longer pose may have
                // left them on.
                r->set_enabled(on);
                if (!on) continue;
                float start, end;
                if (x > y) {
                    // The first of these starts at c + w, exactly where slice 0 ends, so the
                    // strips join without gap or overlap.
                    start = c + w * static_cast<float>(ki);
                    end = c + w * static_cast<float>(ki + 1);
                    if (ki + 1 == parts) end += 0.5f;
                } else {
                    // The mirror case walks towards negative values: for 1 by 3, slice 1 covers
                    // -0.28 to -0.14 and slice 2 covers -0.92 to -0.28.
                    start = c - w * static_cast<float>(ki + 1);
                    end = c - w * static_cast<float>(ki);
                    if (ki + 1 == parts) start -= 0.5f;
                }
                SetRange(r, start, end);
                // The depth follows the nodes already covered, but stops at f - e so that a
                // narrower last slice does not go too far. For 5 by 2 with a = 0.07, slice 1 lies
                // at 0.14 and slice 2 at 0.21 instead of 0.28.
                const float depth = a * static_cast<float>(std::min(e * ki, f - e));
                r->transform().set_localPosition({0, 0, depth});
                // Overwritten by each active slice, so the shadow ends up at the depth of the last
                // one.
                m_shadowDepth = depth;
                if (hanger && k < m_renderersBack.size() && m_renderersBack[k]) {
                    engine::SpriteRenderer* back = m_renderersBack[k].get();
                    // Switched on again here because the unsplit branch below disables these
                    // components. Each back strip shares the range of its front strip and lies
                    // 0.04 further along z.
                    back->set_enabled(true);
                    SetRange(back, start, end);
                    back->transform().set_localPosition({0, 0, depth + 0.04f});
                }
            }
        }
    } else if (changeRenderers) {
        // A range this wide takes in the whole sprite, so renderer 0 alone draws it. Without the
        // reset it would keep the narrow strip of an earlier split pose.
        SetRange(m_renderers[0].get(), -10, 10);
        for (size_t k = 1; k < m_renderers.size(); ++k)
            if (m_renderers[k]) m_renderers[k]->set_enabled(false);
        if (!m_renderersBack.empty()) {
            if (m_renderersBack[0]) SetRange(m_renderersBack[0].get(), -10, 10);
            for (size_t k = 1; k < m_renderersBack.size(); ++k)
                if (m_renderersBack[k]) m_renderersBack[k]->set_enabled(false);
        }
        m_shadowDepth = 0;
    }
    if (changeRenderers) {
        // Comes after both branches because it overrides the depth either of them chose.
        if (m_stackParent && m_stackShadow) m_shadowDepth = -0.003f;
        if (m_rendererShadow) {
            m_rendererShadow->transform().set_localPosition({0, 0, m_shadowDepth});
        } else if (std::find(m_shadowWarned.begin(), m_shadowWarned.end(), state) == m_shadowWarned.end()) {
            // Poses are applied every frame while an item is carried: say it once per pose.
            m_shadowWarned.push_back(state);
            engine::Log::Warning(gameObject().name + " has art but no shadow art", this);
        }
    }

    // 9. The depth the placement adds for footprints longer than one node.
    m_artOffset = 0.07f * (static_cast<float>(d - 1) + 0.15f * static_cast<float>(d - 1));

    // 10. The mask takes the art's outline. 11. Plug-ins hear of the pose once the art is set.
    ConfigureMaskArt();
    // Sent on every call, also when the pose is the same as before, so plug-ins must cope with
    // repeats.
    NotifyState(state);
}

// Places a child that lies flat below its rack item, from its footprint and its height in pixels.
// For a 2 by 1 child of 10 pixels, lift is 0.105 rounded up to 0.11, x is -0.07 and y is -(0.10 +
// 0.11 + 0.18 + 0.04) = -0.43.
void itemScript::AlignHangerChild() {
    itemScript* child = m_hangerChild.get();
    if (!child) return;
    const float a = static_cast<float>(child->xWidth());
    const float b = static_cast<float>(child->yWidth());
    const float p = static_cast<float>(child->stackPixelSize());
    const float lift = 0.01f * std::ceil((0.5f * a + 0.5f * b) * 0.07f * 100.0f);
    child->transform().set_localPosition({(0.5f * a - 0.5f * b) * -0.14f, -(0.01f * p + lift + 0.18f + 0.04f), 0.002f});
    // Raises the art by the same 0.04 that the position above went down, so the child's origin
    // moves but its art does not.
    if (engine::Transform* pivot = child->m_artPivot.get()) pivot->set_localPosition({0, 0.04f, 0});
}

// Copies sprite and flip from the main renderer, so it has to run after the art and m_state are
// set. An item without a mask id, mask or art for its pose is left untouched.
void itemScript::ConfigureMaskArt() {
    if (!PoseHasArt(m_state) || m_maskId == 0 || m_mask.empty() || !m_mask[0]) return;
    engine::SpriteMask* mask = m_mask[0].get();
    engine::SpriteRenderer* main = m_renderer.get();
    mask->set_sprite(main ? main->sprite() : nullptr);
    const bool mirrored = main && main->flipX();
    const Vector3 s = mask->transform().localScale();
    // The flip becomes the sign of the x scale, while y and z keep their values.
    mask->transform().set_localScale({mirrored ? -1.0f : 1.0f, s.y, s.z});
}

// ---- outlines on the polygon collider ------------------------------------------------------------

namespace {
// Takes the points by value: callers pass shapes stored in m_physicShapes, and the move must empty
// a copy, not the stored outline.
void ApplyOutline(engine::PolygonCollider2D* poly, std::vector<Vector2> points) {
    if (poly) poly->set_points(std::move(points));
}
}  // namespace

// Looks for the pose's own shape, then its partner's shape flipped, then the first floor shape
// that exists, used unflipped. A hooked item with only a normal shape therefore gets the normal
// outline. With no shape at all the collider keeps its points.
void itemScript::SetPolyCollision() {
    engine::PolygonCollider2D* poly = m_polyCollision.get();
    if (!poly) return;
    if (auto it = m_physicShapes.find(m_state); it != m_physicShapes.end()) return ApplyOutline(poly, it->second);
    if (auto it = m_physicShapes.find(Partner(m_state)); it != m_physicShapes.end())
        return ApplyOutline(poly, FlipPoints(it->second));
    for (itemState s : {itemState::normal, itemState::flipped, itemState::reverse, itemState::reverseFlipped})
        if (auto it = m_physicShapes.find(s); it != m_physicShapes.end()) return ApplyOutline(poly, it->second);
}

// Unlike the version without arguments it has no general fallback. Only stackedFlipped may borrow,
// by flipping the stacked shape; otherwise a missing shape leaves the current outline, which
// SetState relies on.
void itemScript::SetPolyCollision(itemState state) {
    engine::PolygonCollider2D* poly = m_polyCollision.get();
    if (!poly) return;
    if (auto it = m_physicShapes.find(state); it != m_physicShapes.end()) return ApplyOutline(poly, it->second);
    if (state == itemState::stackedFlipped)
        if (auto it = m_physicShapes.find(itemState::stacked); it != m_physicShapes.end())
            ApplyOutline(poly, FlipPoints(it->second));
}
