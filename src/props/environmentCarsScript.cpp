/*
 * Keeps a fixed pool of car sprites and drives them along a straight lane in whole steps. Init()
 * builds the pool and must run first; SetTarget() then says how many cars should drive, Reload()
 * spreads that many over the lane at once, and CarUpdate() advances the lane by one step per call.
 * m_cars and m_carsDistance run in parallel, and a car's position is worked out from its distance.
 * The number driving follows the target only at the lane's ends, where cars are parked, restarted
 * or added.
 */
#include "props/environmentCarsScript.h"

#include <algorithm>
#include <cmath>

#include "engine/math/noise.h"
#include "engine/math/random.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"

ENGINE_REGISTER_COMPONENT(environmentCarsScript)

using dir = zoneTypes::direction;

void environmentCarsScript::Init(const std::vector<std::shared_ptr<engine::Material>>& _materials) {
    if (m_sprites.empty()) {
        engine::Log::Warning(gameObject().name + " : a lane without car sprites drives no cars", this);
        return;
    }
    const bool rising = m_direction == dir::xAxis || m_direction == dir::yAxis;
    const bool mirrored = m_direction == dir::xAxis || m_direction == dir::xAxisNeg;
    const size_t material = rising ? 1 : 0;
    engine::World* world = gameObject().world();
    for (int32_t i = 0; i < m_maxCars; ++i) {
        engine::Object* car = world->CreateObject("car", &transform());
        auto* r = car->AddComponent<engine::SpriteRenderer>();
        r->set_sprite(m_sprites[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(m_sprites.size())))]);
        r->set_maskInteraction(engine::SpriteMaskInteraction::VisibleInsideMask);
        if (material < _materials.size()) r->set_sharedMaterial(_materials[material]);
        r->set_sortingOrder(m_layer);
        // The grey follows from the car's number and stays above black: a noise value of 0.5 gives
        // 0.55.
        const float g = engine::PerlinNoise(static_cast<float>(i), 0.5f) * 0.9f + 0.1f;
        r->set_color({g, g, g, 1});
        r->set_flipX(mirrored);
        m_cars.emplace_back(&car->transform());
        // Parked cars sit at the lane's end, so they do not count as the rearmost car in
        // GetNewCarDistance().
        m_carsDistance.push_back(m_length);
        car->SetActive(false);
    }
}

engine::Vector2 environmentCarsScript::StepVector() const {
    switch (m_direction) {
        case dir::xAxis: return {0.02f, 0.01f};
        case dir::yAxis: return {-0.02f, 0.01f};
        case dir::xAxisNeg: return {-0.02f, -0.01f};
        case dir::yAxisNeg: return {0.02f, -0.01f};
    }
    return {0, 0};
}

void environmentCarsScript::SetTarget(float _percent) {
    // Rounded up, so a small share still gives one car: 10 cars at 0.25 make 3. Only a share of 0
    // empties the lane.
    m_activeTarget = static_cast<int32_t>(std::ceil(static_cast<float>(m_cars.size()) * _percent));
}

int32_t environmentCarsScript::Gap(int32_t _cars) const {
    // Twice the even spacing, so that random gaps average about that spacing. A length of 300 with
    // 10 cars draws from a range of 60.
    const int32_t range = _cars > 0 ? 2 * (m_length / _cars) : 0;
    return std::max(engine::Random::Range(0, range), c_minDistance);
}

void environmentCarsScript::Place(size_t _car) {
    engine::Transform* t = m_cars[_car].get();
    if (!t) return;
    const engine::Vector2 s = StepVector();
    const float d = static_cast<float>(m_carsDistance[_car]);
    t->set_localPosition({s.x * d, s.y * d, 0});
}

void environmentCarsScript::Reload() {
    m_activeCurrent = std::min<int32_t>(m_activeTarget, static_cast<int32_t>(m_cars.size()));
    int32_t at = 0;
    for (size_t i = 0; i < m_cars.size(); ++i) {
        engine::Transform* t = m_cars[i].get();
        if (!t) continue;
        const bool on = static_cast<int32_t>(i) < m_activeCurrent;
        // The gaps add up and may pass m_length; the next CarUpdate() treats such a car as having
        // reached the end.
        if (on) at += Gap(m_activeTarget);
        m_carsDistance[i] = on ? at : m_length;
        Place(i);
        t->gameObject().SetActive(on);
    }
}

void environmentCarsScript::CarUpdate() {
    if (m_activeTarget == 0 && m_activeCurrent == 0) return;
    for (size_t i = 0; i < m_cars.size(); ++i) {
        engine::Transform* t = m_cars[i].get();
        if (!t) continue;
        const bool active = t->gameObject().activeSelf();
        // A parked car is passed over unless more cars are wanted.
        if (!active && m_activeCurrent >= m_activeTarget) continue;
        ++m_carsDistance[i];
        if (active && m_carsDistance[i] < m_length) {
            Place(i);
            continue;
        }
        // A surplus car is taken out only here, after reaching the end, so that none vanishes in
        // mid-lane.
        if (m_activeCurrent > m_activeTarget) {
            t->gameObject().SetActive(false);
            --m_activeCurrent;
            continue;
        }
        if (!active) {
            t->gameObject().SetActive(true);
            ++m_activeCurrent;
        }
        // Counted first: the new gap divides the lane by the cars now driving.
        m_carsDistance[i] = GetNewCarDistance();
        Place(i);
    }
}

int32_t environmentCarsScript::GetNewCarDistance() {
    int32_t rear = m_length;
    for (int32_t d : m_carsDistance) rear = std::min(rear, d);
    // A new car starts at 0 or further back. With the rear car at 40 and a gap of 25 it starts at
    // 0; with the rear car at 10 it starts at -15 and needs 15 steps to reach the lane.
    return std::min(rear - Gap(m_activeCurrent), 0);
}

void environmentCarsScript::fields(engine::Fields& f) {
    f("m_direction", m_direction);
    f("m_length", m_length);
    f("m_maxCars", m_maxCars);
    f("m_sprites", m_sprites);
    f("m_layer", m_layer);
}
