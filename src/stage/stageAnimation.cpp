/*
 * Adjusts what stage scenes show through components that act at fixed moments. The camera shear
 * goes on at enable and comes off at disable, transforms are rounded in the late update, after
 * which their positions lie on a fixed grid, and an animator trigger fires once at start. An
 * animation event is relayed through a bound method.
 */
#include "stage/stageAnimation.h"

#include <cmath>

#include "engine/core/bindings.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"

ENGINE_REGISTER_COMPONENT(projectionScript)
ENGINE_REGISTER_COMPONENT(animPositionRoundScript)
ENGINE_REGISTER_COMPONENT(animTriggerScript)
ENGINE_REGISTER_COMPONENT(animEventPassthrough)

void projectionScript::fields(engine::Fields& f) {
    f("ho", ho);
    f("vo", vo);
}

void projectionScript::OnEnable() { Apply(); }

// Resets first so the other entries come from the camera's own projection, not a matrix set
// earlier. The two factors overwrite their entries, so 25 gives 0.25 however often this runs. A
// later change to ho or vo needs another call.
void projectionScript::Apply() {
    auto* cam = GetComponent<engine::Camera>();
    if (!cam) return;
    cam->ResetProjectionMatrix();
    engine::Matrix4x4 m = cam->projectionMatrix();
    m.at(0, 2) = ho * 0.01f;
    m.at(1, 2) = vo * 0.01f;
    cam->set_projectionMatrix(m);
}

void projectionScript::OnDisable() {
    if (auto* cam = GetComponent<engine::Camera>()) cam->ResetProjectionMatrix();
}

void animPositionRoundScript::fields(engine::Fields& f) {
    f("m_items", m_items);
    f("m_itemsHorizontalA", m_itemsHorizontalA);
    f("m_itemsHorizontalB", m_itemsHorizontalB);
}

namespace {
// Nearest multiple of step, halves to even.
float RoundTo(float v, float step) { return std::nearbyint(v / step) * step; }

// Derives y from the rounded x and drops the incoming y, which keeps the item on its sloped line:
// x 0.037 becomes 0.04, and slope 0.5 gives y 0.02.
void RoundHorizontal(const std::vector<engine::Ref<engine::Transform>>& list, float slope) {
    for (const auto& t : list) {
        if (!t) continue;
        engine::Vector3 p = t->localPosition();
        p.x = RoundTo(p.x, 0.02f);
        p.y = p.x * slope;
        t->set_localPosition(p);
    }
}
}  // namespace

void animPositionRoundScript::LateUpdate() {
    for (const auto& t : m_items) {
        if (!t) continue;
        engine::Vector3 p = t->localPosition();
        p.x = RoundTo(p.x, 0.01f);
        p.y = RoundTo(p.y, 0.01f);
        t->set_localPosition(p);
    }
    RoundHorizontal(m_itemsHorizontalA, 0.5f);
    RoundHorizontal(m_itemsHorizontalB, -0.5f);
}

void animTriggerScript::fields(engine::Fields& f) { f("m_trigger", m_trigger); }

void animTriggerScript::Start() {
    if (m_trigger.empty()) return;
    if (auto* animator = GetComponent<engine::Animator>()) animator->SetTrigger(m_trigger);
}

void animEventPassthrough::fields(engine::Fields& f) { f("m_event", m_event); }

void animEventPassthrough::bindings(engine::Bindings& b) {
    b.method("AnimTrigger", &animEventPassthrough::AnimTrigger);
}
