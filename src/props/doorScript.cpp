// The hinged door: registration (frames, depth slices, outlines, node sets), uses with their room
// checks and blockers, the per-frame swing and bounce, and the direct state of restores and replays.
#include "props/doorScript.h"

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"
#include "grid/groundNodeDefineScript.h"
#include "props/drawerManagerScript.h"
#include "stage/stageServices.h"

ENGINE_REGISTER_COMPONENT(doorScript)

using engine::Vector2;
using engine::Vector3;

namespace {
// Every rumble of a door is centred. Whether a gamepad is the active device is the vibration
// player's to ask.
void Rumble(stageServices::vibrationMoment moment) { stageServices::Vibrate(moment, 0.5f); }

// The size given to the last frame's nodes when the door no longer caps them.
constexpr int32_t kNoCap = 99;
}  // namespace

// ---- frames ------------------------------------------------------------------------------------

std::vector<int32_t> doorScript::doorFrame::validIndexes() const {
    // An index of -1 marks a position without a node. m_nodeIndexes keeps it so that it stays in
    // step with m_nodePositions; it is dropped here, before the list goes to the zone.
    std::vector<int32_t> out;
    out.reserve(m_nodeIndexes.size());
    for (int32_t i : m_nodeIndexes)
        if (i != -1) out.push_back(i);
    return out;
}

// False for an empty list as well, and Blocked then treats the frame as free.
bool doorScript::doorFrame::hasGrids() const {
    return std::any_of(m_nodeIndexes.begin(), m_nodeIndexes.end(), [](int32_t i) { return i != -1; });
}

// Pushes one index per position, in the same order, because calculateSplits pairs the two lists by
// place. Without a zone each index is -1.
void doorScript::doorFrame::matchIndexes(const zoneScript* zone, float depth) {
    m_depth = depth;
    m_nodeIndexes.clear();
    for (const Vector2& p : m_nodePositions) m_nodeIndexes.push_back(zone ? zone->GetClosestGridNoCheck(p, false) : -1);
}

void doorScript::doorFrame::matchIndexesSimple(const zoneScript* zone, float depth) { matchIndexes(zone, depth); }

// Turns the nodes under this frame into vertical cuts, each with an x relative to the door and the
// depth of the strip that begins there. Needs the indexes from matchIndexes. Returns the number of
// columns, one more than the cuts unless there are none; Register sizes the renderers by it.
int32_t doorScript::doorFrame::calculateSplits(const zoneScript* zone, float xPosition) {
    m_splits.clear();
    // The cuts are cleared before the early return, so a frame without positions keeps none from
    // earlier.
    if (m_nodePositions.empty()) return 0;
    struct Column {
        Vector2 position;
        int32_t index;
    };
    // The lowest position of each column; positions that matched no node take no part.
    std::vector<Column> kept;
    for (size_t i = 0; i < m_nodePositions.size(); ++i) {
        const int32_t index = i < m_nodeIndexes.size() ? m_nodeIndexes[i] : -1;
        if (index == -1) continue;
        const Vector2 p = m_nodePositions[i];
        auto same = std::find_if(kept.begin(), kept.end(),
                                 [&](const Column& c) { return engine::Approximately(c.position.x, p.x); });
        // Of two nodes at the same x, with y 1 and 0.5, the one at 0.5 stays, together with its
        // index.
        if (same == kept.end()) kept.push_back({p, index});
        else if (p.y < same->position.y)
            *same = {p, index};
    }
    // Positions come in the order of the data; merging neighbours and cutting between them both
    // need left to right.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Column& a, const Column& b) { return a.position.x < b.position.x; });
    // Neighbouring columns at one height are one slice.
    std::vector<Column> columns;
    // The first column of a level run stands for the whole run, so its x and its node's depth are
    // the ones used below.
    for (const Column& c : kept)
        if (columns.empty() || !engine::Approximately(c.position.y, columns.back().position.y)) columns.push_back(c);
    // Written as j + 1 so that an empty list does not wrap the unsigned size. For columns at x 1,
    // 1.5 and 2 with y 0, 0.5 and 0.2 and the door at x 1, the cuts fall at 0.14 (the next column
    // is higher) and 0.5 (the next is lower).
    for (size_t j = 0; j + 1 < columns.size(); ++j) {
        float x = columns[j].position.x - xPosition;
        if (columns[j + 1].position.y > columns[j].position.y) x += 0.14f;
        // The zone needs no null test here: without one each index is -1 and no column gets this
        // far.
        m_splits.push_back({x, zone->GetGridDepth(columns[j].index) - 0.045f});
    }
    return static_cast<int32_t>(columns.size());
}

