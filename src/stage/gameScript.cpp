// The stage controller's surface for rooms, items and props: state, catalogue, pins, history
// hooks, bounce, sound and music hooks.
#include "stage/gameScript.h"

#include <algorithm>

#include "engine/io/prefs.h"
#include "engine/math/random.h"
#include "engine/media/audio.h"
#include "state/prefKeys.h"
#include "props/boxScript.h"
#include "props/radioToggleScript.h"
#include "stage/cameraOverlayScript.h"

ENGINE_REGISTER_COMPONENT(gameScript)

gameScript* gameScript::Find() {
    if (gameScript* g = engine::FindObjectOfType<gameScript>()) return g;
    // The fallback goes by object name; an object called Game without this component still gives
    // null.
    if (engine::Object* o = engine::FindObject("Game")) return o->GetComponent<gameScript>();
    return nullptr;
}

void gameScript::Awake() {
    itemScript::CheckCatalogue(m_itemTypes);
    // Items of this stage draw with its shared materials; touch looks start off.
    itemScript::InitMaterials(m_materials);
    itemScript::s_touchMode = false;
}

// ---- state --------------------------------------------------------------------------------------

void gameScript::set_state(gameState value) {
    // Setting the current state again does nothing: the selection stays and no room is reloaded.
    if (value == m_state) return;
    // Set before the rooms load below, because their contents depend on the new state.
    m_state = value;
    // Whatever is in hand, item or box, is destroyed and its reference cleared before any room is
    // filled again.
    if (itemScript* held = m_selection.item.get()) held->DestroyItem();
    m_selection.item = nullptr;
    selectCollisionSet(nullptr);
    m_selection.state = selectionState::none;
    if (boxScript* box = m_selectCurrentBox.get()) box->DestroyBox(nullptr);
    m_selectCurrentBox = nullptr;
    m_selectCurrent = -1;
    // The pack state authors the packed stage: nothing it does is history.
    if (value == gameState::pack) {
        m_history.record = false;
        // Leaves before the reload: the rooms keep their contents, and phase, validation and an
        // edited box stay as they were.
        return;
    }
    if (boxScript* edited = m_editCurrentBox.get()) edited->SetEdit(false);
    m_editCurrentBox = nullptr;
    // The rooms' authored contents again, as this state shows them, each loaded as the current room.
    const int32_t previous = m_currentZone;
    // zone() answers with m_currentZone, so the index follows the loop and code that asks for the
    // current room during a load gets the one being filled. The old index is put back afterwards;
    // otherwise the last room would stay current.
    for (size_t k = 0; k < m_zones.size(); ++k) {
        m_currentZone = static_cast<int32_t>(k);
        if (zoneScript* z = m_zones[k].get()) z->LoadItems();
    }
    m_currentZone = previous;
    if (value == gameState::play) {
        SetPhase(gamePhase::unpack);
        SetValidation(validationEffect::none);
        ConfigureZoneButtons(false);
        // One room with boxes left is enough to stay in unpack. If none has any, or there are no
        // rooms, the stage goes straight on to validate.
        bool boxes = false;
        for (const auto& z : m_zones) boxes = boxes || (z && z->BoxesRemain());
        if (!boxes) SetPhase(gamePhase::validate);
    } else {
        // A pass of its own, because here the last room has been loaded too; inside the loop
        // above, the later rooms would still hold their old contents.
        for (const auto& z : m_zones)
            if (z) z->ConnectZonePackedItems();
        m_endMode = gameEndMode::unfinished;
        CompleteButtonActive(0);
        SetPhase(gamePhase::unpack);
        SetValidation(validationEffect::none);
        ConfigureZoneButtons(false);
    }
}

zoneScript* gameScript::zone() const {
    // An index outside the list is logged; an empty slot inside it gives null silently. Callers
    // have to check for null either way, as reverbID does.
    if (m_currentZone < 0 || m_currentZone >= static_cast<int32_t>(m_zones.size())) {
        engine::Log::Warning("zone : current zone " + std::to_string(m_currentZone) + " out of range", this);
        return nullptr;
    }
    return m_zones[static_cast<size_t>(m_currentZone)].get();
}

