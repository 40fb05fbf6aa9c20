// The lamp plug-in: switching with the item's validity, the glow, and the lava lamp's phases.
#include "props/lampScript.h"

#include <cmath>

#include "engine/math/mathf.h"
#include "engine/render/sprite_renderer.h"
#include "props/glowSprite.h"
#include "grid/zoneScript.h"
#include "stage/stageServices.h"

ENGINE_REGISTER_COMPONENT(lampScript)

using state = lampScript::lavaAnimState;

void lampScript::lavaFrames::fields(engine::Fields& f) {
    f("m_renderer", m_renderer);
    f("m_frames", m_frames);
    f("m_framesLit", m_framesLit);
}

void lampScript::Init() {
    // SetLamp and PlacedInteract both call this, so the item is looked up by whichever runs first.
    if (m_init) return;
    m_init = true;
    m_item = item();
    if (lava()) m_gameScript = stageServices::Find();
}

void lampScript::KeepAlive() {
    if (!lava() || m_zone) return;
    stageServices* game = stageServices::Find();
    zoneScript* zone = game ? game->currentZone() : nullptr;
    if (!zone) return;
    zone->KeepAliveAdd(&transform());
    // The zone is remembered so that the later removal goes to the list the lamp joined, even if
    // another zone is current by then. A set m_zone also stops a second entry.
    m_zone = zone;
}

// ---- plug-in overrides -------------------------------------------------------------------------

void lampScript::SetAttachmentValues(const std::vector<int32_t>& _values) {
    // Handles just a saved "on": an empty list or a value of 0 leaves the lamp as it stands.
    if (_values.empty() || _values[0] <= 0) return;
    m_active = true;
    // At an invalid place the lamp stays dark but remembers that it is on; ChangeValidity lights
    // it later.
    if (!m_valid) return;
    SetLamp(2);
    KeepAlive();
}

void lampScript::ChangeValidity(bool _valid) {
    m_valid = _valid;
    if (!m_active) return;
    // m_instant still holds the mode of the last PlacedInteract, so the change is immediate or
    // faded to match that tap.
    SetLamp(_valid ? (m_instant ? 2 : 1) : (m_instant ? -1 : 0));
}

void lampScript::ChangePlaced(bool _value) {
    if (!lava()) return;
    if (_value) {
        // A speed above 0 means that the lava is still cooling, so even a lamp switched off has to
        // keep running.
        if ((m_valid && m_active) || m_lavaAnimSpeed > 0) KeepAlive();
        return;
    }
    if (zoneScript* zone = m_zone.get()) zone->KeepAliveRemove(&transform());
    m_zone = nullptr;
}

void lampScript::ChangeState(itemScript::itemState _state) {
    if (engine::SpriteRenderer* glow = m_glow.get())
        glow->transform().set_localEulerAngles({0, 0, _state == itemScript::itemState::normal ? m_rotate : -m_rotate});
    // Just stored here; the next SetLamp picks the lit picture by it.
    m_flipped = _state == itemScript::itemState::flipped || _state == itemScript::itemState::reverseFlipped;
}

bool lampScript::PlacedInteract(bool _instant) {
    Init();
    m_instant = _instant;
    m_active = !m_active;
    if (m_valid) {
        SetLamp(m_active ? (_instant ? 2 : 1) : (_instant ? -1 : 0));
        // Also called on switching off, because the lava has to cool down. LavaStep takes the lamp
        // off the list once its speed reaches 0.
        KeepAlive();
    }
    // An invalid lamp only remembers the tap; placing it validly lights it.
    return true;
}

void lampScript::DestroyItem() {
    // It may stand outside the item while a hidden room keeps it alive.
    if (zoneScript* zone = m_zone.get()) zone->KeepAliveRemove(&transform());
    engine::Destroy(&gameObject());
}

// ---- switching and drawing -----------------------------------------------------------------------

void lampScript::SetLamp(int32_t _value) {
    Init();
    itemScript* it = m_item.get();
    if (_value <= 0) {
        if (it) it->SetArt();
        if (lava() && m_lavaActive) SetLavaFrame();
        // Code 0 leaves the level for Update to fade, while -1 drops it to 0 at once.
        if (_value == -1) m_lerp = 0;
    } else {
        // Without a flipped lit picture, a flipped lamp uses the normal one.
        if (it) it->SetArt(m_flipped && m_litFlipped ? m_litFlipped : m_lit);
        if (lava() && m_lavaActive) SetLavaFrame();
        if (_value == 2) {
            m_lerp = 1;
            if (lava()) {
                // Skips the warm-up: the lava is put straight into its full loop at top speed.
                m_lavaAnimState = state::looping;
                m_lavaAnimSpeed = c_lavaTopSpeed;
            }
        } else if (lava()) {
            SetLavaArt();
        }
    }
    SetColor();
}

void lampScript::SetColor() { ApplyGlow(m_glow.get(), m_glowColor, m_glowSize, m_lerp); }

void lampScript::SetLavaFrame() {
    const state p = m_lavaAnimState;
    const bool on = lit();
    const size_t frame = static_cast<size_t>(m_lavaAnimFrame % c_lavaFrames);
    auto show = [&](lavaFrames& layer, bool shown) {
        engine::SpriteRenderer* r = layer.m_renderer.get();
        if (!r) return;
        r->set_enabled(shown);
        const auto& frames = on ? layer.m_framesLit : layer.m_frames;
        // A frame missing from the list leaves the layer's previous sprite in place.
        if (shown && frame < frames.size()) r->set_sprite(frames[frame]);
    };
    // The base shows in all states but off. The other layers join and leave as the lava rises and
    // falls, and looping shows all four.
    show(m_lavaBase, p != state::off);
    show(m_lavaTop, p == state::risingB || p == state::looping || p == state::fallingA || p == state::fallingB);
    show(m_lavaRising, p == state::risingA || p == state::risingB || p == state::looping);
    show(m_lavaFalling, p == state::looping || p == state::fallingA || p == state::fallingB);
}