// For doorType::mask Register recomputes none of these, so the loaded indexes, depths and cuts
// stay in use.
void doorScript::doorFrame::fields(engine::Fields& f) {
    f("m_frame", m_frame);
    f("m_frameShadow", m_frameShadow);
    f("m_nodePositions", m_nodePositions);
    f("m_nodeIndexes", m_nodeIndexes);
    f("m_depth", m_depth);
    f("m_depthOverride", m_depthOverride);
    f("m_splits", m_splits);
}

// ---- registration ------------------------------------------------------------------------------

std::string doorScript::Who() const {
    const zoneScript* z = zone();
    return (z ? z->gameObject().name : std::string("(no zone)")) + " | " + gameObject().name;
}

// Order matters: the frames and base position come first, matching the nodes tells how many slices
// are needed, and SetFrame comes last because it uses all of these.
void doorScript::Register(zoneScript* zone, int32_t usableIndex) {
    usableFixture::Register(zone, usableIndex);
    if (groundNodeDefineScript* g = m_sweepNode.get()) g->Register(zone);
    if (groundNodeDefineScript* g = m_openNode.get()) g->Register(zone);
    // The negated test also catches NaN, which would pass a plain "less than or equal" check.
    if (!(m_doorSpeed > 0) || !std::isfinite(m_doorSpeed)) {
        // A speed of 0 or less never ends a move, so every later use would be refused.
        engine::Log::Warning(Who() + " | m_doorSpeed " + std::to_string(m_doorSpeed) + " is not above 0, using " +
                                 std::to_string(static_cast<int>(c_defaultDoorSpeed)),
                             this);
        m_doorSpeed = c_defaultDoorSpeed;
    }

    // Plain sprites are used only when no full frames are given; they become frames without a
    // shadow.
    if (m_frames.empty())
        for (const auto& sprite : m_animFrames) m_frames.emplace_back(sprite, nullptr);
    // Taken before the first SetFrame, which moves the door in depth and measures from this
    // position each time.
    m_basePosition = transform().localPosition();

    const int32_t n = frameCount();
    int32_t k = 0;
    const float worldX = transform().position().x;
    for (int32_t i = 0; i < n; ++i) {
        doorFrame& frame = m_frames[static_cast<size_t>(i)];
        // With 10 frames and a ratio of 0.5, frames 5 to 9 get the extra depth.
        const float boost = static_cast<float>(i) >= m_depthBoostRatio * static_cast<float>(n) ? m_depthBoostOnOpen : 0;
        switch (m_type) {
            case doorType::simpleDepth: frame.matchIndexesSimple(zone, m_basePosition.z + frame.m_depthOverride); break;
            case doorType::splits:
                frame.matchIndexes(zone, m_basePosition.z + boost);
                // The frame with the most columns decides how many slices are made; frames with
                // fewer leave the rest disabled.
                k = std::max(k, frame.calculateSplits(zone, worldX));
                break;
            case doorType::mask: break;
        }
    }

    // Slot 0 is the door's own renderer. A frame with c columns has c - 1 cuts and draws c strips,
    // so k + 1 slots are enough for each frame matched here.
    m_renderers.assign(static_cast<size_t>(k) + 1, nullptr);
    engine::SpriteRenderer* own = GetComponent<engine::SpriteRenderer>();
    m_renderers[0] = own;
    if (k > 0) {
        std::shared_ptr<engine::Material> split;
        if (stageServices* game = stageServices::Find(); game && game->m_materials.size() > 1)
            split = game->m_materials[1];
        else
            engine::Log::Warning(Who() + " | no depth-split material on the stage controller", this);
        if (own && split) own->set_sharedMaterial(split);
        // Slices are children of the door and start disabled; SetFrame enables as many as the
        // shown frame needs.
        for (int32_t s = 1; s <= k; ++s) {
            engine::Object* slice = gameObject().world()->CreateObject(gameObject().name + "slice" + std::to_string(s),
                                                                       &transform());
            slice->transform().set_localPosition({0, 0, 0});
            auto* r = slice->AddComponent<engine::SpriteRenderer>();
            if (split) r->set_sharedMaterial(split);
            if (own) r->set_sortingOrder(own->sortingOrder());  // slices sort as the door does
            r->set_enabled(false);
            m_renderers[static_cast<size_t>(s)] = r;
        }
    }

    m_pointsClosed.clear();
    if (auto* c = GetComponent<engine::PolygonCollider2D>()) m_pointsClosed = c->points();
    m_pointsOpen.clear();
    // A separate open collider takes precedence over the last frame's physics shape.
    if (engine::PolygonCollider2D* open = m_colliderOpen.get()) m_pointsOpen = open->points();
    else if (n > 0 && m_frames.back().m_frame)
        m_frames.back().m_frame->GetPhysicsShape(0, m_pointsOpen);

    // Behind the door: unusable until it opens (the items there are set when the door first moves).
    m_nodes = zone ? zone->GetAllGridsWithinPolygon(m_polygon.get(), false) : std::vector<int32_t>{};
    if (zone) zone->SetGridActive(m_nodes, false);
    // Only collected: the door starts closed, so the places it will swing over remain usable.
    m_nodesOpen = zone ? zone->GetAllGridsWithinPolygon(m_polygonOpen.get(), false) : std::vector<int32_t>{};

    if (n > 0) SetFrame(0);
}

