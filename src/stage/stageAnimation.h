// Small view and animation helpers of the stage scenes: the oblique camera projection, pixel
// rounding of animated transforms, a trigger set at scene start and an animation-event relay.
#pragma once

#include <string>
#include <vector>

#include "engine/core/core.h"

// Shears the camera's projection so depth leans the view (editor factors in hundredths).
class projectionScript : public engine::Component {
    ENGINE_COMPONENT(projectionScript)
public:
    float ho = 0;
    float vo = 0;
    void fields(engine::Fields& f) override;
    void OnEnable() override;
    void OnDisable() override;
    void Apply();
};

// Keeps animated transforms on the art's pixel grid, late in the frame.
class animPositionRoundScript : public engine::Component {
    ENGINE_COMPONENT(animPositionRoundScript)
public:
    std::vector<engine::Ref<engine::Transform>> m_items;
    std::vector<engine::Ref<engine::Transform>> m_itemsHorizontalA;
    std::vector<engine::Ref<engine::Transform>> m_itemsHorizontalB;
    void fields(engine::Fields& f) override;
    void LateUpdate() override;
};

// Sets one animator trigger when the scene starts.
class animTriggerScript : public engine::Component {
    ENGINE_COMPONENT(animTriggerScript)
public:
    std::string m_trigger;
    void fields(engine::Fields& f) override;
    void Start() override;
};

// Passes an animation event on to whatever the scene bound.
class animEventPassthrough : public engine::Component {
    ENGINE_COMPONENT(animEventPassthrough)
public:
    engine::Event m_event;
    void fields(engine::Fields& f) override;
    void bindings(engine::Bindings& b) override;
    void AnimTrigger() { m_event.Invoke(); }
};
