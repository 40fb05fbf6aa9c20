// The toilet: its flush animation, refill time and the flush count of the toilet sticker.
#include "props/environmentInteractScript.h"

#include <algorithm>
#include <cmath>

#include "engine/core/bindings.h"
#include "engine/math/mathf.h"
#include "engine/render/sprite_renderer.h"
#include "stage/stageServices.h"

ENGINE_REGISTER_COMPONENT(environmentInteractScript)

engine::SpriteRenderer* environmentInteractScript::Renderer() const { return GetComponent<engine::SpriteRenderer>(); }

void environmentInteractScript::Start() {
    // Whichever call comes second, from Use or from the engine, finds the flag set and does
    // nothing.
    if (m_started) return;
    m_started = true;
    // The negated test also catches NaN, which fails every comparison. A speed of 0 would hold
    // m_lerp at 0 with m_animate set, and Use would then ignore all later clicks.
    if (!(m_animSpeed > 0) || !std::isfinite(m_animSpeed)) {
        engine::Log::Warning(gameObject().name + " | m_animSpeed " + std::to_string(m_animSpeed) +
                                 " is not above 0, using 1",
                             this);
        m_animSpeed = c_defaultSpeed;
    }
    if (m_animFrames.empty()) engine::Log::Warning(gameObject().name + " | the toilet has no flush frames", this);
    if (!m_audioPosition) m_audioPosition = &gameObject();
    engine::Transform& audio = m_audioPosition->transform();
    const engine::Vector3 p = audio.position();
    audio.set_position({p.x, p.y, 0});
}

void environmentInteractScript::Use() {
    if (m_animate) return;
    // A click in the first frame comes before Start: the anchor must be set up first.
    Start();
    if (stageServices* game = stageServices::Find())
        if (engine::Transform* wheel = game->audioWheel(); wheel && m_audioPosition)
            m_audioPosition->transform().SetParent(wheel, true);
    m_animate = true;
    m_lerp = 0;
    // The flush has already begun here, so this return skips just the counting. An empty
    // m_audioEventCooldown turns counting off altogether.
    if (m_audioEventCooldown.empty() || m_audioEventCooldownTimer != 0) return;
    m_audioEventCooldownTimer = m_audioEventCooldownTime;
    stageServices::SpecialEvent(statsTypes::specialEvents::toiletFlush);
    stageServices::ToiletFlush(m_toiletId);
}

void environmentInteractScript::ShowFrame(int32_t frame) {
    const int32_t n = static_cast<int32_t>(m_animFrames.size());
    if (n == 0) return;
    // The curve may leave the range 0 to 1, so its frame number is clamped to the list.
    frame = std::clamp(frame, 0, n - 1);
    if (frame == m_frame) return;
    m_frame = frame;
    if (engine::SpriteRenderer* r = Renderer()) r->set_sprite(m_animFrames[static_cast<size_t>(frame)]);
}

void environmentInteractScript::Update() {
    const float dt = engine::Time::deltaTime;
    if (m_animate) {
        // A flush lasts 1 / m_animSpeed seconds: at speed 2 it ends after half a second, back on
        // frame 0.
        m_lerp += dt * m_animSpeed;
        if (m_lerp >= 1) {
            m_animate = false;
            m_lerp = 0;
            ShowFrame(0);
        } else {
            // With five frames n1 is 4, so a curve value of 0.5 shows frame 2. The max keeps an
            // empty list from wrapping around at 0 - 1, since the size is unsigned.
            const float n1 = static_cast<float>(std::max<size_t>(m_animFrames.size(), 1) - 1);
            ShowFrame(engine::RoundToInt(m_animCurve.Evaluate(m_lerp) * n1));
        }
    }
    // Runs whether or not a flush is playing. MoveTowards stops exactly on 0, which the != 0 test
    // in Use relies on.
    m_audioEventCooldownTimer = engine::MoveTowards(m_audioEventCooldownTimer, 0, dt);
}

void environmentInteractScript::fields(engine::Fields& f) {
    f("m_animFrames", m_animFrames);
    f("m_animCurve", m_animCurve);
    f("m_animSpeed", m_animSpeed);
    f("m_audioPosition", m_audioPosition);
    f("m_audioId", m_audioId);
    f("m_audioEventAction", m_audioEventAction);
    f("m_audioEventCooldown", m_audioEventCooldown);
    f("m_audioEventCooldownTime", m_audioEventCooldownTime);
    f("m_toiletId", m_toiletId);
}

void environmentInteractScript::bindings(engine::Bindings& b) { b.method("Use", &environmentInteractScript::Use); }
