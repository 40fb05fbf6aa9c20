/*
 * Start caches the camera, its stage services, the zone and the layer's own depth. Update then
 * works out the local position afresh from camera and zone while the stage is active, so no error
 * builds up between frames.
 */
#include "props/parallaxScript.h"

#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "grid/zoneScript.h"
#include "stage/stageServices.h"

ENGINE_REGISTER_COMPONENT(parallaxScript)

void parallaxScript::Start() {
    if (engine::Camera* cam = engine::Camera::main()) {
        m_cameraComponent = cam;
        m_camera = &cam->transform();
        m_game = cam->GetComponent<stageServices>();
    }
    // The nearest ancestor with a zoneScript wins. Without one the loop ends on the topmost
    // parent, and a root object leaves the zone null.
    engine::Transform* zone = nullptr;
    for (engine::Transform* t = transform().parent(); t; t = t->parent()) {
        zone = t;
        if (t->gameObject().GetComponent<zoneScript>()) break;
    }
    m_zone = zone;
    m_depth = transform().localPosition().z;
}

void parallaxScript::Update() {
    const stageServices* game = m_game.get();
    const engine::Camera* cam = m_cameraComponent.get();
    if (!game || !cam || !game->stageActive()) return;
    const float k = cam->orthographicSize() / 2.7f;
    const engine::Vector3 c = m_camera->localPosition();
    const engine::Vector3 z = m_zone ? m_zone->localPosition() : engine::Vector3{0, 0, 0};
    // Steps of 0.01 let a tiny camera drift give an equal position, so the comparison below can
    // skip the write: 0.1234 and 0.1212 both become 0.12.
    auto hundredths = [](float v) { return engine::Round(v * 100) / 100; };
    const engine::Vector3 p{hundredths((c.x - zoneSwitch * z.x) * k * m_factor.x),
                            hundredths((c.y - zoneSwitch * z.y) * k * m_factor.y), m_depth};
    // A still camera leaves the layer alone, so that a still room is not drawn again.
    if (!(transform().localPosition() == p)) transform().set_localPosition(p);
}

void parallaxScript::fields(engine::Fields& f) { f("m_factor", m_factor); }
