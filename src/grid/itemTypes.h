// The item's vocabulary: poses, facings, stacking and combining families, place kinds, looks and pin
// states, and its authored records (art variants, sound ids, pin slots). Code that only names these
// includes this header, not the item's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/render/renderer.h"

namespace engine {
class Sprite;
class Material;
}  // namespace engine

struct itemTypes {
    // ---- enumerations ---------------------------------------------------------------------------
    // Poses; the values do not follow the declaration order and are stored as they are.
    enum class itemState : int32_t {
        normal = 0,
        flipped = 1,
        reverse = 3,
        reverseFlipped = 4,
        hooked = 2,
        hookedFlipped = 9,
        standing = 5,
        standingFlipped = 6,
        wallRight = 7,
        wallLeft = 8,
        holder = 10,
        holderFlipped = 11,
        bar = 12,
        barFlipped = 13,
        rack = 14,
        rackFlipped = 15,
        hanger = 16,
        hangerFlipped = 17,
        stacked = 18,
        stackedFlipped = 19,
        combined = 20,
        combinedFlipped = 21
    };
    enum class flipType : int32_t { none = 0, twoWay = 1, FourWay = 2 };
    enum class RotateType : int32_t { rightFacing = 0, leftFacing = 1 };
    enum class hangerType : int32_t { top = 0, bottom = 1 };
    enum class combineType : int32_t { none = 0, mug = 1, umbrellaStand = 2, ukulele = 3, oilBurner = 4 };
    // Stacking families, one bit each (bit value 1 is never used).
    enum class stackId : int32_t {
        none = 0,
        plateSmall = 2,
        plateLarge = 4,
        bowl = 8,
        tray = 16,
        teaTowel = 32,
        boardgame = 64,
        book = 128,
        dvd = 256,
        mousepad = 512,
        clothing = 1024,
        toiletPaper = 2048,
        towel = 4096,
        paper = 8192,
        choppingBoard = 16384,
        markers = 32768,
        coasters = 65536,
        teaCandles = 131072,
        bambooSteamer = 262144,
        medication = 524288,
        babyBlocks = 1048576,
        saucer = 2097152,
        foamHead = 4194304,
        plantPot = 8388608,
        miniDrawers = 16777216,
        placemat = 33554432,
        laptop = 67108864,
        tampons = 134217728
    };
    // The kind of place an item is put on.
    enum class nodeStyle : int32_t {
        flat = 0,
        box = 1,
        foreground = 2,
        hooked = 3,
        hookedFlipped = 4,
        standing = 5,
        standingFlipped = 6,
        wallRight = 7,
        wallLeft = 8,
        holder = 9,
        holderFlipped = 10,
        bar = 11,
        barFlipped = 12,
        rack = 13,
        rackFlipped = 14,
        hanger = 15,
        hangerFlipped = 16,
        combined = 17,
        combinedFlipped = 18
    };
    enum class positionAction : int32_t { unplacable = 0, hover = 1, placedValid = 2, placedInvalid = 3 };
    enum class displayType : int32_t {
        none = 0,
        hover = 1,
        unplacable = 2,
        invalid = 3,
        unpacked = 4,
        packed = 5,
        packedMovable = 6,
        packedUnmovable = 7,
        touchSelect = 8,
        touchSelectUnplacable = 9
    };
    enum class pinState : int32_t { none = 0, pinboard = 1, fridge = 2 };
    // Sprite-mask interaction of the item's renderers: none, visible inside or outside masks.
    using maskInteraction = engine::SpriteMaskInteraction;

    using SpriteRef = std::shared_ptr<engine::Sprite>;
    using MaterialRef = std::shared_ptr<engine::Material>;

