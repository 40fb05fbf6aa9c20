// The ending: picture plates (some filled with the album's stage photos) slide or fade one into the
// next over a scrolling background, the credit roll scrolls, an end card shows the album, and the
// scene returns to the title or to the album's credits page. A skip menu pauses everything.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/math/curve.h"
#include "engine/math/vector.h"
#include "engine/render/framebuffer.h"
#include "state/stringIdScript.h"

class creditsSubtitleScript;
namespace engine {
class Animator;
class Camera;
class Sprite;
class SpriteRenderer;
class TextMesh;
namespace ui {
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace engine

class creditsScript : public engine::Component {
    ENGINE_COMPONENT(creditsScript)
public:
    enum class state : int32_t { plate = 0, plateSwap = 1, scroll = 2, end = 3 };
    static constexpr float m_plateOffset = 600;

    struct creditPlate {
        std::string m_desc;
        engine::Color m_color;
        engine::Ref<engine::ui::RectTransform> m_root;
        float m_length = 4;
        int m_imageStage = 0;
        std::shared_ptr<engine::Texture> m_texture;
        // A 584 x 330 picture decoded from the photo's PNG within a photo's limits; the texture stays
        // black when the bytes are not a photo.
        std::shared_ptr<engine::Texture> SetImage(const std::vector<uint8_t>& _bytes);
        void fields(engine::Fields& f);
    };

    engine::Ref<engine::Camera> m_camera;
    engine::Ref<engine::Transform> m_background;
    float m_songDelay = 1.875f;
    float m_timer = 0;
    engine::Ref<creditsSubtitleScript> m_subtitles;
    bool m_dark = false, m_returnAlbum = false;
    state m_state = state::plate;
    float m_scrollerTime = 10, m_scrollerTimeDark = 10;
    engine::AnimationCurve m_plateCurve, m_plateCurveIn, m_plateCurveOut;
    bool m_plateFade = false;
    engine::Ref<engine::ui::CanvasGroup> m_plateGroup;
    std::vector<creditPlate> m_plates;
    int m_plateCurrent = 0;
    engine::Ref<engine::ui::RectTransform> m_scroller, m_scrollerTarget;
    engine::Color m_scrollerColor;
    float m_scrollMax = 0;
    float m_pixelScale = 2, m_pixelScaleDiv = 0.5f;
    float m_backgroundScroll = -5, m_backgroundScrollRate = 0;
    engine::Ref<engine::Object> m_end;
    float m_endTime = 10;
    std::vector<engine::Ref<engine::Animator>> m_animators;
    std::vector<engine::Color> m_albumColors;
    engine::Ref<engine::SpriteRenderer> m_albumCover;
    engine::Ref<engine::TextMesh> m_albumName, m_albumDate;
    engine::Ref<engine::SpriteRenderer> m_starSticker;
    std::shared_ptr<engine::Sprite> m_starStickerDark;
    engine::Ref<engine::Object> m_skipMenu;
    bool m_skipMenuActive = false;
    float m_skipMenuLerp = 0;
    bool m_paused = false;
    std::string m_audioShowMenu, m_audioResume, m_audioMainMenuReturn;

    void SetResolution(int width, int height);
    void Pause(bool _pause);
    void Resume();
    void Skip();
    void ReturnToMenu();
    void PlateSwap();
    float rollTime() const { return m_dark ? m_scrollerTimeDark : m_scrollerTime; }

    void Start() override;
    void Update() override;
    void fields(engine::Fields& f) override;
    void bindings(engine::Bindings& b) override;

private:
    void SwapStep(float t0, float t1);
    void StartRoll();
    void SetPlateY(int _index, float _y);
    void ShowPlate(int _index, bool _on);
    bool m_returned = false;
};

// The lyric lines at the bottom of the credits and the dark band behind them.
class creditsSubtitleScript : public engine::Component {
    ENGINE_COMPONENT(creditsSubtitleScript)
public:
    struct lyrics {
        std::string id;
        int frameStart = 0;
        int frameEnd = 0;
        void fields(engine::Fields& f);
    };

    engine::Ref<engine::ui::Text> m_text;
    std::vector<engine::Ref<engine::ui::Text>> m_textBack;
    engine::Ref<engine::ui::RectTransform> m_gradient;
    std::vector<engine::Ref<engine::ui::Image>> m_gradientColor;
    bool m_dark = false;
    std::vector<lyrics> m_lyricsA, m_lyricsB;
    int m_currentLyric = 0;
    int m_currentFrame = -1;
    float m_currentTime = 0;
    float m_gradientValue = 0, m_gradientTarget = 0;
    float m_gradientAnchorOffset = -58;
    bool m_paused = false;
    bool m_playing = false;

    const std::vector<lyrics>& Lyrics() const { return m_dark ? m_lyricsB : m_lyricsA; }
    void Play(bool _dark);
    void Pause(bool _pause) { m_paused = _pause; }
    void EnableGradient(bool _on) { m_gradientTarget = _on ? 1.0f : 0.0f; }
    void SetGradientColor(engine::Color _color);
    void SetResolution(int _height);
    void ShowLyric();
    void HideLyric();
    bool lyricShown() const;

    void Start() override;
    void Update() override;
    void fields(engine::Fields& f) override;

private:
    void PlaceBand();
};

// The credit roll's text: each role (a text id, in the role tint) above its names.
class creditsCombinerScript : public engine::Component {
    ENGINE_COMPONENT(creditsCombinerScript)
public:
    struct credit {
        std::string role;
        std::string name;
        void fields(engine::Fields& f);
    };
    engine::Color m_roleTint{162.0f / 255, 188.0f / 255, 203.0f / 255, 1};
    int m_width = 0;
    std::vector<credit> m_credits;
    bool m_localiseRoles = true;
    stringIdScript::fontStyle m_style = stringIdScript::fontStyle::noneSet;

    void SetStyle();
    // The roll's text for the current language.
    std::string Combined() const;
    void LocaliseCredits();

    void OnEnable() override;
    void fields(engine::Fields& f) override;
};

ENGINE_ENUM(creditsScript::state, plate, plateSwap, scroll, end)
