// One drawer: registration (inside nodes, sound holder), uses with the stack's floor checks, the
// per-frame travel, bounce and jolt, and the direct state of restores and replays.
#include "props/drawerScript.h"

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "grid/extraNodesScript.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "props/drawerManagerScript.h"

ENGINE_REGISTER_COMPONENT(drawerScript)

using engine::Vector3;

zoneScript* drawerScript::Zone() const {
    const drawerManagerScript* m = m_manager.get();
    return m ? m->zone() : nullptr;
}

engine::Collider2D* drawerScript::ownCollider() const { return GetComponent<engine::Collider2D>(); }

void drawerScript::SetBlocker(bool _enabled) {
    if (engine::Collider2D* b = m_blocker.get()) b->set_enabled(_enabled);
}

// Each speed is tested by itself: x drives the way out, y the way in. The finite test also catches
// NaN and infinity.
void drawerScript::CheckSpeeds() {
    for (float* speed : {&m_motionSpeed.x, &m_motionSpeed.y}) {
        if (*speed > 0 && std::isfinite(*speed)) continue;
        // A speed of 0 or less never ends a move, so every later use would be refused.
        engine::Log::Warning(gameObject().name + " | m_motionSpeed " + std::to_string(*speed) +
                                 " is not above 0, using " + std::to_string(static_cast<int>(c_defaultSpeed)),
                             this);
        *speed = c_defaultSpeed;
    }
}

// ---- registration ------------------------------------------------------------------------------

engine::Object* drawerScript::Register(drawerManagerScript* manager, zoneTypes::direction direction,
                                       int32_t usableIndex) {
    m_usableIndex = usableIndex;
    // Zone() goes through m_manager, so this must be set before the inside nodes are added below.
    m_manager = manager;
    CheckSpeeds();
    // The place at registration counts as shut. Later positions are worked out from it, so the
    // drawer must stand shut here.
    m_basePosition = transform().localPosition();
    m_movement = {direction == zoneTypes::direction::xAxis ? -0.02f : 0.02f, -0.01f};
    m_drawPosition = m_appliedPosition = 0;

    // The inside lies at the fully-out place; items there are shifted back by GetOffset while shut.
    const float range = static_cast<float>(m_drawRange);
    // With 36 steps along xAxis this is (-0.72, -0.36).
    const Vector3 out{m_movement.x * range, m_movement.y * range, 0};
    // An m_height of 2 gives 30, or 130 with m_boost.
    const int32_t height = (m_boost ? 100 : 0) + 15 * m_height;
    zoneScript* zone = Zone();
    for (auto& block : m_nodes) {
        if (extraNodesScript* b = block.get()) b->AddNodes(zone, out, &transform(), height);
        else
            engine::Log::Warning(gameObject().name + " has a missing inside block", this);
    }
    ActivateNodes(false);
    SetBlocker(false);

    // At depth 0 whatever the drawer's depth, as every sound holder of a room.
    engine::Object* audio = gameObject().world()->CreateObject("audio", &transform());
    audio->transform().set_localPosition({0, 0, -transform().position().z});
    m_audioPosition = audio;
    return audio;
}

// ---- inside ------------------------------------------------------------------------------------

void drawerScript::ActivateNodes(bool _active) {
    zoneScript* zone = Zone();
    for (auto& block : m_nodes)
        if (extraNodesScript* b = block.get()) b->ActivateNodes(zone, _active);
    for (const auto& r : m_items) {
        if (itemScript* item = r.get()) item->ActivateStack(_active);
        else
            engine::Log::Warning(gameObject().name + " has a null Item!", this);
    }
}

void drawerScript::AddItem(itemScript* _item) {
    if (!_item) return;
    if (std::none_of(m_items.begin(), m_items.end(), [&](const auto& r) { return r.get() == _item; }))
        m_items.emplace_back(_item);
    // isActive() needs m_lerp at exactly 1, so an item added while the drawer is shut or still
    // travelling is hidden at once.
    if (!isActive()) _item->ActivateStack(false);
}

void drawerScript::RemoveItem(itemScript* _item) {
    // References whose item is gone are dropped in the same pass.
    std::erase_if(m_items, [&](const engine::Ref<itemScript>& r) { return r.get() == _item || !r; });
}

// Zero when fully out. Shut, with 36 steps along xAxis, it is (0.72, 0.36, 0), the reverse of the
// travel.
Vector3 drawerScript::GetOffset() const {
    const Vector3 p = transform().localPosition();
    const float range = static_cast<float>(m_drawRange);
    return {p.x - (m_basePosition.x + m_movement.x * range), p.y - (m_basePosition.y + m_movement.y * range),
            p.z - m_basePosition.z};
}

