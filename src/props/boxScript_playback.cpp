// Replaying a stage's history on its boxes: opening and clearing with or without the animations,
// and takes without a raise.
#include "engine/core/core.h"
#include "engine/math/mathf.h"
#include "engine/math/random.h"
#include "engine/render/sprite_renderer.h"
#include "props/boxScript.h"

void boxScript::PlaybackOpenOrClear(bool _animate) {
    if (m_open) {
        if (m_contentsNext != 0 || m_animMode != boxAnimMode::none) return;
        m_active = false;
        if (m_contents) m_contents->set_enabled(false);
        if (m_contentsFront) m_contentsFront->set_enabled(false);
        if (_animate) {
            m_animMode = boxAnimMode::foldup;
            m_animTime = 0;
        } else {
            // The same grid as the animated replay leaves once RemoveBox has run, without the puff.
            FreePlace(m_zone.get());
            gameObject().SetActive(false);
        }
        return;
    }
    m_open = true;
    if (_animate) {
        m_animMode = boxAnimMode::open;
        m_animTime = 0;
        return;
    }
    set_ArtSprite(m_turned && m_artOpenFlipped ? m_artOpenFlipped : m_artOpen);
    if (m_shadow) m_shadow->set_sprite(m_shadowOpen);
    if (!m_contents || m_contentsNext <= 0) return;
    ShowContentsPicture(engine::Random::Range(0, static_cast<int>(m_contentsArt.size())));
    ShowContentsOpen();
    m_contents->transform().set_localPosition({0, Pixel(m_contentsRangeStart), 0});
}

void boxScript::ShowContentsOpen() {
    // The tint the last opening frame leaves on the pile.
    const engine::Color tint = m_artOpenAnim.empty() ? engine::Color::white() : m_artOpenAnim.back().m_contentTint;
    for (engine::SpriteRenderer* r : {m_contents.get(), m_contentsFront.get()}) {
        if (!r) continue;
        r->set_enabled(true);
        r->set_color(tint);
    }
}

int32_t boxScript::PlaybackTake(int32_t& _variant, int32_t& _state) {
    _variant = 0;
    _state = -1;
    // A history that takes more than the box held: the box stays as it is.
    if (m_contentsNext <= 0) {
        engine::Log::Warning(gameObject().name + " PlaybackTake : no item left in the box", this);
        return -1;
    }
    return HandOut(_variant, _state);
}

engine::Vector2 boxScript::PlaybackContentSnap(engine::Vector2 _offset, int32_t _volume) {
    if (m_contents) {
        LowerContents(_volume);
        NextContentsPicture();
        RaiseItemContentsSlide(1);
    }
    // In the box's own frame, which the contents holder's mirroring does not reach.
    const float s = m_turned ? -1.0f : 1.0f;
    const engine::Vector3 p = transform().TransformPoint({s * RaiseOffsetX(_offset), _offset.y + 1.25f, 0});
    return {p.x, p.y};
}
