// A small particle emitter: bursts (Emit) and an optional steady rate; particles move with a
// start speed in a random direction within a cone, fall with gravity, and fade from the start
// colour to the end colour over their lifetime. Drawn as the sprite (or a square) at their size.
// The particles live in world space and are simulated in the component's per-frame call.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace engine {

class ParticleSystem final : public Renderer {
    ENGINE_COMPONENT(ParticleSystem)
public:
    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float age = 0;
        float lifetime = 1;
        float size = 0.04f;
    };

    // Starts count particles at the component's position now.
    void Emit(int count);
    void Play() { m_playing = true; }
    void Stop() { m_playing = false; }
    void Clear() { m_particles.clear(); }
    bool isPlaying() const { return m_playing; }
    int particleCount() const { return static_cast<int>(m_particles.size()); }
    const std::vector<Particle>& particles() const { return m_particles; }
    // Advances the simulation (the per-frame call does this with the frame time).
    void Simulate(float dt);
    void Seed(uint32_t seed) { m_rng = seed ? seed : 1; }

    std::shared_ptr<Sprite> sprite;  // null draws squares
    Color startColor = Color::white();
    Color endColor{1, 1, 1, 0};
    float startLifetime = 1.0f;   // seconds
    float startSpeed = 1.0f;      // world units per second
    float speedVariation = 0.5f;  // speeds in startSpeed x (1 - variation .. 1)
    float startSize = 0.04f;      // world units
    float endSize = 0.04f;
    float gravity = 2.0f;      // world units per second squared, downwards
    float coneAngle = 360.0f;  // degrees around +y the directions spread over
    float rate = 0.0f;         // particles per second while playing
    int maxParticles = 200;
    bool playOnAwake = false;
    int burstOnEnable = 0;  // particles emitted each time the component is enabled

    void fields(Fields& f) override;  // the public settings above by the same names
    void Update() override;
    void OnEnable() override;

    void Draw(DrawContext& ctx) const override;
    RectInt ScreenRect(const DrawContext& ctx) const override;
    void PrepareForThreads() const override {
        if (sprite && sprite->height() > 0) sprite->rowSpans(0);
    }

private:
    float random01();
    std::vector<Particle> m_particles;
    bool m_playing = false;
    float m_emitCarry = 0;
    uint32_t m_rng = 0x9e3779b9u;
};

}  // namespace engine