// ---- uses --------------------------------------------------------------------------------------

int32_t drawerScript::Use(std::vector<int32_t>& _useList) {
    // A running jolt does not refuse the use; it is cut off on the next line.
    if (m_moving || m_bounce) return -1;
    m_impact = false;
    drawerManagerScript* manager = m_manager.get();
    if (isOpen()) {
        m_moving = true;
        // The target must change before ClearSpace(): the stack finds its lowest open drawer
        // through drawHeight(), which reads the target. Otherwise this drawer would still hold the
        // clearance down.
        m_lerpTarget = 0;
        if (manager) manager->ClearSpace();
        ActivateNodes(false);
        m_audioClosePlayed = false;
    } else {
        // A deep inside block sits lower in the drawer: the floor check is that much shorter.
        const extraNodesScript* first = m_nodes.empty() ? nullptr : m_nodes[0].get();
        // With an m_height of 3 and an m_size of 2 the floor is checked at height 2.
        const int32_t r = first && first->m_size >= 2 ? first->m_size - 1 : 0;
        // On success TrySpace() has already set the clearance and counted this drawer, so the move
        // must follow.
        const zoneScript::CheckResult space = manager ? manager->TrySpace(m_height - r, _useList)
                                                      : zoneScript::CheckResult{};
        if (space.result) {
            m_bounceLerp = 0;
            m_bounce = true;
            // A larger value gives a shorter bounce: 0 gives about 0.77 of the range, 1 about
            // 0.54, and 3 or more about 0.08. Of 36 steps that is 28, 19 and 3.
            m_bounceDistance = engine::Clamp01((3.35f - static_cast<float>(std::min(space.value, 3))) / 4.35f);
            m_bounceHit = space.item;
        } else {
            m_moving = true;
            m_lerpTarget = 1;
            SetBlocker(true);
        }
        m_audioOpenPlayed = false;
    }
    if (manager) stageServices::Vibrate(manager->m_vibrationTrigger, 0.5f);
    // Only a bounce gets here without a move. The list may still hold a hinged door that
    // TrySpace() shut.
    if (!m_moving) return -1;
    _useList.push_back(m_usableIndex);
    return m_usableIndex;
}

// Goes by the target: a drawer on its way in is left alone, and one still on its way out is
// refused by Use().
void drawerScript::TryClose(std::vector<int32_t>& _useList) {
    if (isOpen()) Use(_useList);
}

// A jolt that arrives during the move out waits: ManualUpdate() runs Motion() first, and the
// jolt's clock starts only once the drawer has arrived.
void drawerScript::Impact(float _offset) {
    if (!isOpen()) return;
    m_impact = true;
    m_impactTime = _offset;
}

// ---- motion ------------------------------------------------------------------------------------

bool drawerScript::ManualUpdate() {
    const float dt = engine::Time::deltaTime;
    if (m_moving) Motion(dt);
    else if (m_bounce)
        Bounce(dt);
    else if (m_impact) {
        m_impactTime += 6 * dt;
        // The curve adds to the full travel, so a jolt must not outlive the open state; Use(),
        // SetSaveData() and PlaybackUse() clear it. At time 0.5 the default curve gives -2, which
        // is 34 of 36 steps.
        m_drawPosition = engine::RoundToInt(m_impactCurve.Evaluate(m_impactTime) + static_cast<float>(m_drawRange));
        if (m_impactTime >= 1) m_impact = false;
    }
    ApplyPosition();
    return m_lerp > 0 || m_bounce;
}

// m_lerp moves evenly and the curve shapes the travel. At speed 3 a full move takes a third of a
// second.
void drawerScript::Motion(float _dt) {
    const bool out = m_lerpTarget > 0.5f;
    m_lerp = engine::MoveTowards(m_lerp, m_lerpTarget, _dt * (out ? m_motionSpeed.x : m_motionSpeed.y));
    // The sound marks are points of m_lerp, so the defaults 1 and 0 fall on the end of the move.
    if (out && m_lerp >= m_audioOpen) m_audioOpenPlayed = true;
    if (!out && m_lerp <= m_audioClose) m_audioClosePlayed = true;
    // m_lerp falls from 1 to 0 on the way in, so the reverse curve is read backwards and must give
    // 0 at 0 for the drawer to end shut.
    const engine::AnimationCurve& curve = out || !m_useReverseCurve ? m_motion : m_motionReverse;
    m_drawPosition = engine::RoundToInt(curve.Evaluate(m_lerp) * static_cast<float>(m_drawRange));
    // MoveTowards() lands exactly on the target, so a plain comparison ends the move. isActive()
    // relies on the same exact 1.
    if (m_lerp != m_lerpTarget) return;
    m_moving = false;
    // The blocker goes on when Use() starts the drawer out and stays on until it is fully in.
    if (m_lerp == 0) SetBlocker(false);
    // An arrival can change which drawer is the first in a run of open ones, so the whole stack is
    // judged again. After Use() pulls a drawer out, this is the step that can show its inside.
    if (drawerManagerScript* manager = m_manager.get()) manager->EvaulateOpenDrawers();
}

