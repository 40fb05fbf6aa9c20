// Awarding stickers and toilet unlocks.
#include "state/statsScript.h"

#include <algorithm>
#include <cctype>

#include "engine/io/prefs.h"
#include "stage/stageServices.h"
#include "state/gameStateScript.h"
#include "state/stickerData.h"

ENGINE_REGISTER_COMPONENT(statsScript)

void statsScript::Awake() { s_instance = this; }

// Loads the seen flags from preferences named after each event, such as "special_tapeDeck"; a flag
// that was never stored reads as 0 and so as false. Without sticker data the maps stay empty.
void statsScript::Start() {
    // LATER: what reads the seen flags; they are kept as the preferences say.
    for (auto& [name, value] : engine::EnumTraits<specialEvents>::values())
        m_specialEvents[value] = engine::PlayerPrefs::GetInt("special_" + std::string(name), 0) == 1;
    const gameStateScript* service = gameStateScript::s_instance;
    if (service != nullptr && service->m_stickerData) MapStickers(service->m_stickerData->ids());
    else
        engine::Log::Warning("statsScript : no sticker data; stickers cannot be awarded");
}

// Clears the shared pointer only if it still points here, so destroying an older instance does not
// cut off a newer one.
void statsScript::OnDestroy() {
    if (s_instance == this) s_instance = nullptr;
}

static std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Rebuilds both tables from scratch, so it can be called again with other ids. A name that matches
// no id gets no entry, and AwardSticker then returns false for it.
void statsScript::MapStickers(const std::vector<std::string>& ids) {
    m_stickerMap.clear();
    m_stickerInitial.clear();
    for (auto& [name, value] : engine::EnumTraits<stickers>::values()) {
        const std::string member = Lower(std::string(name));
        for (size_t i = 0; i < ids.size(); ++i)
            if (Lower(ids[i]) == member) {
                m_stickerMap[value] = static_cast<int32_t>(i);
                // The first match wins if two ids differ only in case.
                break;
            }
    }
    // The starting stickers are found by id and kept as a group, in data order, for the single
    // award named initial.
    for (size_t i = 0; i < ids.size(); ++i) {
        const std::string id = Lower(ids[i]);
        if (id == "sticker_exclaim" || id == "sticker_thumbsup" || id == "sticker_hearts")
            m_stickerInitial.push_back(static_cast<int32_t>(i));
    }
}

namespace {
const stickerData::sticker* StickerRecord(int32_t index) {
    const gameStateScript* service = gameStateScript::s_instance;
    return service != nullptr && service->m_stickerData ? service->m_stickerData->at(index) : nullptr;
}
}  // namespace

// Sets the save flag first and shows the sticker only if that flag changed, so a repeated award
// returns false and queues nothing. With albumUnlock the sprite goes to the game state; otherwise
// it goes to the current stage.
bool statsScript::AwardSticker(stickers sticker, bool albumUnlock) {
    statsScript* self = s_instance;
    if (!self) return false;
    bool isNew = false;
    if (sticker == stickers::initial) {
        if (UnlockStickers(self->m_stickerInitial))
            if (stageServices* stage = stageServices::Find()) {
                stage->EnablePhotomode();
                isNew = true;
            }
    } else {
        auto it = self->m_stickerMap.find(sticker);
        if (it != self->m_stickerMap.end() && UnlockSticker(it->second)) {
            const stickerData::sticker* record = StickerRecord(it->second);
            std::shared_ptr<engine::Sprite> sprite = record != nullptr ? record->sprite : nullptr;
            if (albumUnlock) {
                gameStateScript::SetStickerUnlock(sprite);
                isNew = true;
            } else if (stageServices* stage = stageServices::Find()) {
                stage->UnlockSticker(sprite, record != nullptr ? record->page : 0);
                isNew = true;
            }
            // Without a stage the flag stays set in the save and the award is not new.
        }
    }
    if (!isNew) return false;
    auto& pending = self->m_pendingAchievements;
    // The initial award goes to the front, so ReportFirst takes it before awards that were already
    // waiting.
    if (sticker == stickers::initial) pending.insert(pending.begin(), sticker);
    else
        pending.push_back(sticker);
    return true;
}

engine::Routine statsScript::ReportFirst() {
    co_await engine::Wait(0.5f);
    // The list may have been emptied during the wait, so it is checked only now, before the first
    // entry is erased.
    if (m_pendingAchievements.empty()) co_return;
    engine::Log::Info(c_reportLine);
    m_pendingAchievements.erase(m_pendingAchievements.begin());
}

void statsScript::StickerAwardEffect() {
    if (statsScript* self = s_instance) self->StartRoutine(self->ReportFirst());
}

void statsScript::StickerAwardEffectAll() {
    statsScript* self = s_instance;
    if (!self || self->m_pendingAchievements.empty()) return;
    // Waiting reports are stopped because one left running could take an award queued after this
    // call before its own 0.5 s had passed.
    self->StopAllRoutines();
    for (size_t i = 0; i < self->m_pendingAchievements.size(); ++i) engine::Log::Info(c_reportLine);
    self->m_pendingAchievements.clear();
}

// Records the toilet, then awards the sticker once flags 0 to 5 are all set; with five of the six
// set it returns early. Flushing a toilet already recorded still runs the check, and AwardSticker
// turns down a sticker that was unlocked before.
void statsScript::ToiletFlush(unlocks toilet) {
    const int32_t index = static_cast<int32_t>(toilet);
    if (index < 0 || index > static_cast<int32_t>(unlocks::toilet_house2)) return;
    SetAlbumUnlock(index, true);
    for (int32_t i = 0; i <= static_cast<int32_t>(unlocks::toilet_house2); ++i)
        if (!AlbumUnlock(i)) return;
    AwardSticker(stickers::sticker_toilet, false);
}