void lampScript::SetLavaArt() {
    const itemScript* it = m_item.get();
    if (!it) return;
    const int32_t order = it->sortingLayer();
    const engine::Color color = it->GetSpriteColor();
    for (lavaFrames* layer : {&m_lavaBase, &m_lavaTop, &m_lavaRising, &m_lavaFalling})
        if (engine::SpriteRenderer* r = layer->m_renderer.get()) {
            r->set_sortingOrder(order);
            r->set_color(color);
        }
}

// ---- once each frame ---------------------------------------------------------------------------

void lampScript::Update() {
    const float dt = engine::Time::deltaTime;
    if (lit()) {
        if (m_lerp < 1) {
            m_lerp = engine::MoveTowards(m_lerp, 1, dt * m_glowOnRate);
            SetColor();
        }
    } else if (m_lerp > 0) {
        m_lerp = engine::MoveTowards(m_lerp, 0, dt * m_glowOffRate);
        SetColor();
    }
    if (lava()) LavaStep(dt);
}

void lampScript::LavaStep(float _dt) {
    const bool on = lit();
    // Moves a small share of the remaining gap each frame, so it slows as it nears the top. From 0
    // it takes roughly 68 seconds to pass 2, the speed at which warming may turn into rising.
    if (on) m_lavaAnimSpeed = engine::Lerp(m_lavaAnimSpeed, c_lavaTopSpeed, _dt * 0.0125f);
    else if (m_lavaAnimState == state::off) {
        if (m_lavaAnimSpeed > 0) {
            // The last stretch is linear, because the Lerp below settles near 0.25 and would not
            // get to 0. From 0.5 it takes 5 seconds, and then the lamp leaves the keep-alive list.
            m_lavaAnimSpeed = engine::MoveTowards(m_lavaAnimSpeed, 0, _dt * 0.1f);
            if (m_lavaAnimSpeed == 0)
                if (zoneScript* zone = m_zone.get()) {
                    zone->KeepAliveRemove(&transform());
                    m_zone = nullptr;
                }
        }
        return;
    } else {
        // Cooling is much quicker than warming: from 3.5 the speed falls below 2 after about 6
        // seconds and below 0.5 after about 26.
        m_lavaAnimSpeed = engine::Lerp(m_lavaAnimSpeed, 0.25f, _dt * 0.1f);
    }

    // Twice the speed is the frame rate: 3.5 gives seven frames a second, 0.25 one frame in two
    // seconds.
    m_lavaAnimTime += _dt * m_lavaAnimSpeed * 2;
    if (m_lavaAnimTime < 1) return;
    // The remainder is kept, so the pace doesn't depend on the frame time as long as a step adds
    // less than one frame.
    m_lavaAnimTime -= 1;
    m_lavaAnimFrame = (m_lavaAnimFrame + 1) % c_lavaFrames;
    const int32_t f = m_lavaAnimFrame;
    const float speed = m_lavaAnimSpeed;
    // States change at set frame numbers, so a speed that is already reached still waits for its
    // frame to come round. The counter runs on through each change; only leaving off resets it.
    switch (m_lavaAnimState) {
        case state::off:
            m_lavaAnimFrame = 0;
            m_lavaAnimState = state::warming;
            break;
        case state::warming:
            // Warming repeats until the lamp is hot enough to rise or, unlit, cool enough to stop.
            if (on && speed > 2 && f == 6) m_lavaAnimState = state::risingA;
            else if (!on && speed < 0.5f && f == 10)
                m_lavaAnimState = state::off;
            break;
        case state::risingA:
            if (f == 2) m_lavaAnimState = state::risingB;
            break;
        case state::risingB:
            // Rising doesn't look at the switch. A lamp turned off just after leaving warming at
            // frame 6 still plays 14 frames, to frame 2 and then to frame 8, before it loops and
            // can fall.
            if (f == 8) m_lavaAnimState = state::looping;
            break;
        case state::looping:
            if (!on && speed < 2 && f == 4) m_lavaAnimState = state::fallingA;
            break;
        case state::fallingA:
            if (f == 4) m_lavaAnimState = state::fallingB;
            break;
        case state::fallingB:
            // Falling leads back to warming, where the lava either goes off at frame 10 or, if lit
            // again and fast enough, rises once more.
            if (f == 8) m_lavaAnimState = state::warming;
            break;
    }
    // Updated after the switch, and the draw below also runs on the step into off, which is what
    // hides the layers.
    m_lavaActive = m_lavaAnimState != state::off;
    SetLavaFrame();
    // Unlit lava takes on the item's current order and colour again with each new frame.
    if (!on) SetLavaArt();
}

void lampScript::fields(engine::Fields& f) {
    f("m_type", m_type);
    f("m_lit", m_lit);
    f("m_litFlipped", m_litFlipped);
    f("m_glow", m_glow);
    f("m_glowSize", m_glowSize);
    f("m_glowColor", m_glowColor);
    f("m_glowOnRate", m_glowOnRate);
    f("m_glowOffRate", m_glowOffRate);
    f("m_rotate", m_rotate);
    f("m_lavaBase", m_lavaBase);
    f("m_lavaTop", m_lavaTop);
    f("m_lavaRising", m_lavaRising);
    f("m_lavaFalling", m_lavaFalling);
    f("m_audioOn", m_audioOn);
    f("m_audioOff", m_audioOff);
}
