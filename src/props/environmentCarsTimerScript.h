// Steps every lane of a street together, every m_speed seconds, with as many cars as the level
// clock's activity asks for, and tints the cars' two materials with a reference renderer's colour.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/core.h"

class environmentCarsScript;
namespace engine {
class Material;
class SpriteRenderer;
}  // namespace engine

class environmentCarsTimerScript : public engine::Component {
    ENGINE_COMPONENT(environmentCarsTimerScript)
public:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void fields(engine::Fields& f) override;

    std::vector<std::shared_ptr<engine::Material>> m_materials;
    engine::Ref<engine::SpriteRenderer> m_tintReference;
    int m_colorId = 0;
    std::vector<engine::Ref<environmentCarsScript>> m_carScripts;
    float m_speed = 0.075f;
    float m_timer = 0;
    float m_percent = 1;
};
