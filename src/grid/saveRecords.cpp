/*
 * Builds the item and zone save records from values handed in by the caller. Strings and arrays
 * arrive as shared references and are moved into the fields, so their contents are not copied: a
 * caller that keeps its own reference shares the data with the record.
 */
#include "grid/saveRecords.h"

#include <utility>

saveDataItem::saveDataItem(std::int32_t _grid, std::int32_t _stackOrder, saveString _type, std::int32_t _variant,
                           bool _movable, std::int32_t _state, std::int32_t _flatState, std::int32_t _pinState,
                           saveArray<std::int32_t> _pinTypes, saveArray<std::int32_t> _attachmentStates)
    : grid(_grid),
      stackOrder(_stackOrder),
      type(std::move(_type)),
      variant(_variant),
      movable(_movable),
      state(_state),
      flatState(_flatState),
      pinState(_pinState),
      pinTypes(std::move(_pinTypes)),
      attachmentStates(std::move(_attachmentStates)) {}

// The three door arrays have the same type, so swapping two of them in a call still compiles.
saveDataZone::saveDataZone(saveArray<saveDataItem> _items, saveArray<saveDataBox> _boxes, saveArray<bool> _doorHinge,
                           saveArray<bool> _doorSlide, saveArray<bool> _doorFold,
                           saveArray<saveDataDrawerManager> _drawerManager, saveArray<bool> _environmentMisc)
    : items(std::move(_items)),
      boxes(std::move(_boxes)),
      doorHinge(std::move(_doorHinge)),
      doorSlide(std::move(_doorSlide)),
      doorFold(std::move(_doorFold)),
      environmentMisc(std::move(_environmentMisc)),
      drawerManager(std::move(_drawerManager)) {}