// ---- showing a frame -----------------------------------------------------------------------------

void doorScript::SetFrame(int32_t f) {
    const int32_t n = frameCount();
    // A frame out of range is reported and leaves the picture, depth and m_currentFrame as they
    // were.
    if (f < 0 || f >= n) {
        engine::Log::Warning(Who() + " | wants frame " + std::to_string(f) + " but array is only " + std::to_string(n),
                             this);
        return;
    }
    m_currentFrame = f;
    const doorFrame& frame = m_frames[static_cast<size_t>(f)];
    // A frame sits at the depth stored with the frame before it: the swing reaches a column's depth
    // only once it has passed it.
    const float depth = f == 0 ? m_basePosition.z : m_frames[static_cast<size_t>(f - 1)].m_depth;
    // Built from the base position each time, so depth changes do not add up from frame to frame.
    transform().set_localPosition({m_basePosition.x, m_basePosition.y, depth});

    // The number of cuts. Frame 0 is drawn whole by renderer 0, whatever cuts it has.
    const size_t s = f == 0 ? 0 : frame.m_splits.size();
    const engine::Transform* parent = transform().parent();
    // Slices are placed in world space, since their depths come from the grid and must not be
    // added to the door's own depth.
    const float baseWorldY = parent ? parent->TransformPoint(m_basePosition).y : m_basePosition.y;
    const float worldX = transform().position().x;
    for (size_t r = 0; r < m_renderers.size(); ++r) {
        engine::SpriteRenderer* renderer = m_renderers[r].get();
        if (!renderer) continue;
        // A slice left enabled from a frame with more cuts would still show that frame's sprite.
        if (r > s) {
            renderer->set_enabled(false);
            continue;
        }
        renderer->set_enabled(true);
        renderer->set_sprite(frame.m_frame);
        engine::MaterialPropertyBlock block;
        // Reading the block first keeps properties that were set on the renderer elsewhere.
        renderer->GetPropertyBlock(block);
        // The strips meet at the cuts, with -10 and 10 as the outer ends. Cuts at 0.14 and 0.5
        // give renderer 0 the range -10 to 0.14, renderer 1 0.14 to 0.5 and renderer 2 0.5 to 10.
        block.SetFloat("_SplitStart", r == 0 ? -10.0f : frame.m_splits[r - 1].x);
        block.SetFloat("_SplitEnd", r == s ? 10.0f : frame.m_splits[r].x);
        renderer->SetPropertyBlock(block);
        // Renderer 0 is the door itself and keeps the depth set above; slice r takes the depth
        // stored with cut r - 1.
        if (r > 0)
            renderer->transform().set_position({worldX, baseWorldY, frame.m_splits[r - 1].y + m_depthBoostExtra});
    }
    if (engine::SpriteRenderer* shadow = m_shadowRenderer.get()) shadow->set_sprite(frame.m_frameShadow);
    if (engine::SpriteMask* mask = m_mask.get()) {
        // Frame 0 never masks. With m_maskOpenOnly, only the last frame does.
        const bool shows = f != 0 && !(m_maskOpenOnly && f < n - 1);
        mask->set_sprite(shows ? frame.m_frame : nullptr);
    }
}

