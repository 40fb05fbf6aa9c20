// The toilet of a room: a click plays its flush and, outside its refill time, counts the flush
// towards the toilet sticker. It is neither a numbered fixture nor saved.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/curve.h"
#include "engine/render/sprite.h"
#include "stage/stageServices.h"

namespace engine {
class SpriteRenderer;
}

class environmentInteractScript : public engine::Component {
    ENGINE_COMPONENT(environmentInteractScript)
public:
    static constexpr float c_defaultSpeed = 1;

    // The player's click (message "Use"); ignored while the flush runs.
    void Use();
    bool animating() const { return m_animate; }
    // The frame shown last.
    int32_t frame() const { return m_frame; }

    void Start() override;
    void Update() override;
    void fields(engine::Fields& f) override;
    void bindings(engine::Bindings& b) override;

    std::vector<std::shared_ptr<engine::Sprite>> m_animFrames;
    engine::AnimationCurve m_animCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    float m_animSpeed = c_defaultSpeed;
    bool m_animate = false;
    float m_lerp = 0;
    engine::Ref<engine::Object> m_audioPosition;
    uint32_t m_audioId = 0;
    std::string m_audioEventAction;
    std::string m_audioEventCooldown;
    float m_audioEventCooldownTime = 0;
    float m_audioEventCooldownTimer = 0;
    statsTypes::unlocks m_toiletId = statsTypes::unlocks::toilet_studioapt;

private:
    void ShowFrame(int32_t frame);
    engine::SpriteRenderer* Renderer() const;
    int32_t m_frame = 0;
    bool m_started = false;
};
