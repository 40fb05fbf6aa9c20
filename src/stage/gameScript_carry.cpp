// The seventh stage's start: the sixth stage's saved arrangement re-created in the new rooms. The
// rooms run each pass (zoneScript_carry.cpp); this side orders them, hands them their tables and
// reports what could not be placed.
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/log.h"
#include "grid/zoneScript.h"
#include "stage/gameScript.h"
#include "state/gameStateScript.h"
#include "state/saveData.h"

void gameScript::MatchItemsToStage(int stage) {
    const std::string number = std::to_string(stage);
    if (!saveData::CheckStageComplete(stage)) {
        engine::Log::Warning("save file not found or stage " + number + " not complete", this);
        return;
    }
    if (!gameStateScript::CompareChecksums(stage, false)) {
        engine::Log::Warning("stage " + number + " has a bad zone checksum", this);
        return;
    }
    const saveData::saveDataStage record = saveData::GetStage(stage);
    // Finished with every item valid: the ignore list keeps its items where this stage put them, and
    // the remainder only goes where it is valid.
    const bool allValid = record.state == 2;
    const std::vector<std::string> noIgnore;
    const std::vector<saveDataItem> noItems;
    // A carried record with fewer rooms gives the others no saved items; the wildcard still serves them.
    const auto savedItems = [&record, &noItems](size_t i) -> const std::vector<saveDataItem>& {
        if (!record.zones || i >= record.zones->size()) return noItems;
        const auto& items = (*record.zones)[i].items;
        return items ? *items : noItems;
    };
    std::vector<matchItem> list;
    const size_t n = m_zones.size();
    for (size_t i = 0; i < n; ++i)
        if (zoneScript* z = m_zones[i].get())
            z->DisconnectItems(list, allValid ? m_stageMatchIgnoreItems : noIgnore, static_cast<int32_t>(i));
    for (size_t i = 0; i < n; ++i) {
        m_currentZone = static_cast<int32_t>(i);
        if (zoneScript* z = m_zones[i].get()) z->MatchItems(list, m_stageMatchReplace, savedItems(i), m_currentZone);
    }
    for (size_t i = 0; i < n; ++i) {
        m_currentZone = static_cast<int32_t>(i);
        if (zoneScript* z = m_zones[i].get())
            z->MatchRemaining(list, m_stageMatchMimic, savedItems(i), m_currentZone, allValid);
    }
    const auto report = [this, &list] {
        for (const matchItem& m : list) engine::Log::Info(m.item ? m.item->gameObject().name : "(gone)", this);
    };
    if (!list.empty()) {
        engine::Log::Warning("MatchItemsToStage has not matched " + std::to_string(list.size()) +
                                 " items! Will try to match anywhere",
                             this);
        report();
    }
    for (size_t i = 0; i < n; ++i) {
        m_currentZone = static_cast<int32_t>(i);
        if (zoneScript* z = m_zones[i].get()) z->MatchWildcard(list);
    }
    zoneScript::MatchFinish(list, m_zones);
    m_currentZone = 0;
    ShowOnlyCurrentZone();
    if (!list.empty()) {
        engine::Log::Error("MatchItemsToStage could not match " + std::to_string(list.size()) + " items!", this);
        report();
    }
    // The history and its replay start from the carried arrangement.
    m_history.zones.clear();
    for (const auto& z : m_zones) m_history.zones.push_back(z ? z->GetSaveData() : saveDataZone{});
}
