// How the save records are stored: their classes and members, in the order
// the files hold them.
#include "engine/io/nrbf_map.h"
#include "input/gameLibrary.h"
#include "state/saveData.h"

namespace engine::nrbf {

// Maps the save records to their stored form and turns whole records into bytes and back. Each
// Record gives a stored type name and library, and its Fields hands a visitor the stored name of
// each member with a pointer to that member, so one list describes the record for both directions.
// kValue is false only for saveDataMain and saveDataGame, the two records that are encoded as
// whole files. The specialisations must stand before the Serialize and Deserialize calls at the
// end, which use them.
template <> struct Record<historyEvent> {
    // The stored name is independent of the C++ scope: historyEvent is used here without an
    // enclosing class, yet is stored as nested in gameScript. Renaming the C++ type must leave
    // this string alone.
    static std::string Name() { return "gameScript+historyEvent"; }
    static std::string Library() { return kGameLibrary; }
    static constexpr bool kValue = true;
    template <class F> static void Fields(F& f) {
        f("action", &historyEvent::action);
        f("value", &historyEvent::value);
    }
};

template <> struct Record<saveData::saveDataBox> {
    using T = saveData::saveDataBox;
    static std::string Name() { return "saveData+saveDataBox"; }
    static std::string Library() { return kGameLibrary; }
    static constexpr bool kValue = true;
    template <class F> static void Fields(F& f) {
        // CompareChecksums takes -1 here to mean that the box no longer makes the stage depend on
        // the item checksum.
        f("next", &T::next);
        f("contentArt", &T::contentArt);
    }
};

template <> struct Record<saveData::saveDataItem> {
    using T = saveData::saveDataItem;
    static std::string Name() { return "saveData+saveDataItem"; }
    static std::string Library() { return kGameLibrary; }
    static constexpr bool kValue = true;
    template <class F> static void Fields(F& f) {
        f("grid", &T::grid);
        f("stackOrder", &T::stackOrder);
        f("type", &T::type);
        f("variant", &T::variant);
        f("movable", &T::movable);
        f("state", &T::state);
        f("flatState", &T::flatState);
        f("pinState", &T::pinState);
        f("pinTypes", &T::pinTypes);
        f("attachmentStates", &T::attachmentStates);
    }
};

template <> struct Record<saveData::saveDataZone::saveDataDrawerManager> {
    using T = saveData::saveDataZone::saveDataDrawerManager;
    // A plus sign joins a nested type to its enclosing one, as in .NET type names, so two levels
    // of nesting give two signs.
    static std::string Name() { return "saveData+saveDataZone+saveDataDrawerManager"; }
    static std::string Library() { return kGameLibrary; }
    static constexpr bool kValue = true;
    template <class F> static void Fields(F& f) { f("drawer", &T::drawer); }
};

template <> struct Record<saveData::saveDataZone> {
    using T = saveData::saveDataZone;
    static std::string Name() { return "saveData+saveDataZone"; }
    static std::string Library() { return kGameLibrary; }
    static constexpr bool kValue = true;
    template <class F> static void Fields(F& f) {
        f("items", &T::items);
        f("boxes", &T::boxes);
        f("doorHinge", &T::doorHinge);
        f("doorSlide", &T::doorSlide);
        f("doorFold", &T::doorFold);
        f("environmentMisc", &T::environmentMisc);
        f("drawerManager", &T::drawerManager);
    }
};

template <> struct Record<saveData::saveDataStage> {
    using T = saveData::saveDataStage;
    static std::string Name() { return "saveData+saveDataStage"; }
    static std::string Library() { return kGameLibrary; }
    static constexpr bool kValue = true;
    template <class F> static void Fields(F& f) {
        f("state", &T::state);
        f("zone", &T::zone);
        f("x", &T::x);
        f("y", &T::y);
        f("tod", &T::tod);
        f("zones", &T::zones);
        f("history", &T::history);
        f("historyZones", &T::historyZones);
        f("image", &T::image);
        // Both checksums can be absent after decoding, and CompareChecksums counts an absent one
        // as a mismatch when it gets to compare it.
        f("checksumZone", &T::checksumZone);
        f("checksumItem", &T::checksumItem);
    }
};

template <> struct Record<saveData::saveDataMain> {
    using T = saveData::saveDataMain;
    static std::string Name() { return "saveData+saveDataMain"; }
    static std::string Library() { return kGameLibrary; }
    static constexpr bool kValue = false;
    template <class F> static void Fields(F& f) {
        f("m_ver", &T::m_ver);
        f("saves", &T::saves);
        f("resume", &T::resume);
        f("stickers", &T::stickers);
        // These flags belong to the main file and are the ones CheckMainUnlock reads; saveDataGame
        // stores a separate member under the same name.
        f("unlocks", &T::unlocks);
    }
};

template <> struct Record<saveData::saveDataGame> {
    using T = saveData::saveDataGame;
    static std::string Name() { return "saveData+saveDataGame"; }
    static std::string Library() { return kGameLibrary; }
    static constexpr bool kValue = false;
    template <class F> static void Fields(F& f) {
        f("m_ver", &T::m_ver);
        f("name", &T::name);
        f("color", &T::color);
        f("stagesComplete", &T::stagesComplete);
        f("unlocks", &T::unlocks);
        // The decoded array may be null or short. CheckShape pads it to c_stageCount after
        // reading, so the length in the file is not a guarantee.
        f("stages", &T::stages);
        f("tempStage", &T::tempStage);
    }
};

}  // namespace engine::nrbf

std::vector<std::uint8_t> saveData::EncodeMain(const saveDataMain& _main) { return engine::nrbf::Serialize(_main); }

// WriteAlbum calls this inside its try block and before the file is written, so an exception from
// encoding leaves the old album in place.
std::vector<std::uint8_t> saveData::EncodeGame(const saveDataGame& _game) { return engine::nrbf::Serialize(_game); }

// Neither decoder returns null: bad bytes are reported by an exception, which LoadMain and
// ReadAlbum catch. The version is not checked here either; LoadMain compares ver() with c_ver
// afterwards.
std::shared_ptr<saveData::saveDataMain> saveData::DecodeMain(std::span<const std::uint8_t> _bytes) {
    return std::make_shared<saveDataMain>(engine::nrbf::Deserialize<saveDataMain>(_bytes));
}

// Each call builds a new album object, which lets LoadMain decode several files on different
// threads without sharing a result.
std::shared_ptr<saveData::saveDataGame> saveData::DecodeGame(std::span<const std::uint8_t> _bytes) {
    return std::make_shared<saveDataGame>(engine::nrbf::Deserialize<saveDataGame>(_bytes));
}
