#pragma once
// The save records and the static holder of all save data.
//
// Arrays and strings of the records are shared references: nullable, shared
// between records when assigned and kept without copying, as the save files
// record them. Records copied whole (the value records) share their arrays.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/math/vector.h"

namespace engine::nrbf {
template <class T>
struct Record;
}

// Shared references used by the records: null, or one object that every
// record assigned from it shares.
template <class T>
using saveArray = std::shared_ptr<std::vector<T>>;
using saveString = std::shared_ptr<std::string>;

template <class T>
saveArray<T> MakeSaveArray(std::vector<T> v = {}) {
  return std::make_shared<std::vector<T>>(std::move(v));
}
inline saveString MakeSaveString(std::string s = {}) { return std::make_shared<std::string>(std::move(s)); }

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

  struct saveDataBox {
    std::int32_t next = 0;
    std::int32_t contentArt = 0;
    saveDataBox() = default;
    saveDataBox(std::int32_t _next, std::int32_t _contentArt) : next(_next), contentArt(_contentArt) {}
  };

  struct saveDataItem {
    std::int32_t grid = 0;
    std::int32_t stackOrder = 0;
    saveString type;
    std::int32_t variant = 0;
    bool movable = false;
    std::int32_t state = 0;
    std::int32_t flatState = 0;
    std::int32_t pinState = 0;
    saveArray<std::int32_t> pinTypes;
    saveArray<std::int32_t> attachmentStates;
    saveDataItem() = default;
    saveDataItem(std::int32_t _grid, std::int32_t _stackOrder, saveString _type, std::int32_t _variant, bool _movable,
                 std::int32_t _state, std::int32_t _flatState, std::int32_t _pinState,
                 saveArray<std::int32_t> _pinTypes, saveArray<std::int32_t> _attachmentStates);
  };

  struct saveDataZone {
    struct saveDataDrawerManager {
      saveArray<bool> drawer;
      saveDataDrawerManager() = default;
      explicit saveDataDrawerManager(saveArray<bool> _drawer) : drawer(std::move(_drawer)) {}
    };

    saveArray<saveDataItem> items;
    saveArray<saveDataBox> boxes;
    saveArray<bool> doorHinge;
    saveArray<bool> doorSlide;
    saveArray<bool> doorFold;
    saveArray<bool> environmentMisc;
    saveArray<saveDataDrawerManager> drawerManager;
    saveDataZone() = default;
    // The drawer stacks come before the lamps here, unlike the field order.
    saveDataZone(saveArray<saveDataItem> _items, saveArray<saveDataBox> _boxes, saveArray<bool> _doorHinge,
                 saveArray<bool> _doorSlide, saveArray<bool> _doorFold,
                 saveArray<saveDataDrawerManager> _drawerManager, saveArray<bool> _environmentMisc);
  };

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
    template <class>
    friend struct engine::nrbf::Record;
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
    template <class>
    friend struct engine::nrbf::Record;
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
};