// ---- nodes, outline and cap ----------------------------------------------------------------------

void doorScript::SwitchNodes(const std::vector<int32_t>& nodes, bool active) {
    zoneScript* z = zone();
    if (!z) return;
    z->SetGridActive(nodes, active);
    z->SetItemsActive(nodes);
}

void doorScript::SetCap(int32_t size) {
    // The cap applies to the nodes under the last frame, where the open door comes to rest.
    if (zoneScript* z = zone(); z && !m_frames.empty()) z->SetGridSize(m_frames.back().validIndexes(), size);
}

// The additional object and the nodes behind the door follow its state; the nodes it swings over
// take the opposite one.
void doorScript::ApplyOutlineAndNodes(bool open) {
    if (auto* c = GetComponent<engine::PolygonCollider2D>()) c->set_points(open ? m_pointsOpen : m_pointsClosed);
    if (engine::Transform* extra = m_additional.get()) extra->gameObject().SetActive(open);
    SwitchNodes(m_nodes, open);
    SwitchNodes(m_nodesOpen, !open);
}

void doorScript::ApplyCap(bool open) {
    if (open) {
        SetCap(m_startHeight);
        return;
    }
    // Lifting the cap overwrites the size of these nodes, so the drawers above are asked to
    // refresh theirs afterwards, not before.
    SetCap(kNoCap);
    if (drawerManagerScript* above = m_drawerAbove.get()) above->RefreshGridSize();
}

void doorScript::RefreshGridSize() {
    // Puts an open door's cap back after something else has set the size of its nodes; a closed
    // door has none.
    if (isOpen()) SetCap(m_startHeight);
}

bool doorScript::Blocked(int32_t f) const {
    // f must be a valid frame index. Without a zone or matched nodes the frame counts as free.
    const doorFrame& frame = m_frames[static_cast<size_t>(f)];
    const zoneScript* z = zone();
    return z && frame.hasGrids() && z->CheckGridHeight(frame.validIndexes(), m_startHeight, m_height);
}

// ---- uses ----------------------------------------------------------------------------------------

int32_t doorScript::TrySpace(std::vector<int32_t>& useList) {
    // Returns the first frame in the way, or -1 when the path is free. It also acts: blockers are
    // closed and the cap is already set for the coming state, so a caller that gets -1 must go on
    // to move the door.
    const bool closing = isOpen();
    if (drawerManagerScript* drawers = m_drawerBlocker.get()) drawers->TryClose(useList);
    // The blocking door is really used: it starts closing and joins useList even if this door then
    // turns out to be blocked. If it refuses, the answer is frame 1, which makes an opening door
    // bounce near its start.
    if (doorScript* other = m_doorBlocker.get(); other && other->isOpen())
        if (other->Use(useList) < 0) return 1;

    const int32_t n = frameCount();
    if (closing) {
        // The door's own cap must not stop it from closing over the nodes it capped.
        SetCap(kNoCap);
        if (drawerManagerScript* above = m_drawerAbove.get()) above->RefreshGridSize();
        // With a single frame there is no way to travel and nothing to test.
        if (n < 2) return -1;
        // Starts at n - 2 because the door already stands at n - 1, and runs downwards so that the
        // first hit is the one the closing door would meet first.
        for (int32_t f = n - 2; f >= 0; --f)
            if (Blocked(f)) {
                // Blocked, the door stays open, so the cap lifted above must return.
                SetCap(m_startHeight);
                return f;
            }
        return -1;
    }
    // Opening tests the frames upwards, in the order in which the door passes them.
    for (int32_t f = 0; f < n; ++f)
        if (Blocked(f)) return f;
    // Set only once the whole path is known to be free; a blocked door stays closed and must not
    // cap anything.
    SetCap(m_startHeight);
    return -1;
}

