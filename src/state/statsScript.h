// The sticker service: maps the sticker vocabulary to the sticker data, unlocks stickers in the main
// save and toilet unlocks in the current album, and receives the game's special events. One
// component lives on the game-state service's object for the whole run; its operations are static.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "state/statsTypes.h"

class statsScript : public engine::Component, public statsTypes {
    ENGINE_COMPONENT(statsScript)
public:
    static inline statsScript* s_instance = nullptr;

    // True when the sticker was unlocked now for the first time and the award counts as new.
    static bool AwardSticker(stickers sticker) { return AwardSticker(sticker, false); }
    static bool AwardSticker(stickers sticker, bool albumUnlock);
    // Special events are received and not recorded.
    static void SpecialEvent(specialEvents event) {
        if (s_specialEventWatch) s_specialEventWatch(event);
    }
    // Developer aid and test seam: sees every special event as it is raised; empty in play.
    static inline void (*s_specialEventWatch)(specialEvents) = nullptr;
    static void ToiletFlush(unlocks toilet);
    // Reports the first pending award after 0.5 s (the report is one log line: the game has no
    // achievement service).
    static void StickerAwardEffect();
    // Stops the waiting reports and reports every pending award now.
    static void StickerAwardEffectAll();
    static constexpr const char* c_reportLine =
        "statsScript : sticker award noted (no achievement service in this game)";

    // Maps the vocabulary to the sticker data's ids (ignoring case) and finds the starting stickers.
    // The component's start does this with the game-state service's sticker data.
    void MapStickers(const std::vector<std::string>& ids);

    void Awake() override;
    // Reads the "special_" preferences and maps the service's sticker data.
    void Start() override;
    void OnDestroy() override;

    std::map<stickers, int32_t> m_stickerMap;
    std::vector<int32_t> m_stickerInitial;
    std::vector<stickers> m_pendingAchievements;
    std::map<specialEvents, bool> m_specialEvents;

private:
    engine::Routine ReportFirst();
    // Unlock flags through the save data: sticker flags write the main file (true when a flag
    // changed, whether or not the write went through), toilet unlocks mark the album dirty.
    static bool UnlockSticker(int32_t index);
    static bool UnlockStickers(const std::vector<int32_t>& indexes);
    static bool SetAlbumUnlock(int32_t index, bool value);
    static bool AlbumUnlock(int32_t index);
};
