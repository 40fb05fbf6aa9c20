// The folding door: registration, the player's use, the per-frame fold and bounce, and the direct
// state of restores and replays.
#include "props/doorFoldingScript.h"

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"
#include "grid/zoneScript.h"
#include "props/drawerManagerScript.h"

ENGINE_REGISTER_COMPONENT(doorFoldingScript)

std::string doorFoldingScript::Who() const {
    const zoneScript* z = zone();
    return (z ? z->gameObject().name : std::string("(no zone)")) + " | " + gameObject().name;
}

// ---- registration -------------------------------------------------------------------------------------

void doorFoldingScript::Register(zoneScript* zone, int32_t usableIndex) {
    usableFixture::Register(zone, usableIndex);
    // Written as a negation so that NaN is caught too. At speed 0 StepMove would never arrive,
    // m_moving would stay set and Use would refuse every later tap.
    if (!(m_doorSpeed > 0) || !std::isfinite(m_doorSpeed)) {
        engine::Log::Warning(Who() + " | m_doorSpeed " + std::to_string(m_doorSpeed) + " is not above 0, using 5",
                             this);
        m_doorSpeed = c_defaultDoorSpeed;
    }
    if (!m_audioPosition) m_audioPosition = &gameObject();
    const int32_t n = frameCount();
    if (n == 0) engine::Log::Warning(Who() + " | has no frames: it will not move", this);
    m_physicsClosed.clear();
    m_physicsOpen.clear();
    // ApplyRoom swaps the collider between these two outlines, taken from the first and last
    // frames.
    if (n > 0 && m_animFrames.front()) m_animFrames.front()->GetPhysicsShape(0, m_physicsClosed);
    if (n > 0 && m_animFrames.back()) m_animFrames.back()->GetPhysicsShape(0, m_physicsOpen);
    if (drawerManagerScript* d = m_drawers.get()) d->EnableDrawers(false);
    m_nodes = zone ? zone->GetAllGridsWithinPolygon(m_polygon.get(), false) : std::vector<int32_t>{};
    // The door starts closed, so the nodes behind it are switched off here. The nodes it folds
    // over are only collected, because they stay usable until it opens.
    if (zone) zone->SetGridActive(m_nodes, false);
    m_nodesOpen = zone ? zone->GetAllGridsWithinPolygon(m_polygonOpen.get(), false) : std::vector<int32_t>{};
    if (m_depthChangeOnOpening) m_startPosition = transform().localPosition();
}

// ---- pieces -------------------------------------------------------------------------------------------

std::shared_ptr<engine::Sprite> doorFoldingScript::MaskFrame(int32_t _frame) const {
    // The mask list may be shorter than the animation or have gaps; the door's own frame fills in,
    // and a frame outside both lists gives null, which empties the mask.
    if (_frame < 0) return nullptr;
    const size_t f = static_cast<size_t>(_frame);
    if (f < m_spriteMaskFrames.size() && m_spriteMaskFrames[f]) return m_spriteMaskFrames[f];
    return f < m_animFrames.size() ? m_animFrames[f] : nullptr;
}

void doorFoldingScript::SetDepth(int32_t _frame) {
    // There are just two depths: frame 0 stands at the depth found by Register, and each later
    // frame at m_depthChange. x and y stay as registered.
    if (!m_depthChangeOnOpening) return;
    transform().set_localPosition(
        {m_startPosition.x, m_startPosition.y, _frame == 0 ? m_startPosition.z : m_depthChange});
}

// The frame must lie in 0 to frameCount() - 1, as it indexes m_animFrames unchecked; callers clamp
// it or derive it from the count.
void doorFoldingScript::ShowFrame(int32_t _frame) {
    m_currentFrame = _frame;
    if (auto* r = GetComponent<engine::SpriteRenderer>()) r->set_sprite(m_animFrames[static_cast<size_t>(_frame)]);
    SetDepth(_frame);
}