    // ---- records --------------------------------------------------------------------------------
    // One art variant of the item type.
    struct artVariant {
        std::string name;
        std::vector<std::string> oldNames;
        SpriteRef main, mainShadow, flipped, flippedShadow, reverse, reverseShadow, reverseFlipped,
            reverseFlippedShadow, stacked, stackedOn, stackedOnShadow, combined, combineMask;
        // A base whose flipped pose seats its children elsewhere than the mirror of the normal one
        // masks them with a picture of its own in that pose (drawn mirrored, as the children are).
        SpriteRef combineMaskFlipped;
        std::vector<engine::Vector2> combineMaskOffsets;  // per floor orientation of the base
        int32_t combineDepth = 0;
        SpriteRef wall, wallShadow, wallFlipped, wallFlippedShadow, hook, hookBack, hookFlipped, hookFlippedBack,
            hanger, hangerBack, hangerFlipped, hangerFlippedBack, standing, standingShadow, standingFlipped,
            standingFlippedShadow, bar, barBack, barFlipped, barFlippedBack, rack, rackFlipped, holder, holderFlipped;
        int32_t m_stackPixelSize = 0;
        int32_t m_standPixelSize = 0;
        std::string m_sweetener;

        artVariant() = default;
        explicit artVariant(std::string _name) : name(std::move(_name)) {}
        void fields(engine::Fields& f);
    };

    // Per-surface sound ids.
    struct audioID {
        std::string m_bed, m_benchtop, m_box, m_carpet, m_ceramic, m_glass, m_linoleum, m_plastic, m_shelf, m_sink,
            m_stove, m_tile, m_woodfloor, m_stacked, m_hang, m_sweetener;

        // The id for a surface; the surface may be redirected by a suffix of the id.
        std::string GetID(std::string& _surface) const;
        static std::string EvaulateSurface(const std::string& _id, std::string& _surface);
        const std::string& GetSweetener() const { return m_sweetener; }
        void fields(engine::Fields& f);
    };

    struct pinPositions {
        int32_t xPixel = 0;
        int32_t yPixel = 0;
        pinPositions() = default;
        pinPositions(int32_t x, int32_t y) : xPixel(x), yPixel(y) {}
        engine::Vector3 position() const {
            return {static_cast<float>(xPixel) * 0.01f, static_cast<float>(yPixel) * 0.01f, -0.01f};
        }
        void fields(engine::Fields& f);
    };
};

ENGINE_ENUM(itemTypes::itemState, normal, flipped, reverse, reverseFlipped, hooked, hookedFlipped, standing,
            standingFlipped, wallRight, wallLeft, holder, holderFlipped, bar, barFlipped, rack, rackFlipped, hanger,
            hangerFlipped, stacked, stackedFlipped, combined, combinedFlipped)
ENGINE_ENUM(itemTypes::flipType, none, twoWay, FourWay)
ENGINE_ENUM(itemTypes::RotateType, rightFacing, leftFacing)
ENGINE_ENUM(itemTypes::hangerType, top, bottom)
ENGINE_ENUM(itemTypes::combineType, none, mug, umbrellaStand, ukulele, oilBurner)
ENGINE_ENUM(itemTypes::stackId, none, plateSmall, plateLarge, bowl, tray, teaTowel, boardgame, book, dvd, mousepad,
            clothing, toiletPaper, towel, paper, choppingBoard, markers, coasters, teaCandles, bambooSteamer,
            medication, babyBlocks, saucer, foamHead, plantPot, miniDrawers, placemat, laptop, tampons)
ENGINE_ENUM(itemTypes::nodeStyle, flat, box, foreground, hooked, hookedFlipped, standing, standingFlipped, wallRight,
            wallLeft, holder, holderFlipped, bar, barFlipped, rack, rackFlipped, hanger, hangerFlipped, combined,
            combinedFlipped)
ENGINE_ENUM(itemTypes::positionAction, unplacable, hover, placedValid, placedInvalid)
ENGINE_ENUM(itemTypes::displayType, none, hover, unplacable, invalid, unpacked, packed, packedMovable, packedUnmovable,
            touchSelect, touchSelectUnplacable)
ENGINE_ENUM(itemTypes::pinState, none, pinboard, fridge)
