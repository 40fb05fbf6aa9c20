#include "engine/render/particle_system.h"

#include "engine/core/registry.h"
#include "engine/render/draw.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(ParticleSystem)

void ParticleSystem::Emit(int) {}
void ParticleSystem::Simulate(float) {}
float ParticleSystem::random01() { return 0; }
void ParticleSystem::fields(Fields& f) { rendererFields(f); }
void ParticleSystem::Update() {}
void ParticleSystem::OnEnable() {}
void ParticleSystem::Draw(DrawContext&) const {}
RectInt ParticleSystem::ScreenRect(const DrawContext&) const { return {}; }

}  // namespace engine
