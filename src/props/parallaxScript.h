// A background layer behind a window that moves against the stage camera, by a factor per axis.
#pragma once

#include "engine/core/core.h"

class stageServices;
namespace engine {
class Camera;
}

class parallaxScript : public engine::Component {
    ENGINE_COMPONENT(parallaxScript)
public:
    static constexpr float zoneSwitch = 0.25f;

    void Start() override;
    void Update() override;
    void fields(engine::Fields& f) override;

    engine::Vector2 m_factor{0, 0};
    engine::Ref<engine::Transform> m_camera;
    engine::Ref<engine::Camera> m_cameraComponent;
    engine::Ref<stageServices> m_game;
    engine::Ref<engine::Transform> m_zone;
    float m_depth = 0;
};
