// Queries and changes of the current album. Changes mark the album dirty; the game-state service
// writes it on its deferred schedule.
#include <algorithm>

#include "engine/core/log.h"
#include "state/gameStateScript.h"
#include "state/saveData.h"

namespace Log = engine::Log;

namespace {

// An index of -1 means no current album, even if m_data still holds a record. The pointer is
// borrowed from the store, so it must not be kept across a change of album.
saveData::saveDataGame* Album() { return saveData::store().m_index >= 0 ? saveData::store().m_data.get() : nullptr; }

// The stage record at that index of the current album; null (with a warning naming the operation
// when warn is set) for no album or an index outside its stages.
saveData::saveDataStage* StageAt(int _stageIndex, const char* _operation, bool _warn = true) {
    saveData::saveDataGame* album = Album();
    // A missing album or stages array gives null silently, even with _warn set; only an index out
    // of range is logged.
    if (album == nullptr || !album->stages) return nullptr;
    if (_stageIndex < 0 || static_cast<std::size_t>(_stageIndex) >= album->stages->size()) {
        if (_warn)
            Log::Warning(std::string("saveData.") + _operation + " : stage index " + std::to_string(_stageIndex) +
                         " is outside the album's " + std::to_string(album->stages->size()) + " stages");
        return nullptr;
    }
    // Points into the shared array: writes reach every record that shares it, and resizing the
    // array invalidates the pointer.
    return &(*album->stages)[static_cast<std::size_t>(_stageIndex)];
}

// A null array or an index beyond its end reads as false, so a short array needs no padding before
// it is queried.
bool Flag(const saveArray<bool>& _flags, int _index) {
    return _flags && _index >= 0 && static_cast<std::size_t>(_index) < _flags->size() &&
           (*_flags)[static_cast<std::size_t>(_index)];
}

// Null equals only null here; an empty text is a different value.
bool SameText(const saveString& _a, const saveString& _b) {
    if (!_a || !_b) return !_a && !_b;
    return *_a == *_b;
}

std::size_t ItemCount(const saveData::saveDataZone& _zone) { return _zone.items ? _zone.items->size() : 0; }

}  // namespace

// ---- queries ---------------------------------------------------------------------------------

saveData::saveScrape saveData::GetAlbumInfo() {
    const saveDataGame* album = Album();
    return album != nullptr ? saveScrape(*album) : saveScrape();
}

int saveData::GetLastStage() {
    const saveDataGame* album = Album();
    return album != nullptr ? GetLastStage(*album) : -1;
}

std::int32_t saveData::GetAlbumColor() {
    const saveDataGame* album = Album();
    return album != nullptr ? album->color : 0;
}

bool saveData::CheckStageComplete(int _stageIndex) {
    const saveDataStage* s = StageAt(_stageIndex, "CheckStageComplete");
    // States 2 and 3 both count as complete; DarkStarValid accepts only 3.
    return s != nullptr && s->state > 1;
}

saveData::saveDataStage saveData::GetStage(int _stageIndex) {
    const saveDataStage* s = StageAt(_stageIndex, "GetStage");
    // The record is copied but its arrays stay shared, so editing a room through the result would
    // edit the album too.
    return s != nullptr ? *s : saveDataStage();
}

saveData::saveDataStage saveData::GetTempStage() {
    const saveDataGame* album = Album();
    return album != nullptr ? album->tempStage : saveDataStage();
}

int saveData::GetFirstUnfinishedStage() {
    const saveDataGame* album = Album();
    // -1 stands both for no album and for every stage being complete.
    if (album == nullptr || !album->stages) return -1;
    for (std::size_t i = 0; i < album->stages->size(); ++i)
        if ((*album->stages)[i].state < 2) return static_cast<int>(i);
    return -1;
}

