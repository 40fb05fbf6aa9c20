// Whether a saved stage was made with the stage contents the game now has.
#include "engine/core/log.h"
#include "state/saveData.h"

// Decides whether a saved stage still fits the current content by comparing the two checksums
// passed in with those stored in the stage. The zone checksum is compared first; the item checksum
// counts only when strict or while some box still has a next other than -1. Without a current
// checksum or a stage to look up the answer is true, so false always means a logged mismatch.
bool saveData::CompareChecksums(int _stageIndex, const std::string& _zone, const std::string& _item, bool _strict) {
    if (_zone.empty() || _item.empty()) return true;
    if (store().m_index < 0 || !store().m_data || !store().m_data->stages || _stageIndex < 0 ||
        static_cast<std::size_t>(_stageIndex) >= store().m_data->stages->size())
        return true;
    const saveDataStage& stage = (*store().m_data->stages)[static_cast<std::size_t>(_stageIndex)];
    const std::string savedZone = stage.checksumZone ? *stage.checksumZone : std::string();
    // A stage saved without a zone checksum fails like one with a different value.
    if (!stage.checksumZone || savedZone != _zone) {
        engine::Log::Warning("stage " + std::to_string(_stageIndex) + " checksumZone mismatch\nzone : " + _zone +
                             "\nsave : " + savedZone);
        return false;
    }
    if (!_strict) {
        // A fully unpacked stage no longer depends on what the boxes held.
        bool boxLeft = false;
        if (stage.zones)
            for (const saveDataZone& room : *stage.zones)
                if (room.boxes)
                    for (const saveDataBox& box : *room.boxes)
                        if (box.next != -1) boxLeft = true;
        if (!boxLeft) return true;
    }
    const std::string savedItem = stage.checksumItem ? *stage.checksumItem : std::string();
    if (!stage.checksumItem || savedItem != _item) {
        engine::Log::Warning("stage " + std::to_string(_stageIndex) + " checksumItem mismatch\nitem : " + _item +
                             "\nsave : " + savedItem);
        return false;
    }
    return true;
}
