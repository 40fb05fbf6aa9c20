// The title intro's driver, called by the title's animation events: the fade up through the
// brightness pass, the menu's fade-in, the title text's fade, the background pan, the fade down
// before a load, and the intro's sound hooks. The menu action skips the intro.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/core.h"

namespace engine {
class PostProcessVolume;
namespace ui {
class CanvasGroup;
}
}  // namespace engine
class titleBackgroundPan;

class animAudioEventScript : public engine::Component {
    ENGINE_COMPONENT(animAudioEventScript)
public:
    struct SimpleAudioEvent {
        std::string m_description;
        std::string m_audioEvent;
        uint32_t m_audioID = 0;
        void fields(engine::Fields& f);
    };

    bool m_fadeUp = true;
    bool m_fadeDownAndLoad = false;
    float m_fader = 0;
    engine::Ref<engine::ui::CanvasGroup> m_canvasGroup;
    engine::Ref<engine::PostProcessVolume> m_brightness;
    engine::Ref<engine::ui::CanvasGroup> m_mainMenuCanvas;
    bool m_menuFadeUp = false;
    engine::Ref<engine::ui::CanvasGroup> m_textGroup;
    float m_textFade = 1;
    bool m_textFadeActive = false;
    engine::Ref<titleBackgroundPan> m_background;
    std::vector<SimpleAudioEvent> m_events;

    void TriggerMenuFadeUp();
    void TriggerBackgroundScroll();
    void TriggerStartActive() {}
    void TriggerFadeDown();
    // The fade down, and then the held load it hides is let in (a load started by the loader).
    void TriggerFadeDownAndAdvance();
    void TextFadeActive(int value);
    void AudioEvent(int index);
    // The sound the last hook named (tests).
    const std::string& lastSound() const { return m_lastSound; }

    float textFade() const { return m_textFade; }
    void set_textFade(float v) { m_textFade = v; }
    static void animatable(engine::Animatable& a);

    void fields(engine::Fields& f) override;
    void bindings(engine::Bindings& b) override;
    void Start() override;
    void Update() override;

private:
    void skipIntro();
    void setBrightness(float brightness, float gamma);
    bool m_advanceAtZero = false;
    std::string m_lastSound;
};
