// The stage controller as catalogue and authoring lists, and its audio wheel, pick-up sound hook,
// audition, music callbacks and vibration.
#include <algorithm>
#include <cctype>

#include "engine/math/mathf.h"
#include "input/vibrationScript.h"
#include "props/boxScript.h"
#include "props/radioToggleScript.h"
#include "stage/gameScript.h"

// ---- catalogue ----------------------------------------------------------------------------------------

int32_t gameScript::GetBoxIndex(const std::string& name) const {
    // Empty entries are skipped, the first of several equal names wins, and -1 means none was
    // found.
    for (size_t i = 0; i < m_boxTypes.size(); ++i)
        if (m_boxTypes[i] && m_boxTypes[i]->gameObject().name == name) return static_cast<int32_t>(i);
    return -1;
}

void gameScript::FixBoxStates(bool tops, bool bottoms) {
    // Empty room entries are passed over; the two flags go to each room unchanged.
    for (const auto& z : m_zones)
        if (z) z->FixBoxStates(tops, bottoms);
}

std::vector<std::string> gameScript::GetZoneNames() const {
    std::vector<std::string> names;
    // An empty room entry still adds an empty name, so a position in the result is also the room's
    // index.
    for (const auto& z : m_zones) names.push_back(z ? z->gameObject().name : std::string());
    return names;
}

std::vector<std::string> gameScript::GetVariantNames() const {
    std::vector<std::string> names;
    const itemScript* held = m_selection.item.get();
    // A single variant leaves nothing to choose from, so the list stays empty, as it does with no
    // item selected.
    if (!held || held->m_variants.size() <= 1) return names;
    for (const auto& v : held->m_variants) names.push_back(v.name);
    return names;
}

namespace {
// The area flags of an item for a room type (closets count as bedrooms, toilets as bathrooms,
// foyers as living rooms); -1 for a room type outside the list.
int32_t AreaFlags(const itemScript& t, int zone) {
    using zt = zoneScript::zoneType;
    switch (static_cast<zt>(zone)) {
        case zt::kitchen: return static_cast<int32_t>(t.m_zonesKitchen);
        case zt::bedroom:
        case zt::closet: return static_cast<int32_t>(t.m_zonesBedroom);
        case zt::bathroom:
        case zt::toilet: return static_cast<int32_t>(t.m_zonesBathroom);
        case zt::livingroom:
        case zt::foyer: return static_cast<int32_t>(t.m_zonesLivingRoom);
        case zt::diningroom: return static_cast<int32_t>(t.m_zonesDiningRoom);
        case zt::office: return static_cast<int32_t>(t.m_zonesOffice);
        case zt::nursery: return static_cast<int32_t>(t.m_zonesNursery);
        case zt::wall: return static_cast<int32_t>(t.m_zonesWall);
    }
    return -1;
}
}  // namespace

// An item type must pass the search, the time and the room test in turn. The two results run in
// parallel: indexes[k] is the position in m_itemTypes of names[k], which is needed because skipped
// types leave gaps.
std::vector<std::string> gameScript::GetItemNamesFiltered(int time, bool timeInclusive,
                                                          zoneScript::itemNode::nodeType type, int zone,
                                                          const std::string& search,
                                                          std::vector<int32_t>& indexes) const {
    std::vector<std::string> names;
    indexes.clear();
    std::string lower = search;
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char can hold outside ASCII.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const int32_t bits = static_cast<int32_t>(type);
    for (size_t i = 0; i < m_itemTypes.size(); ++i) {
        const itemScript* t = m_itemTypes[i].get();
        if (!t) continue;
        const std::string& full = t->gameObject().name;
        // Template names carry a four-letter kind prefix; a name no longer than it lists as "".
        std::string name = full.size() > 4 ? full.substr(4) : std::string();
        if (!lower.empty() && !t->MatchName(lower)) continue;
        // A type beyond the end of the time list counts as introduced at 0.
        const int32_t introduced = i < m_itemTypesTime.size() ? m_itemTypesTime[i] : 0;
        // For a type introduced at 2, time 3 lists it in the inclusive mode but not in the exact
        // one.
        if (timeInclusive ? time < introduced : time != introduced) continue;
        // A zone of -1 turns the room test off; other values outside 0 to 10 match nothing.
        if (zone != -1) {
            if (zone < 0 || zone > 10) continue;
            const int32_t flags = AreaFlags(*t, zone);
            // The sign test must stay: -1 has all bits set and would pass the mask for any node
            // type. The mask asks for every requested bit, so bits 3 against flags 1 fails.
            if (flags <= 0 || (flags & bits) != bits) continue;
        }
        names.push_back(std::move(name));
        indexes.push_back(static_cast<int32_t>(i));
    }
    return names;
}

// ---- audio wheel --------------------------------------------------------------------------------------

void gameScript::SetAudioWheel(int room) { SetAudioWheel(room, room, 1); }