uint32_t gameScript::reverbID() const {
    const zoneScript* z = zone();
    return z ? z->reverbID() : 0;
}

bool gameScript::GetUnpackShow(int category) const {
    if (category < 0 || category >= static_cast<int>(m_selectCurrentShow.size())) {
        engine::Log::Warning("GetUnpackShow out of range " + std::to_string(category), this);
        return false;
    }
    return m_selectCurrentShow[static_cast<size_t>(category)];
}

// ---- catalogue ------------------------------------------------------------------------------------

itemScript* gameScript::GetItemType(const std::string& name) const {
    // With m_itemRefreshOld "Cup" and m_itemRefreshNew "Mug", asking for "Cup" looks for a type
    // named "Mug".
    const std::string& lookup = (!m_itemRefreshOld.empty() && name == m_itemRefreshOld) ? m_itemRefreshNew : name;
    // Current names are searched through the whole catalogue before old ones, so a type that bears
    // a name now wins over one that used to.
    for (const auto& t : m_itemTypes)
        if (t && t->gameObject().name == lookup) return t.get();
    // Old names are the names saves were written with, so they are matched as asked, unreplaced.
    for (const auto& t : m_itemTypes)
        if (t && std::find(t->m_oldNames.begin(), t->m_oldNames.end(), name) != t->m_oldNames.end()) return t.get();
    return nullptr;
}

int32_t gameScript::GetItemIndex(const std::string& name) const {
    // Matches current names alone, with neither the refresh pair nor old names. Empty slots are
    // counted, so the result can index m_itemTypes directly.
    for (size_t i = 0; i < m_itemTypes.size(); ++i)
        if (m_itemTypes[i] && m_itemTypes[i]->gameObject().name == name) return static_cast<int32_t>(i);
    return -1;
}

boxScript* gameScript::GetBoxType(const std::string& name) const {
    for (const auto& b : m_boxTypes)
        if (b && b->gameObject().name == name) return b.get();
    // An unlisted "Box" means the first box type. Other unknown names give null.
    if (name == "Box" && !m_boxTypes.empty()) return m_boxTypes.front().get();
    return nullptr;
}

zoneScript* gameScript::GetZoneFromName(const std::string& name) const {
    for (const auto& z : m_zones)
        if (z && z->gameObject().name == name) return z.get();
    return nullptr;
}

std::vector<itemScript*> gameScript::GetItemsFromOtherZones(zoneScript* zone) const {
    std::vector<itemScript*> out;
    // Rooms append to the same list in m_zones order. The asking room is left out; a null zone
    // leaves out none.
    for (const auto& z : m_zones)
        if (z && z.get() != zone) z->GetZonePackedItems(zone, out);
    return out;
}

int32_t gameScript::GetItemsVolume(const std::vector<int32_t>& itemIndexes) const {
    int32_t volume = 0;
    // An index listed twice counts twice: a type 2 by 3 wide with size 2 adds 12 each time. A bad
    // index is logged and adds nothing, so the rest still counts.
    for (int32_t index : itemIndexes) {
        if (index < 0 || index >= static_cast<int32_t>(m_itemTypes.size()) ||
            !m_itemTypes[static_cast<size_t>(index)]) {
            engine::Log::Warning("GetItemsVolume out of range " + std::to_string(index), this);
            continue;
        }
        const itemScript& t = *m_itemTypes[static_cast<size_t>(index)];
        volume += t.m_xWidth * t.m_yWidth * t.m_size;
    }
    return volume;
}

// ---- pins -------------------------------------------------------------------------------------------

