#pragma once
// The save records and the static holder of all save data.
//
// Arrays and strings of the records are shared references: nullable, shared
// between records when assigned and kept without copying, as the save files
// record them. Records copied whole (the value records) share their arrays.
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/math/vector.h"
#include "grid/saveRecords.h"

namespace engine::nrbf {
template <class T> struct Record;
}

// One recorded action of a stage's history. The stage controller keeps its
// history in these (stored as "gameScript+historyEvent"); it names the type
// gameScript::historyEvent.
struct historyEvent {
    std::uint8_t action = 0;
    std::int16_t value = 0;
    historyEvent() = default;
    historyEvent(std::uint8_t _action, int _value) : action(_action), value(static_cast<std::int16_t>(_value)) {}
    std::uint8_t Action() const { return action; }
    std::int16_t Value() const { return value; }
};

class saveData {
public:
    static constexpr int c_ver = 2;

    // The room records live with the zone that writes them.
    using saveDataBox = ::saveDataBox;
    using saveDataItem = ::saveDataItem;
    using saveDataZone = ::saveDataZone;

    struct saveDataStage {
        std::int32_t state = 0;
        std::int32_t zone = 0;
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t tod = 0;
        saveArray<saveDataZone> zones;
        saveArray<historyEvent> history;
        saveArray<saveDataZone> historyZones;
        saveArray<std::uint8_t> image;
        saveString checksumZone;
        saveString checksumItem;
        saveDataStage() = default;
        saveDataStage(std::int32_t _state, std::int32_t _zone, std::int32_t _x, std::int32_t _y, std::int32_t _tod,
                      saveArray<saveDataZone> _zones, saveArray<historyEvent> _history,
                      saveArray<saveDataZone> _historyZones, saveArray<std::uint8_t> _image, saveString _checksumZone,
                      saveString _checksumItem);
    };

    // Root of the main file.
    class saveDataMain {
    public:
        saveDataMain();
        int ver() const { return m_ver; }

        saveArray<std::int32_t> saves;
        std::int32_t resume = -1;
        saveArray<bool> stickers;
        saveArray<bool> unlocks;

    private:
        template <class> friend struct engine::nrbf::Record;
        std::int32_t m_ver = c_ver;
    };

    // Root of one album file.
    class saveDataGame {
    public:
        static constexpr std::size_t c_maxName = 32;  // UTF-16 units
        saveDataGame();
        saveDataGame(const std::string& _name, std::int32_t _color);
        int ver() const { return m_ver; }

        saveString name;
        std::int32_t color = 0;
        std::int32_t stagesComplete = 0;
        saveArray<bool> unlocks;
        saveArray<saveDataStage> stages;
        saveDataStage tempStage;

    private:
        template <class> friend struct engine::nrbf::Record;
        std::int32_t m_ver = c_ver;
    };

    // The summary of one album shown by the album scene; never written to a file.
    struct saveScrape {
        saveString name;
        std::int32_t color = 0;
        std::int32_t stageComplete = 0;
        std::int32_t stageReached = -1;
        saveScrape() = default;
        explicit saveScrape(const saveDataGame& _game);
        saveScrape(saveString _name, std::int32_t _color, std::int32_t _stageComplete, std::int32_t _stageReached);
    };

    // A stage with the held item, kept in memory only.
    struct saveDataSnapshot {
        saveDataStage stage;
        saveArray<saveDataItem> items;
        engine::Vector2 itemOffset;
        saveDataSnapshot() = default;
        // The stage part: state 1, the given room, camera offset and clock, the
        // room records, and empty history, history rooms, image and checksums.
        saveDataSnapshot(saveArray<saveDataZone> _zones, std::int32_t _zone, std::int32_t _x, std::int32_t _y,
                         std::int32_t _tod, saveArray<saveDataItem> _items, engine::Vector2 _itemOffset);
    };

    // The album's last reached stage: the index before the first stage never
    // started (-1 when the first was never started, 7 when all were).
    static int GetLastStage(const saveDataGame& _game);

    // A text cut to its first _units UTF-16 units. A cut that splits a
    // surrogate pair leaves U+FFFD, as the stored files show it.
    static std::string CutUtf16(const std::string& _text, std::size_t _units);

    // The records as MS-NRBF graphs (without gzip). Decoding throws
    // std::runtime_error on anything that is not a record of that kind.
    static std::vector<std::uint8_t> EncodeMain(const saveDataMain& _main);
    static std::vector<std::uint8_t> EncodeGame(const saveDataGame& _game);
    static std::shared_ptr<saveDataMain> DecodeMain(std::span<const std::uint8_t> _bytes);
    static std::shared_ptr<saveDataGame> DecodeGame(std::span<const std::uint8_t> _bytes);

    // ---- the save data of the run ---------------------------------------------------------------
    static constexpr int c_maxSaves = 5;
    static constexpr int c_stageCount = 8;
    // Album numbers are one digit: discovery reads the single character before ".sav".
    static constexpr int c_maxFileNumber = 9;
    // Largest file read (compressed and decompressed): a full album is well under a megabyte.
    static constexpr std::size_t c_maxFileSize = 64u << 20;

