// The save records of a room's contents: its items, boxes and fixtures. The zone, its items and its
// boxes write and read them; the save files keep them inside a stage's record.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Shared references used by the records: null, or one object that every
// record assigned from it shares.
template <class T> using saveArray = std::shared_ptr<std::vector<T>>;
using saveString = std::shared_ptr<std::string>;

template <class T> saveArray<T> MakeSaveArray(std::vector<T> v = {}) {
    return std::make_shared<std::vector<T>>(std::move(v));
}
inline saveString MakeSaveString(std::string s = {}) { return std::make_shared<std::string>(std::move(s)); }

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
                 saveArray<bool> _doorSlide, saveArray<bool> _doorFold, saveArray<saveDataDrawerManager> _drawerManager,
                 saveArray<bool> _environmentMisc);
};
