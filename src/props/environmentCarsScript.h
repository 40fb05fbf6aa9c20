// One street lane behind a window: up to m_maxCars car sprites driving in steps along a direction,
// never closer than c_minDistance steps; its timer steps it and decides how many drive.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/core.h"
#include "grid/zoneTypes.h"

namespace engine {
class Material;
class Sprite;
}  // namespace engine

class environmentCarsScript : public engine::Component {
    ENGINE_COMPONENT(environmentCarsScript)
public:
    static constexpr int32_t c_minDistance = 6;

    // Makes the cars, with material 1 for the rising directions and 0 for the others.
    void Init(const std::vector<std::shared_ptr<engine::Material>>& _materials);
    void Reload();
    engine::Vector2 StepVector() const;
    void SetTarget(float _percent);
    void CarUpdate();
    int32_t GetNewCarDistance();

    void fields(engine::Fields& f) override;

    zoneTypes::direction m_direction = zoneTypes::direction::xAxis;
    int32_t m_length = 0;
    int32_t m_maxCars = 10;
    std::vector<std::shared_ptr<engine::Sprite>> m_sprites;
    int32_t m_layer = 0;
    std::vector<engine::Ref<engine::Transform>> m_cars;
    std::vector<int32_t> m_carsDistance;
    int32_t m_activeTarget = 0, m_activeCurrent = 0;

private:
    // A random gap for the given car count: at least the smallest gap; 0 cars draw from an empty range.
    int32_t Gap(int32_t _cars) const;
    void Place(size_t _car);
};