    // The save data of the run lives in the current world (a fresh world starts with none); the
    // static operations below are its facade.
    struct saveStore;
    static saveStore& store();

    // ---- queries --------------------------------------------------------------------------------
    static bool SaveActive();
    static int SaveCount();
    static int MaxSaves() { return c_maxSaves; }
    static bool AlbumsExist();
    static bool SaveDataLoaded();
    // The file number at that list position; -1 (with a warning) outside the list.
    static int GetFileIndex(int _index);
    static std::vector<saveScrape> LoadScrape();
    static saveScrape GetAlbumInfo();
    static int GetLastStage();
    static std::int32_t GetAlbumColor();
    static bool CheckStageComplete(int _stageIndex);
    static saveDataStage GetStage(int _stageIndex);
    static saveDataStage GetTempStage();
    static int GetFirstUnfinishedStage();
    static bool GetStageInProgress(int _stageIndex);
    static bool TempStageActive(int _stageIndex);
    static bool TempStageExists(int _stageIndex);
    // Whether the revisit copy of a complete stage differs from its saved record in what it holds.
    static bool UnsavedChanges(int _stageIndex);
    static bool DarkStarValid(int _stageIndex);
    static bool DarkStarClear();
    static int GetResume();
    // Whether the title offers to continue (may make the first album current).
    static bool CheckResume();
    static bool HasStickers();
    static bool StickerUnlocked(int _index);
    static bool CheckMainUnlock(int _index);
    static bool CheckUnlock(int _index);
    static bool CheckUnlock(const std::vector<int>& _indexes);
    // One checksum comparison of a saved stage against expected texts.
    static bool CompareChecksums(int _stageIndex, const std::string& _zone, const std::string& _item, bool _strict);

    // ---- operations -----------------------------------------------------------------------------
    // Reads the main file and matches the album files to its list.
    static void LoadMain();
    static void NewSave(const std::string& _name, std::int32_t _color);
    // The new album's file number; -1 when there is no album or no free number.
    static int CloneSave(const std::string& _name, std::int32_t _color);
    static bool Load(int _index);
    static bool LoadFirstSave();
    static void Save(const std::string& _name);
    static void Save(const saveDataStage& _stage, int _stageIndex, bool _complete);
    static void SaveTemp(const saveDataStage& _stage);
    static bool DiscardTemp();
    static bool SaveComplete(bool _darkStar);
    static bool SetResume(int _stageIndex);
    static bool ClearResume();
    static bool SaveMain(const std::vector<std::int32_t>& _saves);
    static bool UnlockSticker(int _index);
    static bool UnlockSticker(const std::vector<int>& _indexes);
    static bool SetMainUnlock(int _index);
    static bool SetUnlock(int _index, bool _value);
    // Removes that list position and its summary; the removed album's colour.
    static std::int32_t RemoveMissingSave(int _index);
    static bool Delete();
    static bool DeleteAllData();
    static bool SaveAlbumToDisk();
    static bool SaveMainToDisk();
    static std::string FormatName(const std::string& _name);

    // ---- files ----------------------------------------------------------------------------------
    static std::string MainPath();
    static std::string AlbumPath(int _index);
    // The smallest number 0..9 neither listed nor held by a file or folder of that name; -1 when none.
    static int FreeFileNumber();
    // Writes the main file again when its last write failed.
    static void RetryMainWrite();
    // Albums left while their changes could not be written are kept by number and written at every
    // later save point until that works or the number goes.
    static void RetryUnwritten();
    static bool HasUnwritten();
    static void ForgetUnwritten(int _index);
    // The current album stands in for a file that could not be read; it is never written.
    static bool IsStandIn();
    // Forgets all save data of the run, as before the first LoadMain (tests start from here).
    static void Reset();

private:
    static void RefreshFirstScrape();
    // Makes an album current under a new number: written at once, first in the list.
    static void AddCurrentFirst(int _index);
    // Pads a stages array that is null or short to 8 all-zero records; says so, or "" when whole.
    static std::string CheckShape(saveDataGame& _game);
    // The album file read and decoded, with the warning of what went wrong; null then.
    static std::shared_ptr<saveDataGame> ReadAlbum(const std::string& _path);
    static bool WriteAlbum(int _index, const saveDataGame& _game);
    // Before another album becomes current: keeps the current one when its changes are still unwritten.
    static void KeepUnwritten();
};

struct saveData::saveStore : engine::WorldService {
    // The current album's file number (-1 for none), the main record (null until loaded), the
    // current album (null for none) and one summary per listed album, in list order.
    int m_index = -1;
    std::shared_ptr<saveDataMain> m_main;
    std::shared_ptr<saveDataGame> m_data;
    std::vector<saveScrape> m_scrape;
    bool s_savesApplied = false;
    // The current album stands in for a file that could not be read.
    bool s_standIn = false;
    // The main file could not be read: it is kept, and the record lives in memory only.
    bool s_mainUnreadable = false;
    // Suffix under which the old main file is kept before the first write over it ("" for none).
    std::string s_mainSetAside;
    bool s_mainWritePending = false;
    // Albums left with changes not yet written, by file number.
    std::map<int, std::shared_ptr<saveDataGame>> s_unwritten;
};
