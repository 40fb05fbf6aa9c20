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
        // Saved after it left the room: no puff of particles this time.
        FreePlace(_zone);
        gameObject().SetActive(false);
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
    ShowContentsPicture(m_contentsArtIndex);
    ShowContentsOpen();
    m_contentsLevel = _zone ? static_cast<int32_t>(_zone->GetItemsVolume(GetRemainingItemIndexes())) : 0;
    m_contentsPositionEnd = DrawnFraction();
    m_contents->transform().set_localPosition({0, ContentsHeight(m_contentsPositionEnd), 0});
}
