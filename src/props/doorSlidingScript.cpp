// The sliding door: registration, the player's use with connected, linked and additional doors, the
// per-frame slide and bounce, and the direct state of restores and replays.
#include "props/doorSlidingScript.h"

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/render/sprite_mask.h"
#include "grid/zoneScript.h"
#include "props/drawerManagerScript.h"

ENGINE_REGISTER_COMPONENT(doorSlidingScript)

using engine::Vector2;
using engine::Vector3;

// The steps keep a two-to-one slope, so 10 steps along yAxis shift a door by (0.2, 0.1). A value
// outside the enum gives no shift.
engine::Vector2 doorSlidingScript::DirectionStep(zoneTypes::direction _direction) {
    switch (_direction) {
        case zoneTypes::direction::xAxis: return {-0.02f, 0.01f};
        case zoneTypes::direction::yAxis: return {0.02f, 0.01f};
        case zoneTypes::direction::xAxisNeg: return {0.02f, -0.01f};
        case zoneTypes::direction::yAxisNeg: return {-0.02f, -0.01f};
    }
    return {0, 0};
}

void doorSlidingScript::blockedDrawers::fields(engine::Fields& f) {
    f("m_drawers", m_drawers);
    f("m_bounceFraction", m_bounceFraction);
}

std::string doorSlidingScript::Who() const {
    const zoneScript* z = zone();
    return (z ? z->gameObject().name : std::string("(no zone)")) + " | " + gameObject().name;
}

// ---- registration -------------------------------------------------------------------------------------

void doorSlidingScript::Register(zoneScript* zone, int32_t usableIndex) {
    usableFixture::Register(zone, usableIndex);
    // Written as a negated comparison so that NaN fails too; infinity is caught by the second
    // test.
    if (!(m_doorSpeed > 0) || !std::isfinite(m_doorSpeed)) {
        // A speed of 0 or less divides by zero or never ends a move.
        engine::Log::Warning(Who() + " | m_doorSpeed " + std::to_string(m_doorSpeed) + " is not above 0, using 0.333",
                             this);
        m_doorSpeed = c_defaultDoorSpeed;
    }
    // Show offsets from this point, so the door must stand closed when it is registered.
    m_basePosition = transform().localPosition();
    if (!m_audioPosition) m_audioPosition = &gameObject();
    EnableBlocked(false);
    m_nodes = zone ? zone->GetAllGridsWithinPolygon(m_polygon.get(), false) : std::vector<int32_t>{};
    if (zone) zone->SetGridActive(m_nodes, false);
    if (engine::PolygonCollider2D* p = m_polygon.get()) p->gameObject().SetActive(false);
    if (engine::PolygonCollider2D* open = m_openCollision.get()) {
        // The closed outline is kept only when there is an open one to swap with; otherwise
        // SetOutline returns early, so it does not write an outline that was not taken.
        if (auto* own = GetComponent<engine::PolygonCollider2D>()) m_closeCollisionPoints = own->points();
        open->gameObject().SetActive(false);
    }
}

// ---- pieces -------------------------------------------------------------------------------------------

const doorSlidingScript::blockedDrawers* doorSlidingScript::DrawersOut() const {
    for (const blockedDrawers& b : m_blockedDrawers)
        if (const drawerManagerScript* d = b.m_drawers.get(); d && d->isOpen()) return &b;
    return nullptr;
}

void doorSlidingScript::EnableBlocked(bool _value) {
    for (const blockedDrawers& b : m_blockedDrawers)
        if (drawerManagerScript* d = b.m_drawers.get()) d->EnableDrawers(_value);
}

void doorSlidingScript::SetItemsActive() {
    zoneScript* z = zone();
    if (!z) return;
    z->SetItemsActive(m_nodes);
    for (const auto& other : m_additionalDoors)
        if (const doorSlidingScript* d = other.get()) z->SetItemsActive(d->m_nodes);
}

void doorSlidingScript::SwitchNodes(bool _active) {
    if (zoneScript* z = zone()) z->SetGridActive(m_nodes, _active);
    SetItemsActive();
}

void doorSlidingScript::SetMask(bool _on) {
    if (engine::SpriteMask* m = m_spriteMask.get()) m->set_enabled(_on);
}

bool doorSlidingScript::maskOn() const {
    const engine::SpriteMask* m = m_spriteMask.get();
    return m && m->enabled();
}

void doorSlidingScript::SetOutline(bool _open) {
    const engine::PolygonCollider2D* open = m_openCollision.get();
    auto* own = GetComponent<engine::PolygonCollider2D>();
    if (!open || !own) return;
    own->set_points(_open ? open->points() : m_closeCollisionPoints);
}

