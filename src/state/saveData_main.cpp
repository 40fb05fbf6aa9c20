// The main record: the album list, the resume point, the sticker flags and the game-clear flags.
// Every change writes the main file at once.
#include <algorithm>

#include "engine/core/log.h"
#include "state/saveData.h"

namespace Log = engine::Log;

namespace {

// Answers questions about the album list and the progress flags, and changes them in memory before
// SaveMainToDisk writes the record. List changes go through SaveMain, which compares the new list
// with the stored one, so callers build a separate list and first bring m_scrape into line with
// it, entry for entry. Flag arrays grow on demand, and Flag reads an index past the end as not
// set.
bool Flag(const saveArray<bool>& _flags, int _index) {
    return _flags && _index >= 0 && static_cast<std::size_t>(_index) < _flags->size() &&
           (*_flags)[static_cast<std::size_t>(_index)];
}

std::size_t ListSize() {
    return saveData::store().m_main && saveData::store().m_main->saves ? saveData::store().m_main->saves->size() : 0;
}

}  // namespace

int saveData::SaveCount() { return static_cast<int>(ListSize()); }

bool saveData::AlbumsExist() { return ListSize() > 0; }

// LoadMain creates m_main before it has matched the album files, so the pointer alone does not
// show that the list is ready.
bool saveData::SaveDataLoaded() { return store().m_main != nullptr && store().s_savesApplied; }

// Turns a list position into an album file number: with saves {3, 0}, position 0 gives 3.
int saveData::GetFileIndex(int _index) {
    if (_index < 0 || static_cast<std::size_t>(_index) >= ListSize()) {
        Log::Warning("saveData.GetFileIndex : list position " + std::to_string(_index) + " is outside the " +
                     std::to_string(ListSize()) + " albums");
        return -1;
    }
    return (*store().m_main->saves)[static_cast<std::size_t>(_index)];
}

std::vector<saveData::saveScrape> saveData::LoadScrape() { return store().m_scrape; }

int saveData::GetResume() { return store().m_main ? store().m_main->resume : -1; }

// With no resume point stored, this makes the first album current through Load, which can replace
// the album that was current. Fewer than 9 completed stages is enough for true; from 9 on, some
// stage must have a state under 2, so an album with every stage at state 2 gives false.
bool saveData::CheckResume() {
    if (!store().m_main || ListSize() == 0) return false;
    if (store().m_main->resume >= 0) return true;
    if (!Load(GetFileIndex(0)) || !store().m_data) return false;
    if (store().m_data->stagesComplete < 9) return true;
    return store().m_data->stages && std::any_of(store().m_data->stages->begin(), store().m_data->stages->end(),
                                                 [](const saveDataStage& s) { return s.state < 2; });
}

bool saveData::HasStickers() {
    return store().m_main && store().m_main->stickers && !store().m_main->stickers->empty();
}

bool saveData::StickerUnlocked(int _index) { return store().m_main && Flag(store().m_main->stickers, _index); }

bool saveData::CheckMainUnlock(int _index) { return store().m_main && Flag(store().m_main->unlocks, _index); }

bool saveData::SetResume(int _stageIndex) {
    if (!store().m_main) return false;
    if (store().m_main->resume == _stageIndex) return true;
    store().m_main->resume = _stageIndex;
    return SaveMainToDisk();
}

bool saveData::ClearResume() { return SetResume(-1); }

bool saveData::SaveMain(const std::vector<std::int32_t>& _saves) {
    if (!store().m_main) return false;
    // Order counts: {2, 0} against a stored {0, 2} is a change, while an equal list is not written
    // and keeps the resume point.
    if (store().m_main->saves && *store().m_main->saves == _saves) return true;
    store().m_main->saves = MakeSaveArray(_saves);
    // The resume point is a stage index without an album number, so it could refer to the wrong
    // album once another one comes first.
    store().m_main->resume = -1;
    return SaveMainToDisk();
}

bool saveData::UnlockSticker(int _index) {
    if (!store().m_main || !store().m_main->stickers) return false;
    if (_index < 0) {
        Log::Warning("saveData.UnlockSticker : sticker index " + std::to_string(_index) + " is negative");
        return false;
    }
    if (Flag(store().m_main->stickers, _index)) return false;
    auto& flags = *store().m_main->stickers;
    // Index 5 with 3 flags grows the array to 6, leaving 3 and 4 false.
    if (flags.size() <= static_cast<std::size_t>(_index)) flags.resize(static_cast<std::size_t>(_index) + 1, false);
    flags[static_cast<std::size_t>(_index)] = true;
    return SaveMainToDisk();
}

// Sets the whole batch with a single write. Negative indexes are dropped, and one valid flag not
// yet set is enough to go ahead.
bool saveData::UnlockSticker(const std::vector<int>& _indexes) {
    if (!store().m_main || !store().m_main->stickers) return false;
    std::vector<int> valid;
    for (int i : _indexes) {
        if (i >= 0) valid.push_back(i);
        else
            Log::Warning("saveData.UnlockSticker : sticker index " + std::to_string(i) + " is negative");
    }
    // For an empty vector max_element gives end(), which must not be dereferenced.
    if (valid.empty()) return false;
    auto& flags = *store().m_main->stickers;
    const int largest = *std::max_element(valid.begin(), valid.end());
    const bool allSet = static_cast<std::size_t>(largest) < flags.size() &&
                        std::all_of(valid.begin(), valid.end(),
                                    [&](int i) { return Flag(store().m_main->stickers, i); });
    if (allSet) return false;
    if (flags.size() <= static_cast<std::size_t>(largest)) flags.resize(static_cast<std::size_t>(largest) + 1, false);
    for (int i : valid) flags[static_cast<std::size_t>(i)] = true;
    return SaveMainToDisk();
}

bool saveData::SetMainUnlock(int _index) {
    if (!store().m_main) return false;
    if (_index < 0) {
        Log::Warning("saveData.SetMainUnlock : unlock index " + std::to_string(_index) + " is negative");
        return false;
    }
    if (Flag(store().m_main->unlocks, _index)) return false;
    // The sticker calls give up without an array; this one creates it.
    if (!store().m_main->unlocks) store().m_main->unlocks = MakeSaveArray<bool>();
    auto& flags = *store().m_main->unlocks;
    if (flags.size() <= static_cast<std::size_t>(_index)) flags.resize(static_cast<std::size_t>(_index) + 1, false);
    flags[static_cast<std::size_t>(_index)] = true;
    return SaveMainToDisk();
}

std::int32_t saveData::RemoveMissingSave(int _index) {
    if (_index < 0 || static_cast<std::size_t>(_index) >= ListSize()) {
        Log::Warning("saveData.RemoveMissingSave : list position " + std::to_string(_index) + " is outside the " +
                     std::to_string(ListSize()) + " albums");
        return 0;
    }
    const auto at = static_cast<std::size_t>(_index);
    std::int32_t color = at < store().m_scrape.size() ? store().m_scrape[at].color : 0;
    if (at < store().m_scrape.size())
        store().m_scrape.erase(store().m_scrape.begin() + static_cast<std::ptrdiff_t>(at));
    // A copy is needed: if the stored list were edited in place, SaveMain would find it equal to
    // its argument and skip the write.
    std::vector<std::int32_t> list = *store().m_main->saves;
    // This comes before the erase, while list[at] is still the removed number. An entry left
    // behind would be written out as an album file again by RetryUnwritten.
    ForgetUnwritten(list[at]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
    SaveMain(list);
    return color;
}
