// A box's progress in a stage save: gone, still closed, or open with so many slots left, and the
// contents picture it showed. The restore jumps to that state without playing the opening.
#include <algorithm>
#include <string>

#include "engine/core/core.h"
#include "engine/math/mathf.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"
#include "grid/extraNodesScript.h"
#include "grid/zoneScript.h"
#include "props/boxScript.h"

saveDataBox boxScript::GetSaveData() const {
    const int32_t next = !m_active ? -1 : m_contentsNext + (m_open ? 0 : 1);
    return saveDataBox(next, m_contentsArtIndex);
}

void boxScript::SetSaveData(const saveDataBox& _data, zoneScript* _zone) {
    if (!_zone) _zone = m_zone.get();
    const int32_t slots = static_cast<int32_t>(m_packedItems.size());
    // The game never writes these: the box stays as the reload left it, closed and full.
    if (_data.next < -1) {
        engine::Log::Warning(gameObject().name + " SetSaveData : invalid box progress " + std::to_string(_data.next) +
                                 ", the box stays closed and full",
                             this);
        return;
    }
    // 1. Gone: hidden, its place and the top of the box below given back, kept in the list.
    if (_data.next == -1) {
        if (extraNodesScript* top = ExtraNodes()) top->ActivateNodes(_zone, false);
        m_active = false;
        RemoveBox(_zone);
        return;
    }
    // 2. Still closed.
    if (_data.next > slots) return;
    // 3. Open.
    if (extraNodesScript* top = ExtraNodes()) top->ActivateNodes(_zone, false);
    m_open = true;
    m_contentsNext = _data.next;
    set_ArtSprite(m_turned && m_artOpenFlipped ? m_artOpenFlipped : m_artOpen);
    if (m_shadow) m_shadow->set_sprite(m_shadowOpen);
    if (m_mask && m_art) m_mask->set_sprite(m_art->sprite());
    if (!m_contents || _data.next == 0) return;

    const int32_t pictures = static_cast<int32_t>(m_contentsArt.size());
    if (_data.contentArt >= 0 && _data.contentArt < pictures) {
        m_contentsArtIndex = _data.contentArt;
    } else {
        engine::Log::Warning(gameObject().name + " SetSaveData : contents picture " + std::to_string(_data.contentArt) +
                                 " does not exist, keeping picture " + std::to_string(m_contentsArtIndex),
                             this);
    }
    const engine::Color tint = m_artOpenAnim.empty() ? engine::Color::white() : m_artOpenAnim.back().m_contentTint;
    const size_t index = static_cast<size_t>(m_contentsArtIndex);
    if (index < m_contentsArt.size()) m_contents->set_sprite(m_contentsArt[index]);
    m_contents->set_enabled(true);
    m_contents->set_color(tint);
    if (m_contentsFront) {
        if (index < m_contentsArtFront.size()) m_contentsFront->set_sprite(m_contentsArtFront[index]);
        m_contentsFront->set_enabled(true);
        m_contentsFront->set_color(tint);
    }

    m_contentsLevel = _zone ? static_cast<int32_t>(_zone->GetItemsVolume(GetRemainingItemIndexes())) : 0;
    // A box whose contents have no volume has no level to draw: it reads as empty, not as NaN.
    float fraction =
        m_contentsLevelFull > 0 ? static_cast<float>(m_contentsLevel) / static_cast<float>(m_contentsLevelFull) : 0.0f;
    if (m_contentsInverseExponential) fraction = 1.0f - (1.0f - fraction) * (1.0f - fraction);
    m_contentsPositionEnd = fraction;
    const float height = m_contentsRange + (m_contentsRangeStart - m_contentsRange) * fraction;
    engine::Transform& picture = m_contents->transform();
    engine::Vector3 local = picture.localPosition();
    local.y = engine::Round(height * 100.0f) / 100.0f;
    picture.set_localPosition(local);
}
