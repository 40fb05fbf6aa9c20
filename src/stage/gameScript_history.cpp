// The stage's history: every action that changes the stage, written forward only, with the folds
// that keep a replay from showing pointless back-and-forth.
#include "stage/gameScript.h"
#include "state/gameStateScript.h"

namespace {
bool LastIs(const std::vector<historyEvent>& events, gameTypes::ha action, size_t back = 0) {
    return events.size() > back && events[events.size() - 1 - back].action == static_cast<uint8_t>(action);
}
}  // namespace

void gameScript::HistoryRecord(ha action, int value, int node) {
    std::vector<historyEvent>& events = m_history.events;
    // 1. Once capped, recording stops for good (and the deferred save no longer hears of actions).
    if (!m_history.record || static_cast<int32_t>(events.size()) >= m_history.max) return;
    const int16_t value16 = historyEvent(static_cast<uint8_t>(action), value).value;
    bool append = true;
    switch (action) {
        case ha::changeZone:
            // 2. Consecutive room steps merge into one signed step count within (-n, n).
            if (LastIs(events, ha::changeZone)) {
                const int rooms = static_cast<int>(m_zones.size());
                int sum = events.back().value + value16;
                events.pop_back();
                if (rooms > 0 && sum >= rooms) sum -= rooms;
                else if (rooms > 0 && sum <= -rooms)
                    sum += rooms;
                append = sum != 0;
                value = sum;
            }
            break;
        case ha::itemRotate: {
            // 3. Turns of an item that has turn poses add up; a sum of 0 still stands for the turns.
            const itemScript* held = m_selection.item.get();
            if (held && held->m_flipType != itemScript::flipType::none && LastIs(events, ha::itemRotate)) {
                value += events.back().value;
                events.pop_back();
            }
            break;
        }
        case ha::itemPickUp: {
            // 4. Only the room's last addition keeps every item index when it is put back, so only its
            // pick-up may fold away.
            itemScript* held = m_selection.item.get();
            zoneScript* z = zone();
            if (held && z && z->IsItemLastAddition(held)) {
                m_history.playbackLastPickup = node;
                m_history.playbackLastShelfIndex = held->isOnShelf() ? held->stackCount() - 1 : -2;
            } else {
                m_history.playbackLastPickup = -1;
                m_history.playbackLastShelfIndex = -2;
            }
            break;
        }
        case ha::itemPlace:
            // 5. Put back where it was taken from: the pick-up (and its shelf slot) go, nothing is added.
            if (m_history.playbackLastPickup >= 0) {
                const bool sameNode = value == m_history.playbackLastPickup;
                if (m_history.playbackLastShelfIndex == -2 && LastIs(events, ha::itemPickUp) && sameNode) {
                    events.pop_back();
                    append = false;
                } else if (LastIs(events, ha::itemShelf) && LastIs(events, ha::itemPickUp, 1) && sameNode &&
                           m_history.playbackLastShelfIndex == events.back().value) {
                    events.resize(events.size() - 2);
                    append = false;
                }
                m_history.playbackLastPickup = -1;
                m_history.playbackLastShelfIndex = -2;
            }
            break;
        case ha::stageUse:
            // 6. The same fixture used twice in a row undoes itself.
            if (LastIs(events, ha::stageUse) && events.back().value == value16) {
                events.pop_back();
                append = false;
            }
            break;
        default: break;
    }
    // 7.
    if (append) events.emplace_back(static_cast<uint8_t>(action), value);
    // 8.
    gameStateScript::GameAction();
}

void gameScript::HistorySave(int usableIndex) {
    HistoryRecord(ha::stageUse, usableIndex, -1);
    FileSaveAction(false);
}

void gameScript::HistoryLoadZones(const std::vector<saveDataZone>& zones) {
    // 1.
    if (zones.empty()) return;
    // 2. Each room is shown and current while it is rebuilt, as at stage start.
    const int32_t previous = m_currentZone;
    const size_t n = RoomRecordCount(zones.size(), "HistoryLoadZones");
    for (size_t i = 0; i < n; ++i) {
        zoneScript* z = m_zones[i].get();
        if (!z) continue;
        m_currentZone = static_cast<int32_t>(i);
        SetAudioWheel(m_currentZone);
        z->gameObject().SetActive(true);
        z->SetSaveData(zones[i]);
    }
    // 3.
    m_currentZone = previous;
    ShowOnlyCurrentZone();
    SetAudioWheel(0);
}
