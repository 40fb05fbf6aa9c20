// A lamp item's light: a tap on the placed lamp switches it, and it shines only while the item
// stands at a valid place. The glow fades in and out; the lava lamp also runs a twelve-frame lava
// animation with its own warm-up and cool-down, kept running in hidden rooms while it is lit or
// still cooling.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/curve.h"
#include "engine/math/gradient.h"
#include "grid/attachmentBaseScript.h"

class zoneScript;
class stageServices;
namespace engine {
class SpriteRenderer;
}

class lampScript : public attachmentBaseScript {
    ENGINE_COMPONENT(lampScript)
public:
    enum class type : int32_t { lamp = 0, lavaLamp = 1 };
    enum class lavaAnimState : int32_t {
        off = 0,
        warming = 1,
        risingA = 2,
        risingB = 3,
        looping = 4,
        fallingA = 5,
        fallingB = 6
    };
    // One layer of the lava: its renderer and twelve frames unlit and lit.
    struct lavaFrames {
        engine::Ref<engine::SpriteRenderer> m_renderer;
        std::vector<std::shared_ptr<engine::Sprite>> m_frames;
        std::vector<std::shared_ptr<engine::Sprite>> m_framesLit;
        void fields(engine::Fields& f);
    };
    static constexpr int32_t c_lavaFrames = 12;
    static constexpr float c_lavaTopSpeed = 3.5f;

    // ---- plug-in overrides ----
    int32_t attachmentValues() override { return 1; }
    bool canPlacedInteract() override { return true; }
    std::vector<int32_t> GetAttachmentValues() override { return {m_active ? 1 : 0}; }
    void SetAttachmentValues(const std::vector<int32_t>& _values) override;
    void ChangeValidity(bool _valid) override;
    void ChangePlaced(bool _value) override;
    void ChangeState(itemScript::itemState _state) override;
    bool PlacedInteract(bool _instant) override;
    void DestroyItem() override;

    // Switch codes: 2 on at once, 1 on, 0 off, -1 off at once.
    void SetLamp(int32_t _value);
    void SetColor();
    void SetLavaFrame();
    void SetLavaArt();
    bool lit() const { return m_active && m_valid; }

    void Update() override;
    void fields(engine::Fields& f) override;

    type m_type = type::lamp;
    std::shared_ptr<engine::Sprite> m_lit, m_litFlipped;
    engine::Ref<engine::SpriteRenderer> m_glow;
    engine::AnimationCurve m_glowSize = engine::AnimationCurve::Linear(0, 1, 1, 1);
    engine::Gradient m_glowColor;
    float m_glowOnRate = 1, m_glowOffRate = 1;
    float m_rotate = 0;
    lavaFrames m_lavaBase, m_lavaTop, m_lavaRising, m_lavaFalling;
    std::string m_audioOn, m_audioOff;
    bool m_active = false;
    bool m_valid = false;
    bool m_instant = false;
    bool m_flipped = false;
    float m_lerp = 0;
    lavaAnimState m_lavaAnimState = lavaAnimState::off;
    float m_lavaAnimSpeed = 0;
    float m_lavaAnimTime = 0;
    int32_t m_lavaAnimFrame = 0;
    bool m_lavaActive = false;
    bool m_init = false;
    engine::Ref<itemScript> m_item;
    engine::Ref<stageServices> m_gameScript;
    engine::Ref<zoneScript> m_zone;

private:
    void Init();
    bool lava() const { return m_type == type::lavaLamp; }
    // The lava lamp's object joins the current room's keep-alive list, once.
    void KeepAlive();
    void LavaStep(float _dt);
};

ENGINE_ENUM(lampScript::type, lamp, lavaLamp)
ENGINE_ENUM(lampScript::lavaAnimState, off, warming, risingA, risingB, looping, fallingA, fallingB)