void doorScript::StartMove(float target) {
    // m_lerp is left alone, so a door caught midway turns round from where it stands.
    m_lerpTarget = target;
    m_moving = true;
    m_bounce = false;
}

int32_t doorScript::Use(std::vector<int32_t>& useList) {
    const int32_t n = frameCount();
    // Refused before TrySpace, so a use during a move or bounce does not touch blockers or caps.
    if (n == 0 || m_moving || m_bounce) return -1;
    const int32_t blocked = TrySpace(useList);
    // TrySpace leaves this door's target alone, so isOpen() still tells the state before the use.
    const bool opening = !isOpen();
    if (opening) m_audioOpenPlayed = false;
    else
        m_audioClosePlayed = false;
    Rumble(m_vibrationTrigger);
    if (blocked != -1) {
        m_bounce = true;
        m_bounceOpen = opening;
        m_bounceLerp = 0;
        m_bounceFrame = blocked;
        const float nf = static_cast<float>(n);
        // The share of the swing covered before the hit. With 10 frames blocked at 4, opening
        // gives 0.4 and so reaches frame 4; closing gives (10 - 4 - 2) / 10 = 0.4 and turns back
        // at frame 6. The clamp matters for short doors: 2 frames blocked at 1 would give -0.5.
        m_bounceFraction = opening ? static_cast<float>(blocked) / nf
                                   : engine::Clamp01(static_cast<float>(n - blocked - 2) / nf);
        return -1;
    }
    StartMove(opening ? 1.0f : 0.0f);
    // Also shows or hides the additional object, so a used door looks like a restored one.
    ApplyOutlineAndNodes(opening);
    // Added after TrySpace, so a blocking door that had to close first also stands first in the
    // list.
    useList.push_back(m_usableIndex);
    return m_usableIndex;
}

bool doorScript::TryClose(std::vector<int32_t>& useList) {
    // Goes by the target: a door on its way to closed counts as closed, while one still opening
    // makes Use refuse and the answer is false.
    if (!isOpen()) return true;
    return Use(useList) >= 0;
}

// ---- motion --------------------------------------------------------------------------------------

void doorScript::Update() {
    const float dt = engine::Time::deltaTime;
    if (m_moving) Motion(dt);
    else if (m_bounce)
        Bounce(dt);
}

void doorScript::Motion(float dt) {
    const int32_t n = frameCount();
    StepMove(m_doorSpeed * dt);
    const bool opening = m_lerpTarget > 0.5f;
    // Read after the step, so on arrival it is false and the value is rounded down.
    const bool rising = m_lerpTarget > m_lerp;
    if (n == 0) return;
    // The reverse curve serves only closing moves, and only when asked for.
    const engine::AnimationCurve& curve = opening || !m_useReverseCurve ? m_motion : m_motionReverse;
    const float v = curve.Evaluate(m_lerp) * static_cast<float>(n - 1);
    // Rounds towards the target: with 10 frames and a linear curve, m_lerp 0.25 gives 2.25, so
    // frame 3 while opening and frame 2 while closing.
    const int32_t frame = rising ? engine::CeilToInt(v) : engine::FloorToInt(v);
    // Curves come from data: keep the frame on the swing.
    SetFrame(std::clamp(frame, 0, n - 1));
}