void doorFoldingScript::FollowMask(int32_t _frame, bool _stillMoving) {
    engine::SpriteMask* mask = m_spriteMask.get();
    if (!mask) return;
    // Without m_spriteMaskOnOpen the mask changes only during motion and is emptied at the last
    // frame: with 5 frames, frames 0 to 3 show a mask and frame 4 none.
    if (m_spriteMaskOnOpen) mask->set_sprite(MaskFrame(_frame));
    else if (_stillMoving)
        mask->set_sprite(_frame < frameCount() - 1 ? MaskFrame(_frame) : nullptr);
}

void doorFoldingScript::SwitchNodes(const std::vector<int32_t>& _nodes, bool _active) {
    zoneScript* z = zone();
    if (!z) return;
    z->SetGridActive(_nodes, _active);
    z->SetItemsActive(_nodes);
}

// The two node sets take opposite states. Everything switches at once when a move starts, so the
// collider already has its final outline while the frames are still folding.
void doorFoldingScript::ApplyRoom(bool _open) {
    if (auto* c = GetComponent<engine::PolygonCollider2D>()) c->set_points(_open ? m_physicsOpen : m_physicsClosed);
    if (drawerManagerScript* d = m_drawers.get()) d->EnableDrawers(_open);
    SwitchNodes(m_nodes, _open);
    SwitchNodes(m_nodesOpen, !_open);
}

// ---- uses ---------------------------------------------------------------------------------------------

int32_t doorFoldingScript::Use() {
    // 1.
    if (frameCount() == 0 || m_moving || m_bounce) return -1;
    if (isOpen()) {
        // 2.
        m_audioClosePlayed = false;
        stageServices::Vibrate(m_vibrationTrigger, 0.5f);
        // A drawer that is out turns the use into a bounce. m_lerpTarget stays 1, so the door
        // still counts as open, the room is not switched, and -1 tells the caller that no move
        // began.
        if (const drawerManagerScript* d = m_drawers.get(); d && !d->CheckClosed()) {
            m_bounceLerp = 0;
            m_bounce = true;
            return -1;
        }
        // From here isOpen() answers false, although the frames have yet to fold back.
        m_lerpTarget = 0;
        m_moving = true;
        ApplyRoom(false);
    } else {
        // 3.
        m_moving = true;
        m_lerpTarget = 1;
        m_audioOpenPlayed = false;
        stageServices::Vibrate(m_vibrationTrigger, 0.5f);
        ApplyRoom(true);
    }
    // 4.
    return m_usableIndex;
}

bool doorFoldingScript::Check() {
    // A second call right after the first returns false, because the target is already 0.
    if (!isOpen()) return false;
    m_moving = true;
    m_lerpTarget = 0;
    return true;
}

// ---- motion -------------------------------------------------------------------------------------------

void doorFoldingScript::Update() {
    const float dt = engine::Time::deltaTime;
    if (frameCount() == 0) return;
    // A move takes precedence over a bounce; the two never advance in the same frame.
    if (m_moving) Motion(dt);
    else if (m_bounce)
        Bounce(dt);
}

void doorFoldingScript::Motion(float _dt) {
    const int32_t n = frameCount();
    // The step is a share of the whole fold, so at speed 5 a full move takes 0.2 seconds.
    StepMove(m_doorSpeed * _dt);
    const float last = static_cast<float>(n - 1);
    // Rounding goes towards the target. With 5 frames and linear curves, m_lerp 0.3 gives 1.2:
    // frame 2 while opening, frame 1 while closing. On arrival m_lerp equals the target, so an
    // opening door also takes its final frame from m_motionClose, read at 1.
    const int32_t frame = m_lerp < m_lerpTarget ? engine::CeilToInt(m_motionOpen.Evaluate(m_lerp) * last)
                                                : engine::FloorToInt(m_motionClose.Evaluate(m_lerp) * last);
    // Curves come from data: keep the frame on the fold.
    const int32_t f = std::clamp(frame, 0, n - 1);
    ShowFrame(f);
    FollowMask(f, m_moving);
}

