// TEMPORARY until the save records land: flags held here instead of the main record and the album.
#include "state/statsScript.h"

namespace statsRecords {
// Starts as an empty list and grows as stickers are unlocked, while the album's list stays null
// until its first flag is set.
std::shared_ptr<std::vector<bool>> mainStickers = std::make_shared<std::vector<bool>>();
std::shared_ptr<std::vector<bool>> albumUnlocks;
bool mainLoaded = true;
bool albumLoaded = true;
}  // namespace statsRecords

using namespace statsRecords;

// Returns true only when the flag goes from unset to set. Index 5 on an empty list grows it to 6
// flags, with 0 to 4 false.
bool statsScript::UnlockSticker(int32_t index) {
    if (!mainLoaded || !mainStickers || index < 0) return false;
    auto& flags = *mainStickers;
    if (static_cast<size_t>(index) < flags.size() && flags[static_cast<size_t>(index)]) return false;
    if (flags.size() <= static_cast<size_t>(index)) flags.resize(static_cast<size_t>(index) + 1, false);
    flags[static_cast<size_t>(index)] = true;
    return true;
}

bool statsScript::UnlockStickers(const std::vector<int32_t>& indexes) {
    if (!mainLoaded || !mainStickers || indexes.empty()) return false;
    bool changed = false;
    // The call stands before the "or" on purpose: the other way round, the first change would stop
    // the remaining stickers from being unlocked.
    for (int32_t i : indexes) changed = UnlockSticker(i) || changed;
    return changed;
}

// A missing list or an index past its end reads as not unlocked.
bool statsScript::AlbumUnlock(int32_t index) {
    return albumLoaded && albumUnlocks && index >= 0 && static_cast<size_t>(index) < albumUnlocks->size() &&
           (*albumUnlocks)[static_cast<size_t>(index)];
}

bool statsScript::SetAlbumUnlock(int32_t index, bool value) {
    // Setting a flag to the value it already reads as is no change and returns false.
    if (!albumLoaded || index < 0 || AlbumUnlock(index) == value) return false;
    if (!albumUnlocks) {
        if (!value) return false;
        albumUnlocks = std::make_shared<std::vector<bool>>();
    }
    if (static_cast<size_t>(index) >= albumUnlocks->size()) {
        if (!value) return false;
        albumUnlocks->resize(static_cast<size_t>(index) + 1, false);
    }
    (*albumUnlocks)[static_cast<size_t>(index)] = value;
    return true;
}
