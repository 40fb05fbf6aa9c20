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

class statsScript : public engine::Component {
    ENGINE_COMPONENT(statsScript)
public:
    enum class stickers : int32_t {
        none = 0, initial = 1, sticker_brain = 2, sticker_music = 3, sticker_star = 4, sticker_dab = 5,
        sticker_cookie = 6, sticker_skeleton = 7, sticker_graduation = 8, sticker_gaming = 9,
        sticker_fashion = 10, sticker_roleplaying = 11, sticker_undies = 12, sticker_coffee = 13,
        sticker_guitar = 14, sticker_dog = 15, sticker_returningHome = 16, sticker_microwave = 17,
        sticker_lightbulb = 18, sticker_independence = 19, sticker_plant = 20, sticker_love = 21,
        sticker_blocks = 22, sticker_plushToys = 23, sticker_toilet = 24, sticker_house = 25
    };
    // Per-album toilet unlocks, indexes into the album's unlock flags.
    enum class unlocks : int32_t {
        toilet_studioapt = 0, toilet_sharehouse = 1, toilet_boyfriendapt = 2, toilet_soloApt = 3,
        toilet_house1 = 4, toilet_house2 = 5
    };
    enum class specialEvents : int32_t {
        puzzleCube = 0, tapeDeck = 1, alarmSet = 2, mannequinDab = 3, toiletFlush = 4, toiletRollReverse = 5,
        computerBoot = 6
    };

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
    static constexpr const char* c_reportLine = "statsScript : sticker award noted (no achievement service in this game)";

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
    // Unlock flags through the save data: sticker flags write the main file (false when nothing
    // changed or the write failed), toilet unlocks mark the album dirty.
    static bool UnlockSticker(int32_t index);
    static bool UnlockStickers(const std::vector<int32_t>& indexes);
    static bool SetAlbumUnlock(int32_t index, bool value);
    static bool AlbumUnlock(int32_t index);
};

ENGINE_ENUM(statsScript::stickers, none, initial, sticker_brain, sticker_music, sticker_star, sticker_dab,
            sticker_cookie, sticker_skeleton, sticker_graduation, sticker_gaming, sticker_fashion,
            sticker_roleplaying, sticker_undies, sticker_coffee, sticker_guitar, sticker_dog, sticker_returningHome,
            sticker_microwave, sticker_lightbulb, sticker_independence, sticker_plant, sticker_love, sticker_blocks,
            sticker_plushToys, sticker_toilet, sticker_house)
ENGINE_ENUM(statsScript::unlocks, toilet_studioapt, toilet_sharehouse, toilet_boyfriendapt, toilet_soloApt,
            toilet_house1, toilet_house2)
ENGINE_ENUM(statsScript::specialEvents, puzzleCube, tapeDeck, alarmSet, mannequinDab, toiletFlush,
            toiletRollReverse, computerBoot)
