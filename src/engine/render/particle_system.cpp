/*
 * Emits, moves and draws particles held in one world-space vector. Each Update passes the frame
 * time to Simulate, which turns the rate into whole particles, then ages and moves them all and
 * erases the expired ones; Draw and ScreenRect only read what that left. Emit takes its randomness
 * from the component's own generator, so the same seed, settings and calls repeat the same
 * directions and speeds.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/registry.h"
#include "engine/core/time.h"
#include "engine/render/draw.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(ParticleSystem)

float ParticleSystem::random01() {
    // xorshift32: the effect's own stream, so emitting never disturbs the game's shared generator.
    m_rng ^= m_rng << 13;
    m_rng ^= m_rng >> 17;
    m_rng ^= m_rng << 5;
    // The top 24 bits fit a float exactly, so the result stays below 1; all 32 bits could round up
    // to 1. A zero state would stay zero, hence Seed turns 0 into 1.
    return float(m_rng >> 8) / float(1u << 24);
}

void ParticleSystem::Emit(int count) {
    Vector3 origin = transform().position();
    // At maxParticles the rest of the request is dropped, not queued.
    for (int i = 0; i < count && int(m_particles.size()) < maxParticles; ++i) {
        float angle = (random01() - 0.5f) * coneAngle * kDeg2Rad;
        float speed = startSpeed * (1.0f - speedVariation * random01());
        Particle p;
        p.position = origin;
        // The angle is measured from +y: 0 gives (0, speed), 90 degrees gives (-speed, 0).
        p.velocity = {-std::sin(angle) * speed, std::cos(angle) * speed, 0};
        // The floor keeps the divisions by lifetime in Simulate and Draw defined when
        // startLifetime is 0.
        p.lifetime = std::max(1e-3f, startLifetime);
        p.size = startSize;
        m_particles.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    if (m_playing && rate > 0) {
        // The carry keeps fractions between frames: rate 10 and dt 0.25 add 2.5, so 2 are emitted
        // now and 3 next time.
        m_emitCarry += rate * dt;
        int n = static_cast<int>(m_emitCarry);
        m_emitCarry -= float(n);
        Emit(n);
    }
    // Particles emitted just above take this full step too.
    for (Particle& p : m_particles) {
        p.age += dt;
        // Velocity changes before position: from rest, gravity 2 and dt 0.5 give -1, then a move
        // of -0.5.
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
        float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        p.size = startSize + (endSize - startSize) * t;
    }
    m_particles.erase(std::remove_if(m_particles.begin(), m_particles.end(),
                                     [](const Particle& p) { return p.age >= p.lifetime; }),
                      m_particles.end());
}

void ParticleSystem::Update() { Simulate(Time::deltaTime); }

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
    // The burst does not depend on m_playing, so it also works with playOnAwake off.
    if (burstOnEnable > 0) Emit(burstOnEnable);
}

void ParticleSystem::fields(Fields& f) {
    RegisterSpriteLoader();
    AssetField(f, "sprite", sprite);
    f("startColor", startColor);
    f("endColor", endColor);
    f("startLifetime", startLifetime);
    f("startSpeed", startSpeed);
    f("speedVariation", speedVariation);
    f("startSize", startSize);
    f("endSize", endSize);
    f("gravity", gravity);
    f("coneAngle", coneAngle);
    f("rate", rate);
    f("maxParticles", maxParticles);
    f("playOnAwake", playOnAwake);
    f("burstOnEnable", burstOnEnable);
    rendererFields(f);
}

RectInt ParticleSystem::ScreenRect(const DrawContext& ctx) const {
    if (m_particles.empty() || !ctx.target) return {};
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Particle& p : m_particles) {
        Vector3 s = ctx.worldToPixel.MultiplyPoint3x4(p.position);
        // The sprite's larger side counts in full, not half, because its pivot may sit at an edge;
        // the extra pixel covers rounding in Draw.
        float half = p.size * ctx.pixelsPerUnit * 0.5f +
                     (sprite ? float(std::max(sprite->width(), sprite->height())) : 0.0f) + 1;
        x0 = std::min(x0, s.x - half), x1 = std::max(x1, s.x + half), y0 = std::min(y0, s.y - half),
        y1 = std::max(y1, s.y + half);
    }
    int ix0 = std::max(0, int(std::floor(x0))), iy0 = std::max(0, int(std::floor(y0)));
    int ix1 = std::min(ctx.target->width(), int(std::ceil(x1))),
        iy1 = std::min(ctx.target->height(), int(std::ceil(y1)));
    if (ix1 <= ix0 || iy1 <= iy0) return {};
    return {ix0, iy0, ix1 - ix0, iy1 - iy0};
}

void ParticleSystem::Draw(DrawContext& ctx) const {
    static const int kColor = Shader::PropertyToID("_Color");
    Color tint = ctx.GetColor(kColor, Color::white());
    for (const Particle& p : m_particles) {
        float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        Color c = Color::LerpUnclamped(startColor, endColor, t) * tint;
        Vector3 s = ctx.worldToPixel.MultiplyPoint3x4(p.position);
        if (sprite) {
            // The sprite at its own pixel size, centred on the particle, snapped to whole pixels.
            Affine2 map;
            Vector2 pv = sprite->pivot();
            map.tx = std::round(s.x) - pv.x;
            // The pivot's y counts up from the sprite's bottom, while pixel rows count down, hence
            // height minus pv.y.
            map.ty = std::round(s.y) - (float(sprite->height()) - pv.y);
            SpriteDrawOptions o;
            o.tint = c;
            DrawSprite(ctx, *sprite, map, o);
        } else {
            // At least one pixel, so tiny particles stay visible. Size 5 at x 10 covers pixels 8
            // to 12.
            int size = std::max(1, static_cast<int>(std::lround(p.size * ctx.pixelsPerUnit)));
            FillRect(ctx, {int(std::lround(s.x)) - size / 2, int(std::lround(s.y)) - size / 2, size, size}, c);
        }
    }
}

}  // namespace engine
