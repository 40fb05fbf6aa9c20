// The rising copy of a handed-out item, the contents picture sinking with what is left, and the
// fold-up of an emptied box until it leaves the room.
#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"
#include "engine/math/random.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"
#include "grid/extraNodesScript.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "props/boxScript.h"

using engine::Vector2;
using engine::Vector3;

namespace {

// One layer of the rising copy and the mask cut to its shape; nothing without a sprite.
void ShowRaiseLayer(engine::Transform* _layer, engine::SpriteMask* _mask, const boxScript::SpriteRef& _sprite,
                    bool _flipped) {
    if (!_sprite || !_layer) return;
    auto* r = _layer->gameObject().GetComponent<engine::SpriteRenderer>();
    r->set_enabled(true);
    r->set_sprite(_sprite);
    r->set_flipX(_flipped);
    if (_mask) {
        _mask->set_enabled(true);
        _mask->set_sprite(_sprite);
    }
}
}  // namespace

// ---- contents level -------------------------------------------------------------------------------

float boxScript::Pixel(float _v) { return engine::Round(_v * 100.0f) / 100.0f; }

float boxScript::DrawnFraction() const {
    // Packed items without volume leave no level to divide by: the pile reads as empty.
    const float f = m_contentsLevelFull > 0
                        ? static_cast<float>(m_contentsLevel) / static_cast<float>(m_contentsLevelFull)
                        : 0.0f;
    return m_contentsInverseExponential ? 1.0f - (1.0f - f) * (1.0f - f) : f;
}

float boxScript::ContentsHeight(float _fraction) const {
    const float low = m_contentsLevel == 0 ? m_contentsRangeEmpty : m_contentsRange;
    return Pixel(engine::Lerp(low, m_contentsRangeStart, _fraction));
}

void boxScript::LowerContents(int32_t _volume) {
    m_contentsLevel = std::max(0, m_contentsLevel - _volume);
    m_contentsPositionEnd = DrawnFraction();
}

void boxScript::ShowContentsPicture(int32_t _index) {
    m_contentsArtIndex = _index;
    const size_t i = static_cast<size_t>(_index);
    if (m_contents && i < m_contentsArt.size()) m_contents->set_sprite(m_contentsArt[i]);
    if (m_contentsFront && i < m_contentsArtFront.size()) m_contentsFront->set_sprite(m_contentsArtFront[i]);
}

void boxScript::NextContentsPicture() {
    // Never the same pile twice running: draw from the others.
    const int32_t n = static_cast<int32_t>(m_contentsArt.size());
    if (n <= 1) return;
    int32_t r = engine::Random::Range(0, n - 1);
    if (r >= m_contentsArtIndex) ++r;
    ShowContentsPicture(r);
}

// ---- raise ------------------------------------------------------------------------------------------

std::vector<Vector2> boxScript::RaiseItemStart(const SpriteRef& _item, const SpriteRef& _itemBack, bool _flipped,
                                               bool _flippedBack, Vector2 _offset, int32_t _volume) {
    if (!m_contents || !m_contentsItem) return {};
    m_contentsPositionStart = m_contentsPositionEnd;
    LowerContents(_volume);
    NextContentsPicture();

    engine::Transform* copy = m_contentsItem.get();
    const float s = m_turned ? -1.0f : 1.0f;
    copy->set_localPosition({s * RaiseOffsetX(_offset), _offset.y, 0});
    ShowRaiseLayer(copy, m_contentsItemMask.get(), _item, _flipped);
    if (engine::SpriteMask* m = m_contentsItemMask.get()) {
        if (_item) m->transform().set_position(copy->position());
        Vector3 scale = m->transform().localScale();
        scale.x = _flipped ? -1.0f : 1.0f;
        m->transform().set_localScale(scale);
    }
    ShowRaiseLayer(m_contentsItemBack.get(), m_contentsItemMaskBack.get(), _itemBack, _flippedBack);
    const Vector3 p = copy->position();
    const Vector2 p0{p.x, p.y};
    const Vector2 p1{p0.x, p0.y + 1.25f};
    return {p0, p1, p1, Vector2{0, 0}};
}

float boxScript::RaiseOffsetX(Vector2 _offset) const {
    return _offset.x + static_cast<float>(xWidth() - yWidth()) * 0.07f;
}

void boxScript::RaiseItemMove(Vector2 _position) {
    // Snapped to the pixel grid as a placed item is.
    const Vector3 at = itemScript::Snap({_position.x, _position.y, 0});
    if (m_contentsItem) m_contentsItem->set_position(at);
    if (m_contentsItemMask) m_contentsItemMask->transform().set_position(at);
}

void boxScript::RaiseItemEnd() {
    for (engine::Transform* t : {m_contentsItem.get(), m_contentsItemBack.get()})
        if (t)
            if (auto* r = t->gameObject().GetComponent<engine::SpriteRenderer>()) r->set_enabled(false);
    if (m_contentsItemMask) m_contentsItemMask->set_enabled(false);
    if (m_contentsItemMaskBack) m_contentsItemMaskBack->set_enabled(false);
}

void boxScript::RaiseItemContentsSlide(float _contentsLerp) {
    engine::SpriteRenderer* contents = m_contents.get();
    if (!contents) return;
    const float k = std::clamp(m_contentsAnim.Evaluate(_contentsLerp), 0.0f, 1.0f);
    const float p = engine::Lerp(m_contentsPositionStart, m_contentsPositionEnd, k);
    contents->transform().set_localPosition({0, ContentsHeight(p), 0});
    if (_contentsLerp >= 1 && m_contentsLevel == 0) {
        contents->set_enabled(false);
        if (m_contentsFront) m_contentsFront->set_enabled(false);
    }
}

// ---- fold-up ------------------------------------------------------------------------------------------

void boxScript::StepFoldUp(float _dt) {
    m_animTime += _dt;
    if (m_animTime < m_closeAnimLength && CloseAnimUsable()) {
        const float t = m_animTime / m_closeAnimLength;
        const int n = static_cast<int>(m_artCloseAnim.size());
        // A timing curve that reaches 1 early holds the last frame.
        const int k = std::clamp(static_cast<int>(std::floor(m_closeAnimTiming.Evaluate(t) * static_cast<float>(n))), 0,
                                 n - 1);
        ShowFrame(m_artCloseAnim[static_cast<size_t>(k)]);
        if (m_art) m_art->transform().set_localPosition({0, Pixel(m_closeAnimMovement.Evaluate(t)), 0});
    } else {
        m_animMode = boxAnimMode::none;
        RemoveBox(m_zone.get());
    }
    if (m_mask && m_art) m_mask->set_sprite(m_art->sprite());
}

void boxScript::FreePlace(zoneScript* _zone) {
    // A stacked box gives the box below its top back; a floor box gives its footprint back.
    if (m_stackPosition != 0) {
        if (boxScript* below = m_stackParent.get())
            if (extraNodesScript* top = below->ExtraNodes()) top->ActivateNodes(_zone, true);
    } else if (m_node != -1 && _zone) {
        _zone->SetGrid(m_node, xWidth(), yWidth(), false, 0);
    }
}

void boxScript::RemoveBox(zoneScript* _zone) {
    FreePlace(_zone);
    if (_zone && m_art) _zone->BoxEffect(m_art->transform().position());
    // It stays in the zone's box list so that box indexes of the history stay valid.
    gameObject().SetActive(false);
}