void doorSlidingScript::StartBounce(float _fraction) {
    m_bounce = true;
    m_bounceLerp = 0;
    m_bounceFraction = _fraction;
}

void doorSlidingScript::ApplyRoom(bool _open) {
    // The blocker follows this door even when a shared inside is left alone, so it is set before
    // the early return.
    if (engine::Collider2D* blocker = m_connectedBlocker.get()) blocker->set_enabled(!_open);
    // A door sharing the inside with an open one leaves that inside as the open one set it.
    const bool shared = std::any_of(m_additionalDoors.begin(), m_additionalDoors.end(),
                                    [](const engine::Ref<doorSlidingScript>& d) { return d && d->isOpen(); });
    if (shared) return;
    EnableBlocked(_open);
    SwitchNodes(_open);
    SetOutline(_open);
}

// ---- uses ---------------------------------------------------------------------------------------------

int32_t doorSlidingScript::Use(bool _link) {
    // 1.
    if (doorSlidingScript* other = m_connectedDoor.get()) {
        // An open connected door takes the whole use: it closes, or bounces and leaves the index
        // at -1, and this door stays put either way.
        int32_t index = -1;
        if (other->Check(index)) return index;
    }
    // 2.
    if (m_moving || m_bounce) return -1;
    // 3.
    if (const blockedDrawers* out = DrawersOut()) {
        StartBounce(out->m_bounceFraction);
        return -1;
    }
    // 4.
    m_moving = true;
    if (isOpen()) {
        m_lerpTarget = 0;
        if (!_link) m_audioClosePlayed = false;
        if (engine::Collider2D* blocker = m_connectedBlocker.get()) blocker->set_enabled(true);
        // With threshold 0 the mask covers the whole slide: on before closing starts, off once
        // opening has arrived in Motion. A positive threshold leaves it to Show.
        if (m_maskThreshold == 0) SetMask(true);
        SwitchNodes(false);
        EnableBlocked(false);
        SetOutline(false);
    } else {
        m_lerpTarget = 1;
        if (!_link) m_audioOpenPlayed = false;
        if (engine::Collider2D* blocker = m_connectedBlocker.get()) blocker->set_enabled(false);
        SwitchNodes(true);
        EnableBlocked(true);
        SetOutline(true);
    }
    // 5.
    if (!_link)
        if (doorSlidingScript* linked = m_linkedDoor.get(); linked && linked != this) (void)linked->Use(true);
    // 6.
    return m_usableIndex;
}

bool doorSlidingScript::Check(int32_t& _usableIndex) {
    _usableIndex = -1;
    if (!isOpen()) return false;
    // Still true, with the index at -1, so the asking door ends its use instead of moving.
    if (m_bounce) return true;
    if (const blockedDrawers* out = DrawersOut()) {
        StartBounce(out->m_bounceFraction);
        return true;
    }
    m_moving = true;
    m_lerpTarget = 0;
    m_audioClosePlayed = false;
    if (m_maskThreshold == 0) SetMask(true);
    SwitchNodes(false);
    EnableBlocked(false);
    _usableIndex = m_usableIndex;
    return true;
}

// ---- motion -------------------------------------------------------------------------------------------

void doorSlidingScript::Update() {
    const float dt = engine::Time::deltaTime;
    if (m_moving) Motion(dt);
    else if (m_bounce)
        Bounce(dt);
}

void doorSlidingScript::Show(int32_t _p) {
    const Vector2 step = DirectionStep(m_direction);
    const float p = static_cast<float>(_p);
    // Counted from the base rather than the last position, so rounding does not build up over many
    // slides.
    transform().set_localPosition({m_basePosition.x + step.x * p, m_basePosition.y + step.y * p, m_basePosition.z});
    m_doorPosition = _p;
    // With a threshold of 6 the mask is on at positions 0 to 5 and off from 6, in bounces as well
    // as moves.
    if (m_maskThreshold > 0 && m_spriteMask) SetMask(_p < m_maskThreshold);
}

void doorSlidingScript::Motion(float _dt) {
    // m_doorSpeed divides here, so a larger value is slower: a frame of 0.0333 seconds at 0.333
    // asks for a step of 0.1.
    StepMove(_dt / m_doorSpeed);
    const bool opening = m_lerpTarget > 0.5f;
    if (!m_moving && m_lerp >= 1.0f && m_maskThreshold == 0) SetMask(false);
    // Both curves are read at m_lerp, which falls from 1 to 0 while closing, so a reverse curve
    // also has its closed end at 0.
    const engine::AnimationCurve& curve = opening || !m_useReverseCurve ? m_motion : m_motionReverse;
    // Rounding keeps the sprite on whole steps: a curve value of 0.37 over a range of 10 shows
    // step 4.
    Show(engine::RoundToInt(curve.Evaluate(m_lerp) * static_cast<float>(m_doorRange)));
}

