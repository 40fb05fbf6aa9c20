// The screen shown while a replay's file is written and after it: a dimming layer fades in, the progress
// panel slides up from below, and once the file is done the result panel (title, path, a button back
// to the album) takes its place.
#pragma once

#include <string>

#include "engine/core/core.h"
#include "engine/math/vector.h"

namespace engine::ui {
class Image;
class RectTransform;
class Text;
class CanvasGroup;
}  // namespace engine::ui
class stageScreenHost;

class encodeScreenScript : public engine::Component {
    ENGINE_COMPONENT(encodeScreenScript)
public:
    enum class encodeState : int32_t { none = 0, start = 1, finish = 2 };
    static constexpr float kSlide = 600;

    void Start() override;
    void Update() override;
    // The file is written (its path) or not (empty); _video: a video replay, else a GIF.
    void Finish(bool _video, const std::string& _url);
    // Bound to the result panel's button.
    void Continue();
    void fields(engine::Fields& f) override;
    void bindings(engine::Bindings& b) override;

    engine::Ref<engine::ui::Image> m_dim;
    engine::Color m_dimColor{0, 0, 0, 1};
    std::vector<engine::Ref<engine::ui::RectTransform>> m_nodes;  // [0] progress, [1] result
    engine::Ref<engine::ui::Text> m_title;
    engine::Ref<engine::ui::Text> m_text;
    engine::Ref<stageScreenHost> m_ui;
    encodeState m_state = encodeState::start;
    float m_timer = 0;
    float m_timerFade = 0;
    float m_startPos = 0;

private:
    engine::ui::RectTransform* node(size_t i) const;
    void SetY(size_t i, float y) const;
    void Hook(std::string_view method, const engine::Arg& arg = {}) const;
};