void doorFoldingScript::Bounce(float _dt) {
    const int32_t n = frameCount();
    // With m_bounceFraction 1 and speed 5 the step is 2 * _dt, so the bounce lasts half a second.
    // StepBounce answers true once per bounce, which gives one impact and one rumble.
    if (StepBounce(_dt / std::max(m_bounceFraction, m_doorSpeed * 0.0625f) * m_doorSpeed * 0.4f)) {
        if (drawerManagerScript* d = m_drawers.get()) d->Impact();
        stageServices::Vibrate(m_vibrationCollision, 0.5f);
    }
    // The bounce starts and ends at the open frame. With 5 frames, the default curve and fraction
    // 1, the peak at 0.25 gives b = 4 and so frame 0; at 1 the curve is back at 0 and frame 4
    // shows again.
    const float b = m_motionBounce.Evaluate(m_bounceLerp) * static_cast<float>(n - 1) * m_bounceFraction;
    const int32_t f = std::clamp(n - 1 - engine::CeilToInt(b), 0, n - 1);
    ShowFrame(f);
    FollowMask(f, m_bounce);
}

// ---- direct state -------------------------------------------------------------------------------------

void doorFoldingScript::SetSaveData(bool _open) {
    const int32_t n = frameCount();
    if (n == 0) {
        engine::Log::Warning(Who() + " | has no frames: its state stays closed", this);
        return;
    }
    // Ends a running move or bounce first; otherwise the next Update would carry the door away
    // from the restored state.
    Rest(_open);
    const int32_t f = _open ? n - 1 : 0;
    ShowFrame(f);
    // Set directly, because FollowMask leaves the mask alone at rest unless m_spriteMaskOnOpen is
    // set.
    if (engine::SpriteMask* mask = m_spriteMask.get())
        mask->set_sprite(!_open || m_spriteMaskOnOpen ? MaskFrame(f) : nullptr);
    ApplyRoom(_open);
}

bool doorFoldingScript::PlaybackUse(int32_t _index, bool _animate) {
    if (_index != m_usableIndex) return false;
    // A replay entry carries no state: it flips whatever the door is now, so entries must be
    // played in order from the right starting state.
    const bool open = !isOpen();
    if (!_animate) {
        SetSaveData(open);
        return true;
    }
    // True means that the index belongs to this door, even when it has no frames to move.
    if (frameCount() == 0) return true;
    // A watched replay leaves the room as a jump would: only the frames and the mask are animated.
    if (open) m_audioOpenPlayed = false;
    else
        m_audioClosePlayed = false;
    m_moving = true;
    m_bounce = false;
    m_lerpTarget = open ? 1.0f : 0.0f;
    ApplyRoom(open);
    return true;
}

// ---- editor fields ------------------------------------------------------------------------------------

void doorFoldingScript::fields(engine::Fields& f) {
    // The outlines, node sets and start position are not listed, as Register works them out.
    motionFields(f);
    f("m_audioName", m_audioName);
    f("m_audioImpact", m_audioImpact);
    f("m_audioPosition", m_audioPosition);
    f("m_doorSpeed", m_doorSpeed);
    f("m_spriteMask", m_spriteMask);
    f("m_spriteMaskOnOpen", m_spriteMaskOnOpen);
    f("m_spriteMaskFrames", m_spriteMaskFrames);
    f("m_animFrames", m_animFrames);
    f("m_motionOpen", m_motionOpen);
    f("m_motionClose", m_motionClose);
    f("m_motionBounce", m_motionBounce);
    f("m_drawers", m_drawers);
    f("m_depthChangeOnOpening", m_depthChangeOnOpening);
    f("m_depthChange", m_depthChange);
    f("m_polygon", m_polygon);
    f("m_polygonOpen", m_polygonOpen);
    f("m_vibrationTrigger", m_vibrationTrigger);
    f("m_vibrationCollision", m_vibrationCollision);
}