bool saveData::GetStageInProgress(int _stageIndex) {
    const saveDataStage* s = StageAt(_stageIndex, "GetStageInProgress", false);
    // Decided by the presence of room records, not by state, so a completed stage that keeps its
    // rooms also gives true.
    return s != nullptr && s->zones && !s->zones->empty();
}

bool saveData::TempStageActive(int _stageIndex) {
    const saveDataStage* s = StageAt(_stageIndex, "TempStageActive");
    return s != nullptr && s->state > 1;
}

bool saveData::TempStageExists(int _stageIndex) {
    const saveDataGame* album = Album();
    // The revisit copy's state holds its stage index plus one, not progress: a revisit of stage
    // index 2 is stored as 3, and 0 means no copy.
    return album != nullptr && album->tempStage.state == _stageIndex + 1;
}

bool saveData::UnsavedChanges(int _stageIndex) {
    // Compares room by room, by position in the array, and looks for each saved item anywhere in
    // the matching room of the copy, so the order of items makes no difference. Without a copy for
    // this stage, or without saved rooms, there is nothing to compare and the answer is false.
    const saveDataGame* album = Album();
    if (album == nullptr || album->tempStage.state != _stageIndex + 1) return false;
    const saveDataStage* saved = StageAt(_stageIndex, "UnsavedChanges");
    if (saved == nullptr || !saved->zones) return false;
    const auto& temp = album->tempStage.zones;
    for (std::size_t r = 0; r < saved->zones->size(); ++r) {
        const saveDataZone& room = (*saved->zones)[r];
        // A revisit copy that lacks the room has changed it.
        if (!temp || r >= temp->size()) return true;
        const saveDataZone& tempRoom = (*temp)[r];
        // The search below runs only from saved items to the copy, so an added item is noticed
        // here by count. Equal counts also ensure that tempRoom.items is not null whenever the
        // loop has an item to look for.
        if (ItemCount(room) != ItemCount(tempRoom)) return true;
        if (!room.items) continue;
        for (const saveDataItem& item : *room.items) {
            const bool matched = std::any_of(tempRoom.items->begin(), tempRoom.items->end(),
                                             [&](const saveDataItem& t) {
                                                 return SameText(t.type, item.type) && t.variant == item.variant &&
                                                        t.grid == item.grid && t.state == item.state &&
                                                        t.stackOrder == item.stackOrder;
                                             });
            if (!matched) return true;
        }
    }
    return false;
}

bool saveData::DarkStarValid(int _stageIndex) {
    const saveDataGame* album = Album();
    if (_stageIndex <= 0 || album == nullptr || !album->stages) return true;
    // Only stages before the given one are checked: index 3 needs state 3 in stages 0, 1 and 2. An
    // index past the end is cut to the number of stages.
    const std::size_t end = std::min(static_cast<std::size_t>(_stageIndex), album->stages->size());
    for (std::size_t i = 0; i < end; ++i)
        if ((*album->stages)[i].state != 3) return false;
    return true;
}

bool saveData::DarkStarClear() {
    const saveDataGame* album = Album();
    // 10 is what SaveComplete stores for a finish with the dark star; a finish without it stores
    // 9.
    return album != nullptr && album->stagesComplete == 10;
}

bool saveData::CheckUnlock(int _index) {
    const saveDataGame* album = Album();
    return album != nullptr && Flag(album->unlocks, _index);
}

bool saveData::CheckUnlock(const std::vector<int>& _indexes) {
    const saveDataGame* album = Album();
    // std::all_of is true for an empty range, so an empty list has to be turned down here.
    if (album == nullptr || _indexes.empty()) return false;
    return std::all_of(_indexes.begin(), _indexes.end(), [&](int i) { return Flag(album->unlocks, i); });
}

std::string saveData::FormatName(const std::string& _name) { return CutUtf16(_name, saveDataGame::c_maxName); }

// ---- changes ---------------------------------------------------------------------------------