void doorSlidingScript::Bounce(float _dt) {
    // A shallower bounce runs faster in proportion: fraction 0.5 doubles the step of fraction 1.
    // The floor of 0.15 keeps a zero fraction from dividing by zero.
    if (StepBounce(_dt / (m_doorSpeed * std::max(m_bounceFraction, 0.15f)) * 0.3f)) {
        // Exact equality works because StartBounce was given the value of one of these entries.
        // Open stacks with the same fraction are hit together, those with another are not.
        for (const blockedDrawers& b : m_blockedDrawers)
            if (drawerManagerScript* d = b.m_drawers.get(); d && d->isOpen() && b.m_bounceFraction == m_bounceFraction)
                d->Impact();
        stageServices::Vibrate(m_vibrationCollision, 0.5f);
    } else if (!m_bounce && m_maskThreshold == 0) {
        SetMask(false);
    }
    // At the default curve's peak of 1, fraction 0.3 and range 10 give 3 steps. With
    // m_bouncePositive false they count back from the open end, so the door dips from 10 to 7 and
    // returns.
    int32_t p = engine::RoundToInt(m_bounceFraction * m_motionBounce.Evaluate(m_bounceLerp) *
                                   static_cast<float>(m_doorRange));
    if (!m_bouncePositive) p = m_doorRange - p;
    Show(p);
}

// ---- direct state -------------------------------------------------------------------------------------

void doorSlidingScript::SetSaveData(bool _open) {
    Rest(_open);
    Show(_open ? m_doorRange : 0);
    // Show may have set the mask from the position, so the mask of the end state is written after
    // it.
    SetMask(!_open);
    ApplyRoom(_open);
}

bool doorSlidingScript::PlaybackUse(int32_t _index, bool _animate) {
    if (_index != m_usableIndex) return false;
    if (_animate) {
        if (!isOpen()) m_audioOpenPlayed = false;
        else
            m_audioClosePlayed = false;
    }
    PlaybackUse(_animate);
    // The overload without an index toggles only its own door, so two doors linked to each other
    // do not pass the replay back and forth.
    if (doorSlidingScript* linked = m_linkedDoor.get(); linked && linked != this) linked->PlaybackUse(_animate);
    return true;
}

void doorSlidingScript::PlaybackUse(bool _animate) {
    const bool open = !isOpen();
    if (!_animate) {
        SetSaveData(open);
        return;
    }
    // A watched replay leaves the room as a jump would: only the slide and the mask are animated.
    m_moving = true;
    // Nothing is refused here as it is in Use: a replay cuts a running bounce short and turns a
    // running move around.
    m_bounce = false;
    m_lerpTarget = open ? 1.0f : 0.0f;
    if (!open && m_maskThreshold == 0) SetMask(true);
    ApplyRoom(open);
}

// ---- editor fields ------------------------------------------------------------------------------------

void doorSlidingScript::fields(engine::Fields& f) {
    // The base position, node list and closed outline are not listed because Register works them
    // out; the bounce fraction is taken from the blocking entry when a bounce starts.
    motionFields(f);
    f("m_audioName", m_audioName);
    f("m_audioImpact", m_audioImpact);
    f("m_audioPosition", m_audioPosition);
    f("m_direction", m_direction);
    f("m_doorRange", m_doorRange);
    f("m_motion", m_motion);
    f("m_useReverseCurve", m_useReverseCurve);
    f("m_motionReverse", m_motionReverse);
    f("m_motionBounce", m_motionBounce);
    f("m_doorSpeed", m_doorSpeed);
    f("m_bouncePositive", m_bouncePositive);
    f("m_connectedDoor", m_connectedDoor);
    f("m_linkedDoor", m_linkedDoor);
    f("m_additionalDoors", m_additionalDoors);
    f("m_connectedBlocker", m_connectedBlocker);
    f("m_vibrationCollision", m_vibrationCollision);
    f("m_blockedDrawers", m_blockedDrawers);
    f("m_drawers", m_drawers);
    f("m_spriteMask", m_spriteMask);
    f("m_maskThreshold", m_maskThreshold);
    f("m_polygon", m_polygon);
    f("m_openCollision", m_openCollision);
}