void doorScript::Bounce(float dt) {
    const int32_t n = frameCount();
    const float before = m_bounceLerp;
    // The lower limit on the divisor prevents division by a fraction of 0, when the very first
    // frame is blocked. At speed 5 a fraction of 0.4 gives a bounce of 0.2 seconds; the limit
    // keeps the shortest at about 0.16 seconds at any speed.
    const float step = dt / std::max(m_bounceFraction, m_doorSpeed * 0.0625f) * m_doorSpeed * 0.4f;
    m_bounceLerp = engine::MoveTowards(m_bounceLerp, 1.0f, step);
    // True once per bounce. A long frame that jumps from 0 to 1 still knocks the items, and the
    // bounce then ends on the next frame.
    if (before < 0.25f && m_bounceLerp >= 0.25f) {
        // The impact: everything tall enough in the blocked frame's way is knocked.
        Rumble(m_vibrationCollision);
        zoneScript* z = zone();
        stageServices* game = stageServices::Find();
        // The range test is needed because a refusing door reports frame 1, which a door with one
        // frame does not have.
        if (z && m_bounceFrame >= 0 && m_bounceFrame < n)
            for (itemScript* item :
                 z->GetItemsOnGrids(m_frames[static_cast<size_t>(m_bounceFrame)].validIndexes(), m_startHeight)) {
                if (!game) break;
                game->AudioPlace(item, true);
                game->BounceStart(item);
            }
    } else if (m_bounceLerp >= 1.0f) {
        m_bounce = false;
    }
    if (n == 0) return;
    const float b = m_motionBounce.Evaluate(m_bounceLerp) * static_cast<float>(n - 1) * m_bounceFraction;
    // An opening door leaves frame 0 and returns to it; a closing one does the same from the last
    // frame. With 10 frames, a fraction of 0.4 and a curve value of 1, b is 3.6: frame 4 or frame
    // 6.
    const int32_t frame = m_bounceOpen ? engine::CeilToInt(b) : n - 1 - engine::FloorToInt(b);
    SetFrame(std::clamp(frame, 0, n - 1));
}

// ---- direct state ----------------------------------------------------------------------------------

void doorScript::SetSaveData(bool open) {
    const int32_t n = frameCount();
    if (n == 0) {
        engine::Log::Warning(Who() + " | m_frame array length " + std::to_string(n), this);
        return;
    }
    // Stops any move or bounce, so that Update does not alter the restored state. Blockers and
    // items in the way are not consulted.
    Rest(open);
    SetFrame(open ? n - 1 : 0);
    ApplyCap(open);
    ApplyOutlineAndNodes(open);
}

bool doorScript::PlaybackUse(int32_t index, bool animate) {
    // False lets the caller know that the entry belongs to another fixture.
    if (index != m_usableIndex) return false;
    // The entry holds no state, so the result depends on the door being in the state it had when
    // the use was recorded.
    const bool open = !isOpen();
    if (!animate) {
        SetSaveData(open);
        return true;
    }
    if (frameCount() == 0) return true;
    // A watched replay leaves the room as a jump would: only the frames are animated.
    StartMove(open ? 1.0f : 0.0f);
    // In a player's use TrySpace sets the cap; a replay skips that search, so it is set here.
    ApplyCap(open);
    ApplyOutlineAndNodes(open);
    return true;
}

// ---- editor fields ---------------------------------------------------------------------------------

void doorScript::fields(engine::Fields& f) {
    // The renderers, outlines, node sets and base position are not listed, because Register builds
    // them anew.
    motionFields(f);
    f("m_vibrationTrigger", m_vibrationTrigger);
    f("m_vibrationCollision", m_vibrationCollision);
    f("m_audioName", m_audioName);
    f("m_audioPosition", m_audioPosition);
    f("m_doorSpeed", m_doorSpeed);
    f("m_startHeight", m_startHeight);
    f("m_height", m_height);
    f("m_openDepth", m_openDepth);
    f("m_openFinishDepth", m_openFinishDepth);
    f("m_mask", m_mask);
    f("m_maskOpenOnly", m_maskOpenOnly);
    f("m_additional", m_additional);
    f("m_shadowRenderer", m_shadowRenderer);
    f("m_type", m_type);
    f("m_frames", m_frames);
    f("m_depthBoostOnOpen", m_depthBoostOnOpen);
    f("m_depthBoostRatio", m_depthBoostRatio);
    f("m_depthBoostExtra", m_depthBoostExtra);
    f("m_animFrames", m_animFrames);
    f("m_motion", m_motion);
    f("m_useReverseCurve", m_useReverseCurve);
    f("m_motionReverse", m_motionReverse);
    f("m_motionBounce", m_motionBounce);
    f("m_colliderOpen", m_colliderOpen);
    f("m_sweepNode", m_sweepNode);
    f("m_openNode", m_openNode);
    f("m_drawerBlocker", m_drawerBlocker);
    f("m_doorBlocker", m_doorBlocker);
    f("m_drawerAbove", m_drawerAbove);
    f("m_polygon", m_polygon);
    f("m_polygonOpen", m_polygonOpen);
    f("m_sizeHint", m_sizeHint);
}
