/*
 * Moves two panels through one vertical slide each and tells the host screen how far the export
 * has come. Start parks both panels below and reports the beginning; Update fades the dimming
 * layer and brings the progress panel up, then rests in state none. Finish may come at any point
 * of that: it fills in the result panel and starts the second slide, in which the progress panel
 * leaves upwards as the result follows. Both slides share m_timer, so it goes back to 0 whenever
 * one starts or ends.
 */
#include "stage/encodeScreenScript.h"

#include "engine/core/bindings.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "stage/stageScreens.h"
#include "state/gameStateScript.h"
#include "state/stringIdScript.h"

ENGINE_REGISTER_COMPONENT(encodeScreenScript)

engine::ui::RectTransform* encodeScreenScript::node(size_t i) const {
    return i < m_nodes.size() ? m_nodes[i].get() : nullptr;
}

void encodeScreenScript::SetY(size_t i, float y) const {
    // Keeps the panel's x; a missing panel is skipped, so callers need no check.
    if (engine::ui::RectTransform* n = node(i)) n->set_anchoredPosition({n->anchoredPosition().x, y});
}

// The host's sound hooks, by their bound names (the host is a screen above the stage).
void encodeScreenScript::Hook(std::string_view method, const engine::Arg& arg) const {
    if (stageScreenHost* host = m_ui.get()) host->gameObject().SendMessage(method, arg);
}

void encodeScreenScript::Start() {
    // 1.
    SetY(0, -kSlide);
    SetY(1, -kSlide);
    if (engine::ui::RectTransform* result = node(1)) result->gameObject().SetActive(false);
    if (m_nodes.size() < 2)
        engine::Log::Warning("encodeScreenScript : the screen has no progress and result panels", this);
    // The host has to be found before the first Hook, which does nothing without one. The true
    // sent here is answered by the false in Finish.
    m_ui = engine::Ref<stageScreenHost>(stageScreenHost::Find());
    Hook("PlaybackEncode", true);
}

void encodeScreenScript::Update() {
    const float dt = engine::Time::deltaTime;
    // 2.
    if (m_timerFade < 1) {
        m_timerFade += dt;
        // The squared time makes a slow start: after half a second the layer has a quarter of its
        // colour.
        if (engine::ui::Image* dim = m_dim.get())
            dim->set_color(engine::Color::Lerp(engine::Color::clear(), m_dimColor, m_timerFade * m_timerFade));
    }
    switch (m_state) {
        case encodeState::start:
            // 3.
            m_timer += dt;
            // At m_timer 0.5 the panel is a quarter of the way, at -450. Rounding keeps it on
            // whole units.
            SetY(0, engine::Round(engine::Lerp(-kSlide, 0, m_timer * m_timer)));
            if (m_timer >= 1) {
                // The progress panel now rests until Finish is called.
                m_state = encodeState::none;
                m_timer = 0;
            }
            break;
        case encodeState::finish:
            // 5.
            m_timer += dt;
            // Both panels rise together: from a start at 0, half a second puts progress at 150 and
            // result at -450.
            SetY(0, engine::Round(engine::Lerp(m_startPos, kSlide, m_timer * m_timer)));
            SetY(1, engine::Round(engine::Lerp(-kSlide, 0, m_timer * m_timer)));
            if (m_timer >= 1) {
                if (engine::ui::RectTransform* progress = node(0)) progress->gameObject().SetActive(false);
                // Input is opened once the result panel has arrived, not while it is still moving.
                if (auto* group = GetComponent<engine::ui::CanvasGroup>()) {
                    group->set_interactable(true);
                    group->set_blocksRaycasts(true);
                }
                m_state = encodeState::none;
                m_timer = 0;
            }
            break;
        case encodeState::none: break;
    }
}

void encodeScreenScript::Finish(bool _video, const std::string& _url) {
    // 4. The progress panel leaves from where it is; one that has hardly begun to show goes at once.
    if (engine::ui::RectTransform* progress = node(0)) {
        // At 0.25 s the panel has covered 0.0625 of its way, under 38 of 600 units.
        if (m_state == encodeState::start && m_timer <= 0.25f) progress->gameObject().SetActive(false);
        // Read in both cases, so a panel caught halfway continues from there without a jump.
        m_startPos = progress->anchoredPosition().y;
    }
    if (engine::ui::RectTransform* result = node(1)) result->gameObject().SetActive(true);
    engine::Log::Info(_video ? "encodeScreenScript : video" : "encodeScreenScript : gif", this);
    if (engine::ui::Text* title = m_title.get()) {
        // Without a font for this style the title keeps the one it has.
        if (auto font = gameStateScript::GetFont(stringIdScript::fontStyle::large)) title->set_font(font);
        title->set_text(gameStateScript::GetString(_video ? "playback_video_result" : "playback_gif_result"));
    }
    if (engine::ui::Text* text = m_text.get()) text->set_text(_url);
    m_state = encodeState::finish;
    // The first slide may have left time on the clock, which would start the second one partway.
    m_timer = 0;
    Hook("PlaybackEncode", false);
    Hook("PlaybackDialogShow");
}

void encodeScreenScript::Continue() { Hook("PlaybackAccept"); }

void encodeScreenScript::fields(engine::Fields& f) {
    f("m_dim", m_dim);
    f("m_dimColor", m_dimColor);
    f("m_nodes", m_nodes);
    f("m_title", m_title);
    f("m_text", m_text);
}

// The button finds the method by this string, so the two have to agree.
void encodeScreenScript::bindings(engine::Bindings& b) { b.method("Continue", &encodeScreenScript::Continue); }
