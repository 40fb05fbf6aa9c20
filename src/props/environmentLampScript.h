// A wall or ceiling lamp of a room with a pull cord: an operable fixture. A click switches it, its
// glow fades in or out, and the zone saves whether it is on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/math/curve.h"
#include "engine/math/gradient.h"
#include "engine/render/sprite.h"
#include "grid/zoneTypes.h"

class zoneScript;
class stageServices;
namespace engine {
class SpriteRenderer;
}

class environmentLampScript : public engine::Component {
    ENGINE_COMPONENT(environmentLampScript)
public:
    // Called once by the zone's set-up; the lamp keeps its usable index, not the zone.
    void Register(zoneScript* zone, int32_t usableIndex);
    int32_t usableIndex() const { return m_usableIndex; }
    // The player's click (message "Use"): switches, records the use and pulls the cord.
    void Use();
    // 0 off, 1 on, 2 on with the glow at full at once.
    void SetLamp(int32_t value);
    // Applies the glow level to the glow sprite.
    void SetColor();
    bool PlaybackUse(int32_t _index, bool _animate);
    bool isOn() const { return m_active; }

    bool GetSaveData() const { return m_active; }
    // On: lit with the glow at full. Off: dark with no glow, so a rewound room shows what it saved.
    void SetSaveData(bool _value);

    void Update() override;
    void fields(engine::Fields& f) override;
    void bindings(engine::Bindings& b) override;

    std::string m_audioOn, m_audioOff;
    engine::Ref<engine::SpriteRenderer> m_renderer;
    std::shared_ptr<engine::Sprite> m_base;
    std::shared_ptr<engine::Sprite> m_lit;
    engine::Ref<engine::Transform> m_lampPull;
    engine::Vector3 m_lampPullPosition;
    engine::Ref<engine::SpriteRenderer> m_lampPullRenderer;
    std::shared_ptr<engine::Sprite> m_lampPullBase;
    std::shared_ptr<engine::Sprite> m_lampPullLit;
    // Cord offset over the pull, in units of 6 pixels: down and back up when the data gives none.
    engine::AnimationCurve m_lampPullCurve = engine::AnimationCurve(
        std::vector<engine::Keyframe>{{0, 0, 0, 0}, {0.3f, -1, 0, 0}, {1, 0, 0, 0}});
    float m_lampPullLerp = 1;
    engine::Ref<engine::SpriteRenderer> m_glow;
    engine::AnimationCurve m_glowSize = engine::AnimationCurve::Linear(0, 1, 1, 1);
    engine::Gradient m_glowColor;
    float m_glowOnRate = 1, m_glowOffRate = 1;
    bool m_active = false;
    float m_lerp = 0;
    engine::Ref<engine::Object> m_audioPosition;
    engine::Ref<stageServices> m_game;
    int32_t m_usableIndex = -1;

private:
    // The lamp and cord pictures of the current state.
    void ShowPictures();
    // Rates of 0 or less would never end a fade: they take 1, once, with a warning.
    void CheckRates();
    int32_t m_pullOffset = 0;
};
