// The sticker service's flags live in the save data: stickers in the main record (written at once),
// toilet unlocks in the current album (written by the deferred save).
#include "state/saveData.h"
#include "state/statsScript.h"

// An award is new when its flag changed. A main file that cannot be written now keeps its flags in
// memory and is written again at the next save point, so the award is still announced.
bool statsScript::UnlockSticker(int32_t index) { return UnlockStickers({index}); }

bool statsScript::UnlockStickers(const std::vector<int32_t>& indexes) {
    bool wasSet = true;
    for (int32_t i : indexes) wasSet = wasSet && saveData::StickerUnlocked(i);
    if (wasSet) return false;
    saveData::UnlockSticker(indexes);
    for (int32_t i : indexes)
        if (!saveData::StickerUnlocked(i)) return false;
    return true;
}

bool statsScript::AlbumUnlock(int32_t index) { return saveData::CheckUnlock(index); }

bool statsScript::SetAlbumUnlock(int32_t index, bool value) { return saveData::SetUnlock(index, value); }