void gameScript::SetItemPins(itemScript::pinState pinState, itemScript* item) {
    if (!item) return;
    // A negative count leaves the item's pins alone. Zero goes on and hands AddPins empty lists,
    // provided there is art.
    const int32_t count = item->CheckPinCount(pinState);
    if (count < 0) return;
    // Every pin state other than pinboard draws from the fridge magnets.
    const std::vector<pinType>& art = pinState == itemScript::pinState::pinboard ? m_pinboardPins : m_fridgeMagnets;
    // Without pin art there is nothing to draw from: the item gets no pins.
    if (art.empty()) {
        engine::Log::Warning("SetItemPins : no pin art for " + item->TypeName(), this);
        return;
    }
    std::vector<int32_t> indexes;
    std::vector<pinType> drawn;
    for (int32_t i = 0; i < count; ++i) {
        // The index is used unchecked, so this relies on Range leaving out its upper bound. Draws
        // are independent, and the same art may come up twice.
        const int32_t k = engine::Random::Range(0, static_cast<int>(art.size()));
        // The two lists run in parallel: indexes[i] is the catalogue place of drawn[i].
        indexes.push_back(k);
        drawn.push_back(art[static_cast<size_t>(k)]);
    }
    item->AddPins(pinState, indexes, drawn);
}

// ---- feedback and sound ---------------------------------------------------------------------------

void gameScript::BounceStart(itemScript* item) {
    if (!item) return;
    // An item enters the list once. Starting it again while it is listed just sets its value back
    // to 1, so it isn't handled twice.
    bool listed = false;
    for (const auto& b : m_itemBounce) listed = listed || b.get() == item;
    if (!listed) m_itemBounce.emplace_back(item);
    item->m_bounceValue = 1;
    item->Bounce(2);
}

std::string gameScript::AudioPlaceEvent(itemScript* item, bool collision) const {
    return AudioHookEvent(item, collision, false);
}

void gameScript::AudioPlace(itemScript* item, bool collision) {
    // The event is named and not played: no sound reaches the player.
    (void)AudioPlaceEvent(item, collision);
}

void gameScript::PlayDropSound() {
    engine::Object* o = dropitemsound.get();
    engine::AudioSource* source = o ? o->GetComponent<engine::AudioSource>() : nullptr;
    if (!source) return;
    // Both settings are read at each drop, so a change is heard at the next one. A missing setting
    // counts as 1; master 0.5 and effects 0.8 play at 0.4.
    source->Play(engine::PlayerPrefs::GetFloat(std::string(prefKeys::volumeMaster), 1) *
                 engine::PlayerPrefs::GetFloat(std::string(prefKeys::volumeSfx), 1));
}

void gameScript::SetMusicState(const std::string& state) {
    // With shuffle on, "gameplay" becomes "gameplay_random"; a state other than these two is
    // stored as given.
    if (m_audioMusicShuffle && (state == "gameplay" || state == "radio")) m_musicState = state + "_random";
    else
        m_musicState = state;
}

static void PlaceAtOrigin(engine::Transform& t, engine::Transform* parent) {
    // The parent comes first, because the zeros that follow are relative to it. Scale is not
    // touched.
    t.SetParent(parent, false);
    t.set_localPosition({0, 0, 0});
    t.set_localRotation(engine::Quaternion::identity());
}

void gameScript::MusicPlayerStart(radioToggleScript* musicPlayer, int playerId) {
    (void)playerId;
    if (!musicPlayer) {
        engine::Log::Warning("MusicPlayerStart called with no musicplayer script", this);
        return;
    }
    // The old radio is stopped before the reference moves on, since afterwards nothing here could
    // reach it. Starting the same radio again stops it first as well.
    if (radioToggleScript* previous = m_musicPlayer.get()) previous->Stop();
    // Created on first use and kept: MusicPlayerStop detaches the object but does not destroy it,
    // so the next start finds it.
    if (!m_musicPlayerGO) m_musicPlayerGO = gameObject().world()->CreateObject("musicPlayer");
    m_musicPlayer = musicPlayer;
    // The object takes the radio's place first and goes under m_audioWheel at the end; the other
    // way round, PlaceAtOrigin would replace the wheel as parent.
    PlaceAtOrigin(m_musicPlayerGO->transform(), &musicPlayer->transform());
    // A replay running without animation leaves the music state alone; normal play and an animated
    // replay switch to "radio".
    if (!(m_history.playbackActive && !m_history.playbackAnimate)) SetMusicState("radio");
    m_musicPlayerGO->transform().SetParent(m_audioWheel.get(), true);
}

