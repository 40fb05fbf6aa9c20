// Unlock flags of the sticker service in the save records held in memory: stickers in the main record,
// toilet unlocks in the current album. Writing the files comes with the save files.
#include "state/saveData.h"
#include "state/statsScript.h"

namespace {

bool FlagSet(const saveArray<bool>& flags, int32_t index) {
    return flags && index >= 0 && static_cast<size_t>(index) < flags->size() && (*flags)[static_cast<size_t>(index)];
}

// Sets the flags, growing the array to the largest index + 1; false when nothing changed.
bool SetFlags(saveArray<bool>& flags, const std::vector<int32_t>& indexes) {
    bool changed = false;
    for (int32_t i : indexes) {
        if (i < 0 || FlagSet(flags, i)) continue;
        if (flags->size() <= static_cast<size_t>(i)) flags->resize(static_cast<size_t>(i) + 1, false);
        (*flags)[static_cast<size_t>(i)] = true;
        changed = true;
    }
    return changed;
}

}  // namespace

bool statsScript::UnlockSticker(int32_t index) { return UnlockStickers({index}); }

bool statsScript::UnlockStickers(const std::vector<int32_t>& indexes) {
    if (!saveData::m_main || !saveData::m_main->stickers) return false;
    return SetFlags(saveData::m_main->stickers, indexes);
}

bool statsScript::AlbumUnlock(int32_t index) {
    return saveData::m_index >= 0 && saveData::m_data && FlagSet(saveData::m_data->unlocks, index);
}

bool statsScript::SetAlbumUnlock(int32_t index, bool value) {
    if (saveData::m_index < 0 || !saveData::m_data || index < 0 || AlbumUnlock(index) == value) return false;
    saveArray<bool>& flags = saveData::m_data->unlocks;
    if (!value && (!flags || static_cast<size_t>(index) >= flags->size())) return false;
    if (!flags) flags = MakeSaveArray<bool>();
    if (flags->size() <= static_cast<size_t>(index)) flags->resize(static_cast<size_t>(index) + 1, false);
    (*flags)[static_cast<size_t>(index)] = value;
    return true;
}
