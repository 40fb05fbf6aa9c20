// Which of a room's authored places a player's next item takes: the rule the driven playthrough and
// the stage tests' player share. A record whose stack count is above 0 stands on the record before
// it (a stack's records follow one another, its bottom first); the item at the stack's bottom may be
// of another kind (a cup on its saucer).
#pragma once

#include <string>
#include <vector>

#include "grid/zoneTypes.h"

namespace drive {

struct RecordChoice {
    int record = -1;       // the place taken; -1: none left for this kind of item
    int bottom = -1;       // the record at the bottom of the stack it goes on; -1: it goes on the node
    bool waiting = false;  // the item it stands on is not down yet: put it by and come back
};

inline std::string RecordType(const std::string& recordName) { return recordName.substr(0, recordName.find('|')); }

// The next place for an item of this type and variant among the records not used yet. Within a stack
// of one kind the items go in the order the boxes hand them out, whatever their variants, bottom first;
// elsewhere a place of the item's own variant goes before one of another.
inline RecordChoice NextRecord(const std::vector<zoneTypes::itemData>& records, const std::vector<bool>& used,
                               const std::string& type, const std::string& variant) {
    auto isUsed = [&](size_t i) { return i < used.size() && used[i]; };
    auto bottomOf = [&](size_t i) {
        while (i > 0 && records[i].stackCount > 0) --i;
        return i;
    };
    bool ownStack = false;  // the kind stacks on itself somewhere here
    for (size_t i = 0; i < records.size(); ++i)
        ownStack = ownStack || (records[i].stackCount > 0 && RecordType(records[i].name) == type &&
                                RecordType(records[bottomOf(i)].name) == type);
    RecordChoice fallback, waiting;
    for (size_t i = 0; i < records.size(); ++i) {
        const auto& r = records[i];
        if (isUsed(i) || RecordType(r.name) != type) continue;
        RecordChoice c{static_cast<int>(i), -1, false};
        if (r.stackCount > 0 && i > 0) {
            c.bottom = static_cast<int>(bottomOf(i));
            // Bottom up: the place under this one is taken first.
            if (!isUsed(i - 1)) {
                if (waiting.record < 0) waiting = {c.record, c.bottom, true};
                continue;
            }
        }
        if (ownStack || r.name == type || r.name == type + "|" + variant) return c;
        if (fallback.record < 0) fallback = c;
    }
    return fallback.record >= 0 ? fallback : waiting;
}

}  // namespace drive