void saveData::RefreshFirstScrape() {
    // Only the current album's own summary: a stand-in that is not listed first refreshes nothing.
    if (!store().m_data || store().m_scrape.empty() || !store().m_main || !store().m_main->saves ||
        store().m_main->saves->empty() || store().m_main->saves->front() != store().m_index)
        return;
    // Summaries follow the order of the saves list, so the front one belongs to the album just
    // matched by number.
    store().m_scrape.front() = saveScrape(*store().m_data);
}

void saveData::Save(const std::string& _name) {
    saveDataGame* album = Album();
    if (album == nullptr) return;
    album->name = MakeSaveString(FormatName(_name));
    // The summary is rebuilt from the album record, so this has to come after the change.
    RefreshFirstScrape();
    gameStateScript::SaveNeeded();
}

void saveData::Save(const saveDataStage& _stage, int _stageIndex, bool _complete) {
    saveDataGame* album = Album();
    if (album == nullptr) return;
    saveDataStage* slot = StageAt(_stageIndex, "Save");
    if (slot == nullptr) return;
    *slot = _stage;
    if (_complete) {
        // The maximum keeps progress from falling when an earlier stage is completed again: with 9
        // stored, completing index 2 leaves 9. Completing index 7 brings it to at least 8, the
        // value SaveComplete waits for.
        album->stagesComplete = std::max(album->stagesComplete, _stageIndex + 1);
        // Completion ends the revisit. The slot is filled before this, so _stage may even refer to
        // tempStage itself.
        album->tempStage = saveDataStage();
    }
    RefreshFirstScrape();
    gameStateScript::SaveNeeded();
}

void saveData::SaveTemp(const saveDataStage& _stage) {
    saveDataGame* album = Album();
    if (album == nullptr) return;
    // Replaces any earlier copy, whichever stage it was for. The caller sets state to the stage
    // index plus one, or TempStageExists will not find it.
    album->tempStage = _stage;
    gameStateScript::SaveNeeded();
}

bool saveData::DiscardTemp() {
    saveDataGame* album = Album();
    // State 0 means there is no copy, so nothing changes and no write is requested.
    if (album == nullptr || album->tempStage.state <= 0) return false;
    Log::Info("Deleting Temp Stage " + std::to_string(album->tempStage.state));
    album->tempStage = saveDataStage();
    Log::Info("Temp Stage is now " + std::to_string(album->tempStage.state));
    gameStateScript::SaveNeeded();
    return true;
}

bool saveData::SaveComplete(bool _darkStar) {
    saveDataGame* album = Album();
    // Accepts only exactly 8, so once 9 or 10 is stored a second call changes nothing and returns
    // false.
    if (album == nullptr || album->stagesComplete != 8) return false;
    album->stagesComplete = _darkStar ? 10 : 9;
    RefreshFirstScrape();
    // Written at once instead of on the deferred schedule. If that fails, the new value stays in
    // memory, a later write is requested and the result is false.
    const bool written = SaveAlbumToDisk();
    if (!written) gameStateScript::SaveNeeded();
    return written;
}

bool saveData::SetUnlock(int _index, bool _value) {
    saveDataGame* album = Album();
    if (album == nullptr) return false;
    if (_index < 0) {
        Log::Warning("saveData.SetUnlock : unlock index " + std::to_string(_index) + " is negative");
        return false;
    }
    // True is returned only for a real change. Missing flags read as false, so clearing one ends
    // here without creating or growing the array.
    if (Flag(album->unlocks, _index) == _value) return false;
    auto& flags = album->unlocks;
    const auto at = static_cast<std::size_t>(_index);
    if (!_value && (!flags || at >= flags->size())) return false;
    if (!flags) flags = MakeSaveArray<bool>();
    // Grows just far enough: setting index 5 in an array of 3 gives 6 flags, with 3 and 4 false.
    if (flags->size() <= at) flags->resize(at + 1, false);
    (*flags)[at] = _value;
    gameStateScript::SaveNeeded();
    return true;
}