void drawerScript::Bounce(float _dt) {
    const float before = m_bounceLerp;
    // The bounce lasts m_bounceDistance in seconds, but at least 0.125: a distance of 0.77 takes
    // 0.77 s, one of 0.08 takes 0.125 s.
    m_bounceLerp = engine::MoveTowards(m_bounceLerp, 1.0f, _dt / std::max(m_bounceDistance, 0.125f));
    // Comparing before and after makes the hit fire once per bounce, whatever the frame length. A
    // frame that jumps past the end takes this branch, and m_bounce is cleared on the next one.
    if (before < 0.2f && m_bounceLerp >= 0.2f) {
        // The drawer's front reaches the obstacle.
        if (itemScript* hit = m_bounceHit.get())
            if (drawerManagerScript* manager = m_manager.get()) manager->AudioHit(hit);
    } else if (m_bounceLerp >= 1.0f) {
        m_bounce = false;
    }
    m_drawPosition = engine::RoundToInt(m_motionBounce.Evaluate(m_bounceLerp) *
                                        (m_bounceDistance * static_cast<float>(m_drawRange)));
}

void drawerScript::ApplyPosition() {
    if (m_drawPosition == m_appliedPosition) return;
    m_appliedPosition = m_drawPosition;
    const float steps = static_cast<float>(m_drawPosition);
    // Counting from the base, not from the last position, keeps rounding errors from piling up.
    transform().set_localPosition(
        {m_basePosition.x + m_movement.x * steps, m_basePosition.y + m_movement.y * steps, m_basePosition.z});
}

// ---- direct state ------------------------------------------------------------------------------

void drawerScript::SetSaveData(bool _open) {
    m_moving = false;
    m_bounce = false;
    m_impact = false;
    m_lerp = m_lerpTarget = _open ? 1.0f : 0.0f;
    m_drawPosition = engine::RoundToInt(m_motion.Evaluate(m_lerp) * static_cast<float>(m_drawRange));
    ApplyPosition();
    // This looks at one drawer only. EvaulateOpenDrawers() must follow to hide it again when the
    // drawer before it in the stack is open, as PlaybackUse() does.
    ActivateNodes(_open);
    SetBlocker(_open);
}

bool drawerScript::PlaybackUse(int32_t _index, bool _animate) {
    if (_index != m_usableIndex) return false;
    const bool wasOpen = isOpen();
    if (!_animate) {
        SetSaveData(!wasOpen);
        if (drawerManagerScript* manager = m_manager.get()) manager->EvaulateOpenDrawers();
        return true;
    }
    // A watched replay moves the drawer only: the floor and the count stay as the events left them.
    m_moving = true;
    // ManualUpdate() would resume a leftover bounce or jolt once the move is over, so both end
    // here.
    m_bounce = false;
    m_impact = false;
    // m_lerp is kept, so a drawer caught in mid-travel turns round from where it is.
    if (wasOpen) {
        m_lerpTarget = 0;
        m_audioClosePlayed = false;
        // Shut, the inside would show its items through the front.
        ActivateNodes(false);
    } else {
        m_audioOpenPlayed = false;
        m_lerpTarget = 1;
    }
    return true;
}

// ---- editor fields -----------------------------------------------------------------------------

void drawerScript::fields(engine::Fields& f) {
    f("m_audioOpen", m_audioOpen);
    f("m_audioClose", m_audioClose);
    f("m_audioName", m_audioName);
    f("m_height", m_height);
    f("m_boost", m_boost);
    f("m_inFront", m_inFront);
    f("m_drawRange", m_drawRange);
    f("m_motion", m_motion);
    f("m_useReverseCurve", m_useReverseCurve);
    f("m_motionReverse", m_motionReverse);
    f("m_motionBounce", m_motionBounce);
    f("m_motionSpeed", m_motionSpeed);
    f("m_impactCurve", m_impactCurve);
    f("m_nodes", m_nodes);
    f("m_blocker", m_blocker);
}
