// The sticker, unlock and special-event names the game awards and raises. Code that only names them
// includes this header, not the sticker service's.
#pragma once

#include <cstdint>

#include "engine/core/core.h"

// Holds only enums, so statsScript can inherit from it and use the names unqualified without
// gaining any data.
struct statsTypes {
    // These names are matched to the sticker data's ids, ignoring case, so renaming one here
    // without its id leaves it unmapped. The numbers are not sticker indexes; m_stickerMap
    // translates them.
    enum class stickers : int32_t {
        none = 0,
        // Stands for the whole group of starting stickers, not for one sticker.
        initial = 1,
        sticker_brain = 2,
        sticker_music = 3,
        sticker_star = 4,
        sticker_dab = 5,
        sticker_cookie = 6,
        sticker_skeleton = 7,
        sticker_graduation = 8,
        sticker_gaming = 9,
        sticker_fashion = 10,
        sticker_roleplaying = 11,
        sticker_undies = 12,
        sticker_coffee = 13,
        sticker_guitar = 14,
        sticker_dog = 15,
        sticker_returningHome = 16,
        sticker_microwave = 17,
        sticker_lightbulb = 18,
        sticker_independence = 19,
        sticker_plant = 20,
        sticker_love = 21,
        sticker_blocks = 22,
        sticker_plushToys = 23,
        sticker_toilet = 24,
        sticker_house = 25
    };
    // Per-album toilet unlocks, indexes into the album's unlock flags.
    enum class unlocks : int32_t {
        toilet_studioapt = 0,
        toilet_sharehouse = 1,
        toilet_boyfriendapt = 2,
        toilet_soloApt = 3,
        toilet_house1 = 4,
        // ToiletFlush uses this value as the upper end of its range and checks each flag from 0 up
        // to it, so the values must stay without gaps and this one must stay the highest.
        toilet_house2 = 5
    };
    // The names form the preference keys read at start, so renaming one loses its stored flag.
    enum class specialEvents : int32_t {
        puzzleCube = 0,
        tapeDeck = 1,
        alarmSet = 2,
        mannequinDab = 3,
        toiletFlush = 4,
        toiletRollReverse = 5,
        computerBoot = 6
    };
};

// MapStickers goes through the enum's listed names and values, so a new sticker has to be added
// here as well as in the enum.
ENGINE_ENUM(statsTypes::stickers, none, initial, sticker_brain, sticker_music, sticker_star, sticker_dab,
            sticker_cookie, sticker_skeleton, sticker_graduation, sticker_gaming, sticker_fashion, sticker_roleplaying,
            sticker_undies, sticker_coffee, sticker_guitar, sticker_dog, sticker_returningHome, sticker_microwave,
            sticker_lightbulb, sticker_independence, sticker_plant, sticker_love, sticker_blocks, sticker_plushToys,
            sticker_toilet, sticker_house)
ENGINE_ENUM(statsTypes::unlocks, toilet_studioapt, toilet_sharehouse, toilet_boyfriendapt, toilet_soloApt,
            toilet_house1, toilet_house2)
ENGINE_ENUM(statsTypes::specialEvents, puzzleCube, tapeDeck, alarmSet, mannequinDab, toiletFlush, toiletRollReverse,
            computerBoot)
