// The boot scene's controller: reads the start-up words, caps the frame rate, plays the intro
// video, fades the logo in and out, and loads "title" behind them, letting it in once the logo has
// ended and the main sound bank is loaded.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"

namespace engine {
class AsyncSceneLoad;
class SpriteRenderer;
class VideoPlayer;
}  // namespace engine
class SoundbankLoadScript;

class initialScreenScript : public engine::Component {
    ENGINE_COMPONENT(initialScreenScript)
public:
    // Frames before the end of the video at which it stops by itself and fades out.
    static constexpr int c_endFrames = 30;

    engine::Ref<engine::VideoPlayer> m_video;
    engine::Ref<engine::SpriteRenderer> m_logo;
    std::vector<engine::Color> m_colorFade;  // the logo's start, shown and end colours
    engine::Ref<SoundbankLoadScript> m_mainSoundbank;
    engine::Ref<engine::Object> m_loading;
    bool m_videoPlaying = true;
    bool m_platformInitialised = false;
    bool m_advance = false;
    int m_sequence = 0;
    float m_timer = 0;
    bool m_audioTrigger = false;

    // The start-up words, each argument's first matching ending.
    struct startWords {
        bool safe = false, exclusive = false, uncapped = false;
    };
    static startWords ReadWords(const std::vector<std::string>& args);
    // Applies them to the window and the frame cap.
    static void Apply(const startWords& words);

    // The video has stopped and is fading out.
    bool videoEnding() const { return m_videoEnding; }
    const std::shared_ptr<engine::AsyncSceneLoad>& titleLoad() const { return m_load; }

    void fields(engine::Fields& f) override;
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    engine::Routine LoadRoutine();
    engine::Color fadeColor(int i) const;
    void videoStep(bool key);
    void logoStep(bool key);
    bool m_videoEnding = false;
    std::shared_ptr<engine::AsyncSceneLoad> m_load;
};
