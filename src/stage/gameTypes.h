// The stage controller's vocabulary: its states, phases and end modes, history actions, hover result
// kinds, pin art and carry-over records. Code that only names these includes this header.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/core.h"
#include "grid/zoneTypes.h"
#include "state/saveData.h"

class itemScript;
namespace engine {
class Sprite;
}

struct gameTypes {
    enum class gameState : int32_t { play = 0, arrange = 1, pack = 2 };
    enum class packShow : int32_t { unboxed = 0, boxed = 1, unmovable = 2, movable = 3, boxes = 4 };
    enum class musicPlayerId : int32_t { player0 = 0, player1 = 1, player2 = 2 };
    // History actions; there is no 0.
    enum class ha : uint8_t {
        changeZone = 1,
        boxOpen = 2,
        boxTake = 3,
        boxClear = 4,
        itemRotate = 5,
        itemInteract = 6,
        itemPickUp = 7,
        itemPlace = 8,
        itemShelf = 9,
        stageUse = 10
    };

    // One recorded action of a stage: an action byte and a 16-bit value, stored as the save records keep it.
    using historyEvent = ::historyEvent;

    // Pin art of pinboard pins and fridge magnets.
    struct pinType {
        std::shared_ptr<engine::Sprite> sprite;
        engine::Color tint = engine::Color::white();
        void fields(engine::Fields& f);
    };

    // The carry-over records belong to the rooms' carry-over passes.
    using matchItem = zoneTypes::matchItem;
    using MatchReplace = zoneTypes::MatchReplace;

    enum class gamePhase : int32_t { unpack = 0, validate = 1 };
    enum class gameEndMode : int32_t { unfinished = 0, allItemsValid = 1, noItemsValid = 2 };
    enum class selectionState : int32_t { none = 0, held = 1, raise = 2, chase = 3 };
    enum class selectionType : int32_t {
        none = 0,
        occlusion = 1,
        occlusionDrawer = 2,
        box = 3,
        boxEmpty = 4,
        usableDrawer = 5,
        usableDoorHinge = 6,
        usableDoorSlide = 7,
        usableDoorFold = 8,
        usableGeneric = 9,
        gridFlat = 10,
        gridFlatFlipped = 11,
        gridLeft = 12,
        gridRight = 13,
        gridRack = 14,
        gridBar = 15,
        item = 16,
        itemStack = 17,
        itemStackFlipped = 18,
        itemHanger = 19,
        itemClothesOverHanger = 20,
        itemHangerOverClothes = 21,
        itemShelf = 22,
        itemCombine = 23,
        specialHook = 24,
        specialShelf = 25
    };
    enum class validationEffect : int32_t { none = 0, show = 1, appear = 2, zoneChange = 3, quickFade = 4 };
    enum class tutorialState : int32_t { none = 0, showing = 1, complete = 2 };

    // Groups of hover results.
    static bool IsNothing(selectionType t) { return t <= selectionType::occlusionDrawer; }
    static bool IsUsable(selectionType t) { return t >= selectionType::boxEmpty && t <= selectionType::usableGeneric; }
    static bool IsGrid(selectionType t) { return t >= selectionType::gridFlat && t <= selectionType::gridBar; }
    static bool isItem(selectionType t) { return t >= selectionType::item && t <= selectionType::itemCombine; }
    static bool IsStack(selectionType t) {
        return t == selectionType::itemStack || t == selectionType::itemStackFlipped ||
               t == selectionType::itemClothesOverHanger || t == selectionType::itemHangerOverClothes ||
               t == selectionType::itemCombine;
    }
    static bool IsPlacable(selectionType t) {
        return IsGrid(t) || (t >= selectionType::itemStack && t <= selectionType::specialShelf);
    }
};

ENGINE_ENUM(gameTypes::gameState, play, arrange, pack)
ENGINE_ENUM(gameTypes::packShow, unboxed, boxed, unmovable, movable, boxes)
ENGINE_ENUM(gameTypes::musicPlayerId, player0, player1, player2)
ENGINE_ENUM(gameTypes::gameEndMode, unfinished, allItemsValid, noItemsValid)
