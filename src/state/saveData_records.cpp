/*
 * Builds the save records and derives two values from them: how far a game has got and a name cut
 * to fit. The default constructors make empty arrays and strings in place of null ones, and the
 * other game constructor builds on the default one. A scrape is the short form of a game, and its
 * stage reached comes from GetLastStage.
 */
#include "state/saveData.h"

saveData::saveDataStage::saveDataStage(std::int32_t _state, std::int32_t _zone, std::int32_t _x, std::int32_t _y,
                                       std::int32_t _tod, saveArray<saveDataZone> _zones,
                                       saveArray<historyEvent> _history, saveArray<saveDataZone> _historyZones,
                                       saveArray<std::uint8_t> _image, saveString _checksumZone,
                                       saveString _checksumItem)
    : state(_state),
      zone(_zone),
      x(_x),
      y(_y),
      tod(_tod),
      zones(std::move(_zones)),
      history(std::move(_history)),
      historyZones(std::move(_historyZones)),
      image(std::move(_image)),
      checksumZone(std::move(_checksumZone)),
      checksumItem(std::move(_checksumItem)) {}

saveData::saveDataMain::saveDataMain()
    : saves(MakeSaveArray<std::int32_t>()), stickers(MakeSaveArray<bool>()), unlocks(MakeSaveArray<bool>()) {}

// Starts with eight default stages, the same number GetLastStage looks at.
saveData::saveDataGame::saveDataGame()
    : name(MakeSaveString()),
      unlocks(MakeSaveArray<bool>()),
      stages(MakeSaveArray<saveDataStage>(std::vector<saveDataStage>(8))) {}

// Delegates first so that the arrays exist, then replaces the empty name with one of at most
// c_maxName UTF-16 units.
saveData::saveDataGame::saveDataGame(const std::string& _name, std::int32_t _color) : saveDataGame() {
    name = MakeSaveString(CutUtf16(_name, c_maxName));
    color = _color;
}

saveData::saveScrape::saveScrape(const saveDataGame& _game)
    : name(_game.name), color(_game.color), stageComplete(_game.stagesComplete), stageReached(GetLastStage(_game)) {}

saveData::saveScrape::saveScrape(saveString _name, std::int32_t _color, std::int32_t _stageComplete,
                                 std::int32_t _stageReached)
    : name(std::move(_name)), color(_color), stageComplete(_stageComplete), stageReached(_stageReached) {}

// Wraps the live zones in a stage of state 1, since GetLastStage reads 0 as not reached. History,
// image and checksums stay empty.
saveData::saveDataSnapshot::saveDataSnapshot(saveArray<saveDataZone> _zones, std::int32_t _zone, std::int32_t _x,
                                             std::int32_t _y, std::int32_t _tod, saveArray<saveDataItem> _items,
                                             engine::Vector2 _itemOffset)
    : stage(1, _zone, _x, _y, _tod, std::move(_zones), MakeSaveArray<historyEvent>(), MakeSaveArray<saveDataZone>(),
            MakeSaveArray<std::uint8_t>(), MakeSaveString(), MakeSaveString()),
      items(std::move(_items)),
      itemOffset(_itemOffset) {}

// Returns the index before the first stage of state 0, so a stage after a gap does not count:
// states 1, 1, 0, 1 give 1. A first stage of 0 gives -1, as does a null array.
int saveData::GetLastStage(const saveDataGame& _game) {
    if (!_game.stages) return -1;
    const auto& stages = *_game.stages;
    for (std::size_t i = 0; i < stages.size() && i < 8; ++i)
        if (stages[i].state == 0) return static_cast<int>(i) - 1;
    return 7;
}

// Walks whole UTF-8 sequences while counting UTF-16 units, so a cut never splits a character. With
// a limit of 3, "ab" and an emoji would need 4 units, so the result is "ab" and the replacement
// character, which is 3.
std::string saveData::CutUtf16(const std::string& _text, std::size_t _units) {
    std::size_t units = 0, i = 0;
    while (i < _text.size()) {
        auto c = static_cast<unsigned char>(_text[i]);
        // The lead byte alone gives the length: 0xc3 gives 2, 0xe2 gives 3 and 0xf0 gives 4.
        std::size_t len = c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
        std::size_t need = len == 4 ? 2 : 1;  // four-byte sequences are surrogate pairs
        if (units + need > _units) {
            // Only the pair's first half fits: it cannot stand alone and is stored
            // as the replacement character.
            if (need == 2 && units + 1 == _units) return _text.substr(0, i) + "\xef\xbf\xbd";
            return _text.substr(0, i);
        }
        units += need;
        i += len;
    }
    return _text;
}
