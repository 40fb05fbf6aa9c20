/*
 * Runs the car lanes below its object from one timer and tints their cars. Awake() copies the
 * materials and hands them to each lane, OnEnable() fills the lanes to match the current activity,
 * and Update() steps them at intervals of m_speed seconds. The lanes share the copied materials,
 * so one colour change reaches all cars using them.
 */
#include "props/environmentCarsTimerScript.h"

#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "props/environmentCarsScript.h"
#include "props/timeOfDayScript.h"

ENGINE_REGISTER_COMPONENT(environmentCarsTimerScript)

void environmentCarsTimerScript::Awake() {
    m_colorId = engine::Shader::PropertyToID("_Color");
    const bool tinted = m_materials.size() >= 2 && m_materials[0] && m_materials[1] &&
                        m_materials[0]->HasProperty("_Color") && m_materials[1]->HasProperty("_Color");
    if (!tinted) {
        engine::Log::Warning(gameObject().name + " : the traffic needs two materials with \"_Color\"; no cars drive",
                             this);
        // With no materials and no lanes collected, the loops in OnEnable() and Update() have
        // nothing to do.
        m_materials.clear();
        return;
    }
    // Copies: tinting must not change the shared asset.
    for (auto& m : m_materials) m = std::make_shared<engine::Material>(*m);
    for (environmentCarsScript* lane : gameObject().GetComponentsInChildren<environmentCarsScript>(false)) {
        m_carScripts.emplace_back(lane);
        lane->Init(m_materials);
    }
}

void environmentCarsTimerScript::OnEnable() {
    m_percent = timeOfDayScript::activity();
    for (const auto& r : m_carScripts)
        if (environmentCarsScript* lane = r.get()) {
            lane->SetTarget(m_percent);
            // Reload() reads the target, so SetTarget() comes first.
            lane->Reload();
        }
}

void environmentCarsTimerScript::Update() {
    m_timer -= engine::Time::deltaTime;
    if (const engine::SpriteRenderer* tint = m_tintReference.get())
        for (auto& m : m_materials)
            // Unchanged colours are not set again, so that the cars are not drawn again for nothing.
            if (!(m->color() == tint->color())) m->SetColor(m_colorId, tint->color());
    if (m_timer > 0) return;
    m_percent = timeOfDayScript::activity();
    // Adding keeps the overshoot: with m_speed 0.1 a timer at -0.03 goes to 0.07, so the average
    // pace holds. After a long frame the lanes catch up by one step per frame.
    m_timer += m_speed;
    for (const auto& r : m_carScripts)
        if (environmentCarsScript* lane = r.get()) {
            lane->SetTarget(m_percent);
            lane->CarUpdate();
        }
}

void environmentCarsTimerScript::fields(engine::Fields& f) {
    f("m_materials", m_materials);
    f("m_tintReference", m_tintReference);
    f("m_speed", m_speed);
}