// Blends the wheel between the stored places of two rooms. Each entry holds an angle in x, a
// height in y and a depth in z. An index outside the list leaves the wheel as it is.
void gameScript::SetAudioWheel(int from, int to, float t) {
    engine::Transform* wheel = m_audioWheel.get();
    const int count = static_cast<int>(m_audioWheelPosition.size());
    if (!wheel || from < 0 || to < 0 || from >= count || to >= count) return;
    const engine::Vector3 a = m_audioWheelPosition[static_cast<size_t>(from)];
    const engine::Vector3 b = m_audioWheelPosition[static_cast<size_t>(to)];
    // LerpAngle takes the short way round: from 350 to 10 degrees it passes through 0, where a
    // plain blend would swing back through 180. Equal rooms skip the blend and use the stored
    // values exactly.
    const float angle = from == to ? a.x : engine::LerpAngle(a.x, b.x, t);
    const float y = from == to ? a.y : engine::Lerp(a.y, b.y, t);
    const float z = from == to ? a.z : engine::Lerp(a.z, b.z, t);
    wheel->set_localRotation(engine::Quaternion::Euler(0, angle, 0));
    // The controller's own depth is added so that the wheel keeps its distance from it.
    wheel->set_localPosition({0, y, z + transform().localPosition().z});
}

// ---- pick-up and place hooks ----------------------------------------------------------------------------

std::string gameScript::AudioHookEvent(itemScript* item, bool collision, bool pickup) const {
    if (!item) return "";
    // A collision is named as if on a shelf, without asking the item what it rests on.
    std::string surface = collision ? "shelf" : item->Surface(zone());
    std::string event = item->GetAudioID(surface);
    // The order decides: an item on a rack takes the rack's event even if it also counts as being
    // on a hanger or pinboard. Each of these cases replaces the event found by surface.
    if (item->isOnRack())
        event = item->m_hangerChild ? (pickup ? "Hanger_Shirt_Hang_Pickup" : "Hanger_Shirt_Hang_Place")
                                    : (pickup ? "Hanger_Hang_Pickup" : "Hanger_Hang_Place");
    else if (item->isOnHanger())
        event = pickup ? "Hanger_Shirt_Off" : "Hanger_Shirt_On";
    else if (item->Pinboard())
        event = m_audioPinboard;
    // Catches both an item with no event for the surface and an empty pinboard event.
    if (event.empty()) event = m_fallbackAudioID.GetID(surface);
    return event;
}

std::string gameScript::AudioPickupEvent(itemScript* item) const { return AudioHookEvent(item, false, true); }

void gameScript::AudioPickup(itemScript* item) {
    // The event is named and not played: no sound reaches the player.
    (void)AudioPickupEvent(item);
}

// ---- audition -------------------------------------------------------------------------------------------

void gameScript::AudioLiftStart(itemScript* item) {
    // The previous item is put down first; otherwise it would stay lifted once the pointer to it
    // is replaced.
    AudioLiftEnd();
    m_audioLiftItem = item;
    // A timer of 0 makes the next AudioLiftStep lift the item at once.
    m_audioLiftTimer = 0;
    m_audioLiftLifted = false;
}

void gameScript::AudioLiftStartDelay(itemScript* item) {
    AudioLiftStart(item);
    // Must follow AudioLiftStart, which sets the timer to 0; the first lift now comes after a full
    // interval.
    m_audioLiftTimer = m_audioLiftTime;
}

void gameScript::AudioLiftEnd() {
    // Can be called with nothing playing: the item is told to go down only if there is one.
    if (itemScript* item = m_audioLiftItem.get()) item->AudioLift(false);
    m_audioLiftItem = nullptr;
    m_audioLiftLifted = false;
}

void gameScript::AudioLiftStep(float dt) {
    itemScript* item = m_audioLiftItem.get();
    if (!item) return;
    m_audioLiftTimer -= dt;
    if (m_audioLiftTimer > 0) return;
    // The timer restarts from the full interval and does not carry the overshoot, so a long frame
    // causes one change, not several.
    m_audioLiftTimer = m_audioLiftTime;
    // Lifting and placing alternate, each with its own hook, until AudioLiftEnd is called.
    m_audioLiftLifted = !m_audioLiftLifted;
    item->AudioLift(m_audioLiftLifted);
    if (m_audioLiftLifted) AudioPickup(item);
    else
        AudioPlace(item, false);
}

// ---- music and vibration ----------------------------------------------------------------------------------

void gameScript::MusicPlayerCallback(void* cookie, int type, void* info) {
    (void)cookie, (void)info;
    // 2048: the sound middleware's end of the event.
    if (type != 2048) return;
    // The music state goes back to gameplay even when no radio is playing; a radio is stopped and
    // then forgotten.
    SetMusicState("gameplay");
    if (radioToggleScript* radio = m_musicPlayer.get()) {
        radio->Stop();
        m_musicPlayer = nullptr;
    }
}

void gameScript::Vibration(vibrationScript::moment moment, float pan) {
    // A replay rumbles nothing.
    if (m_history.playbackMode != 0) return;
    vibrationScript::Trigger(moment, pan);
}