void gameScript::MusicPlayerStop() {
    // Comes before the checks, so the gameplay music returns even if the radio or its object is
    // gone.
    SetMusicState("gameplay");
    if (radioToggleScript* radio = m_musicPlayer.get()) {
        radio->Stop();
        m_musicPlayer = nullptr;
    } else {
        engine::Log::Warning("MusicPlayerStop called with no musicplayer script", this);
    }
    if (engine::Object* go = m_musicPlayerGO.get()) go->transform().SetParent(nullptr, true);
    else
        engine::Log::Warning("MusicPlayerStop called with no musicplayer object", this);
}

void gameScript::MusicPlayerPlace(bool value) {
    engine::Object* go = m_musicPlayerGO.get();
    if (!go) {
        engine::Log::Warning("MusicPlayerPlace called with no musicplayer object", this);
        return;
    }
    // Looked up once for both directions: putting down needs the entry to erase it, picking up
    // needs to know it is absent so as not to add it twice.
    auto raised = std::find_if(m_audioRaised.begin(), m_audioRaised.end(),
                               [go](const auto& r) { return r.get() == go; });
    if (value) {
        go->transform().SetParent(m_audioWheel.get(), true);
        if (raised != m_audioRaised.end()) m_audioRaised.erase(raised);
        return;
    }
    // Needed for lifting only; putting down works without a radio.
    radioToggleScript* radio = m_musicPlayer.get();
    if (!radio) {
        engine::Log::Warning("MusicPlayerPlace called with no musicplayer script", this);
        return;
    }
    // While raised, the object hangs on the radio itself and moves with it, until a call with true
    // returns it to the wheel.
    PlaceAtOrigin(go->transform(), &radio->transform());
    if (raised == m_audioRaised.end()) m_audioRaised.emplace_back(go);
}

// ---- editor fields ------------------------------------------------------------------------------------


void gameScript::fields(engine::Fields& f) {
    f("m_zones", m_zones);
    f("m_currentStage", m_currentStage);
    // Bound as the plain member, so reading it in does not run set_state and its room reload.
    f("m_state", m_state);
    f("m_itemTypes", m_itemTypes);
    f("m_itemTypesTime", m_itemTypesTime);
    f("m_itemRefreshOld", m_itemRefreshOld);
    f("m_itemRefreshNew", m_itemRefreshNew);
    f("m_boxTypes", m_boxTypes);
    f("m_boxParticles", m_boxParticles);
    f("m_keepAlive", m_keepAlive);
    f("m_lineTemplate", m_lineTemplate);
    // This and the other three helpers list further groups of fields, so a field absent here may
    // be in one of them.
    fieldsArt(f);
    f("m_pinboardPins", m_pinboardPins);
    f("m_fridgeMagnets", m_fridgeMagnets);
    f("m_validationOverlay", m_validationOverlay);
    f("m_stageMatchReplace", m_stageMatchReplace);
    f("m_stageMatchMimic", m_stageMatchMimic);
    f("m_stageMatchIgnoreItems", m_stageMatchIgnoreItems);
    f("m_audioWheel", m_audioWheel);
    f("m_audioPinboard", m_audioPinboard);
    f("m_fallbackAudioItem", m_fallbackAudioItem);
    f("m_fallbackAudioID", m_fallbackAudioID);
    fieldsPlay(f);
    fieldsPhases(f);
    fieldsScreens(f);
}
