// The screen of a device part: a plug-in whose animation the device drives (boot, on at once, off),
// kept running in hidden rooms while on, with its sound anchor under the stage's audio wheel and an
// optional flicker over the screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "grid/attachmentBaseScript.h"

class itemAnimAudioScript;
class stageServices;
class zoneScript;
namespace engine {
class Animator;
class SpriteRenderer;
}  // namespace engine

class computerDisplayScript : public attachmentBaseScript {
    ENGINE_COMPONENT(computerDisplayScript)
public:
    void ChangeState(itemScript::itemState _state) override;
    // -2 forced off, -1 off, 0 boot (at min(m_timeCap, time)), 1 on at once.
    void ComputerDisplay(int32_t _function, float _time) override;
    float GetAnimTime() override;
    // The screen may stand outside its item on a keep-alive list: it goes with the item.
    void DestroyItem() override;
    // The flicker's opacity at a time in seconds.
    float FlickerAlpha(float _time) const;

    void LateUpdate() override;
    void fields(engine::Fields& f) override;

    engine::Ref<engine::Animator> m_animator;
    std::string m_anim, m_animFlipped, m_animOff;
    std::vector<engine::Ref<engine::SpriteRenderer>> m_displayFlicker;
    float m_displayFlickerFrequency = 1;
    float m_timeCap = 1;
    bool m_timeSync = false;
    bool m_active = false, m_flipped = false, m_init = false;
    engine::Ref<itemAnimAudioScript> m_audio;
    engine::Ref<stageServices> m_gameScript;
    engine::Ref<engine::Transform> m_audioWheel;

private:
    void Init();
    // The room whose keep-alive list holds the animator's object (removed from that same room).
    engine::Ref<zoneScript> m_keepZone;
};
