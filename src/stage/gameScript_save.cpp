// Saving a stage into the album after an action, its photo, loading it back, and the snapshot that
// also keeps the item in hand.
#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/io/png.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "grid/zonePlacement.h"
#include "props/timeOfDayScript.h"
#include "stage/gameScript.h"
#include "stage/uiZoneChangeButtons.h"
#include "state/gameStateScript.h"
#include "state/saveData.h"

using itemState = itemScript::itemState;
using nodeStyle = itemScript::nodeStyle;

namespace {
// The photo: an off-screen view of 5.12 x 2.56 world units, of which the centred block is kept.
constexpr int kShotWidth = 1024, kShotHeight = 512;
// Used as the camera's orthographic size, which is half the height of the view: 512 pixels cover
// 5.12 units, or 100 pixels to a unit.
constexpr float kShotSize = 2.56f;
// The margins take part in the centring check alone: 220 + 584 + 220 = 1024 and 91 + 330 + 91 =
// 512. Changing one of these numbers means changing its partners.
constexpr int kPhotoX = 220, kPhotoY = 91, kPhotoWidth = 584, kPhotoHeight = 330;

// Camera offsets are stored in hundredths of a unit, halves to even.
int32_t Hundredths(float v) { return static_cast<int32_t>(engine::Round(v * 100.0f)); }
}  // namespace

// ---- the record ---------------------------------------------------------------------------------

size_t gameScript::RoomRecordCount(size_t saved, const char* operation) const {
    // A record made for another layout of the stage: the rooms both sides know are restored, the
    // others stay as they are.
    if (saved != m_zones.size())
        engine::Log::Warning(std::string(operation) + " : " + std::to_string(saved) + " saved rooms for " +
                                 std::to_string(m_zones.size()) + " rooms in the stage",
                             this);
    // The smaller count keeps an index valid on both sides: 7 saved rooms in a stage of 5 restore
    // 5, and 3 saved rooms restore the first 3.
    return std::min(saved, m_zones.size());
}

// Sets every room rather than just the current one, because loading switches on each room it
// restores.
void gameScript::ShowOnlyCurrentZone() {
    for (size_t i = 0; i < m_zones.size(); ++i)
        if (zoneScript* z = m_zones[i].get()) z->gameObject().SetActive(static_cast<int32_t>(i) == m_currentZone);
}

// Builds the record for both kinds of save. The meaning of state depends on the caller: FileSave
// passes how far the stage has come, FileSaveTemp passes the stage's number.
saveData::saveDataStage gameScript::StageRecord(int32_t state, saveArray<uint8_t> image) const {
    std::vector<saveDataZone> zones;
    zones.reserve(m_zones.size());
    // An empty slot still gets a blank record, so that a room's position in the save stays equal
    // to its index in the stage.
    for (const auto& z : m_zones) zones.push_back(z ? z->GetSaveData() : saveDataZone{});
    const timeOfDayScript* tod = m_todScript.get();
    return saveData::saveDataStage(state, m_currentZone, Hundredths(m_camera.offset.x), Hundredths(m_camera.offset.y),
                                   tod ? tod->GetSaveData() : 0, MakeSaveArray(std::move(zones)),
                                   MakeSaveArray(m_history.events), MakeSaveArray(m_history.zones), std::move(image),
                                   MakeSaveString(gameStateScript::GetChecksumZone(m_currentStage)),
                                   MakeSaveString(gameStateScript::GetChecksumItem(m_currentStage)));
}

// ---- saving ---------------------------------------------------------------------------------------

void gameScript::FileSaveAction(bool onExit) {
    // 1. Anything in hand (held, rising out of its box, flying to its place) is in no room's record:
    // the next action's save covers it.
    if (m_selection.item) return;
    // 2, 3.
    if (!m_useTempSave) FileSave(gameEndMode::unfinished);
    else if (!onExit)
        FileSaveTemp();
}

// Writes the full record with a photo. The state is 2 for allItemsValid, 3 for noItemsValid and 1
// for every other mode. Nothing is written during playback or once saving has been refused.
void gameScript::FileSave(gameEndMode endMode) {
    // 1. With no album there is nowhere to put the record, so no photo is rendered for it either.
    if (m_history.playbackMode != 0 || m_history.saveRefused || !saveData::SaveActive()) return;
    // 2.
    const int32_t state = endMode == gameEndMode::allItemsValid ? 2 : endMode == gameEndMode::noItemsValid ? 3 : 1;
    // A photo that could not be made comes back empty, and the record is saved without it.
    saveData::saveDataStage record = StageRecord(state, MakeSaveArray(ZoneScreenshot()));
    // 3.
    saveData::Save(record, m_currentStage, endMode != gameEndMode::unfinished);
}

// The light form of saving: no photo is rendered, and the state field carries the stage's number
// plus one, so stage 0 is stored as 1.
void gameScript::FileSaveTemp() {
    if (m_history.playbackMode != 0 || m_history.saveRefused || !saveData::SaveActive()) return;
    saveData::SaveTemp(StageRecord(m_currentStage + 1, MakeSaveArray<uint8_t>()));
}

bool gameScript::CheckUnsavedChanges() const { return saveData::UnsavedChanges(m_currentStage); }

// ---- the photo --------------------------------------------------------------------------------------

std::vector<uint8_t> gameScript::ZoneScreenshot() {
    const engine::Camera* stageCamera = GetComponent<engine::Camera>();
    engine::World* world = gameObject().world();
    // An empty result means no photo; the callers do not have to treat it as an error.
    if (!stageCamera || !world) {
        engine::Log::Warning("ZoneScreenshot : the stage has no camera", this);
        return {};
    }
    // 1. The capture camera and the target go on every way out.
    struct Capture {
        std::shared_ptr<engine::RenderTarget> target;
        engine::Object* camera = nullptr;
        // The camera goes first because it still draws into the target. Each member is tested, as
        // the function may be left before the camera exists.
        ~Capture() {
            if (camera) engine::DestroyImmediate(camera);
            if (target) engine::RenderTarget::ReleaseTemporary(target);
        }
    } capture;
    // The photo is the centred block of a 1024 x 512 shot at size 2.56: only that block is rendered,
    // at the same scale (the camera's size shrunk with the height), and so the whole target is it.
    static_assert(kPhotoX * 2 + kPhotoWidth == kShotWidth && kPhotoY * 2 + kPhotoHeight == kShotHeight,
                  "the photo is the shot's centred block");
    capture.target = engine::RenderTarget::GetTemporary(kPhotoWidth, kPhotoHeight);
    // 2.
    capture.camera = world->CreateObject("captureCamera");
    auto* cam = capture.camera->AddComponent<engine::Camera>();
    // Kept disabled: the picture is drawn by the explicit Render call below, not as part of the
    // stage's own frame.
    cam->set_enabled(false);
    // Copying comes before the size and the target are set, so that the stage camera's values do
    // not replace them.
    cam->CopyFrom(*stageCamera);
    // 2.56 * 330 / 512 = 1.65, so 330 pixels cover 3.3 units. That is again 100 pixels to a unit,
    // the scale of the full shot.
    cam->set_orthographicSize(kShotSize * static_cast<float>(kPhotoHeight) / static_cast<float>(kShotHeight));
    cam->set_targetTexture(capture.target);
    cam->Render();
    // 3. The target's rows (top first), straight into the encoder.
    const engine::Framebuffer& image = capture.target->image();
    // Four bytes to a pixel. The block points into the target's memory, so the target has to live
    // until encoding is done; it does, because the return value is built before capture is
    // destroyed.
    engine::PixelSource block{image.bytes(), kPhotoWidth, kPhotoHeight, kPhotoWidth * 4, false};
    // A failed encoding costs the photo but must not stop the save that asked for it.
    try {
        return engine::Png::Encode(block, false, engine::Png::Speed::fast);
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("ZoneScreenshot : ") + e.what(), this);
        return {};
    }
    // 4. By the capture's end.
}

// ---- loading ------------------------------------------------------------------------------------------

bool gameScript::FileLoad() {
    // 1.
    const saveData::saveDataStage record = saveData::TempStageExists(m_currentStage)
                                               ? saveData::GetTempStage()
                                               : saveData::GetStage(m_currentStage);
    // 2.
    if (!FileLoadStage(record)) return false;
    // 3.
    m_completeTriggered = false;
    // One room with boxes left is enough to keep the phase as it is; the stage is simply still
    // being unpacked.
    for (const auto& z : m_zones)
        if (z && z->BoxesRemain()) return true;
    // 4. The star of a stage finished before shows as already won.
    m_completeLoadWindow = true;
    // The flag has to be up for the whole of this call and down again afterwards, so that a later
    // completion during play is not taken for one that was loaded.
    SetPhase(gamePhase::validate);
    m_completeLoadWindow = false;
    return true;
}

// Background and outline are set together so that they match without the blend of a room change.
void gameScript::ApplyZoneColor(zoneScript& z) {
    SetRoomBackground(z.m_color);
    z.SetOutlineColor(z.m_color);
}

// Restores the rooms, camera, clock and history and leaves the hand empty. A record without rooms
// is refused before anything has changed; past that check the load succeeds, with doubtful values
// replaced or skipped.
bool gameScript::FileLoadStage(const saveData::saveDataStage& record) {
    // 1.
    if (!record.zones || record.zones->empty()) {
        engine::Log::Warning("no data found for stage " + std::to_string(m_currentStage), this);
        return false;
    }
    // 2.
    m_camera.offset = {static_cast<float>(record.x) / 100.0f, static_cast<float>(record.y) / 100.0f, 0.0f};
    // Moves the camera to the offset just restored, which was saved in hundredths: 125 becomes
    // 1.25.
    UpdateCamera();
    // 3. Items already out of their boxes, for the level clock.
    const int32_t current = m_currentZone;
    int32_t unboxed = 0;
    const size_t n = RoomRecordCount(record.zones->size(), "FileLoadStage");
    for (size_t i = 0; i < n; ++i) {
        zoneScript* z = m_zones[i].get();
        if (!z) continue;
        // Each room is made the current one while it loads, so that code asking for the current
        // room gets the one being restored. The real value is put back after the loop.
        m_currentZone = static_cast<int32_t>(i);
        z->gameObject().SetActive(true);
        SetAudioWheel(m_currentZone);
        const saveDataZone& room = (*record.zones)[i];
        z->SetSaveData(room);
        // A box's content less what is still inside gives the items taken out: 8 with next at 3
        // counts 5. A negative next counts as 0, so all 8 are out, and a next above the content
        // adds nothing. The room's data has to be restored first.
        if (room.boxes)
            for (size_t j = 0; j < room.boxes->size(); ++j)
                unboxed += std::max(z->GetBoxContentCount(static_cast<int32_t>(j)) - std::max((*room.boxes)[j].next, 0),
                                    0);
    }
    // 4.
    m_currentZone = current;
    ShowOnlyCurrentZone();
    // 5.
    if (timeOfDayScript* tod = m_todScript.get()) {
        tod->SetItemCurrent(unboxed);
        tod->SetSaveData(record.tod);
    }
    // 6. A saved room outside the stage is the first room.
    int32_t saved = record.zone;
    // The range is checked before the number is used as an index below.
    if (saved < 0 || saved >= static_cast<int32_t>(m_zones.size())) {
        engine::Log::Warning("FileLoadStage : saved room " + std::to_string(saved) + " is not in the stage; room 0",
                             this);
        saved = 0;
    }
    // Skipped when the saved room is already the current one or its slot is empty; the room shown
    // by ShowOnlyCurrentZone then stays.
    if (saved != m_currentZone && m_zones[static_cast<size_t>(saved)]) {
        if (zoneScript* old = zone()) old->gameObject().SetActive(false);
        // Changed after the old room has been hidden, because zone() looks the room up through
        // this index.
        m_currentZone = saved;
        zoneScript& z = *m_zones[static_cast<size_t>(saved)];
        z.gameObject().SetActive(true);
        z.SetAmbience(&gameObject());
        ApplyZoneColor(z);
        if (m_zones.size() > 1) {
            // The buttons lead to the rooms either side, wrapping round.
            const size_t n = m_zones.size(), at = static_cast<size_t>(saved);
            // Adding n before subtracting keeps the unsigned index from going below zero: at room
            // 0 of 5, (0 + 5 - 1) % 5 is 4.
            const zoneScript* previous = m_zones[(at + n - 1) % n].get();
            const zoneScript* next = m_zones[(at + 1) % n].get();
            if (uiZoneChangeButtons* buttons = m_zoneChangeButton.get())
                buttons->SetInitial(previous ? previous->m_type : zoneScript::zoneType::kitchen,
                                    next ? next->m_type : zoneScript::zoneType::kitchen);
            SetButtonColor(z.m_color.r, z.m_color.g, z.m_color.b, z.m_color.a);
            ConfigureZoneButtons(true);
        }
    }
    // 7.
    SetAudioWheel(m_currentZone);
    // 8.
    if (record.history) m_history.events.insert(m_history.events.end(), record.history->begin(), record.history->end());
    // Saved events are added behind those already present, while the rooms' history is replaced as
    // a whole, and only when the record has one.
    if (record.historyZones && !record.historyZones->empty()) m_history.zones = *record.historyZones;
    // 9.
    if (itemScript* held = m_selection.item.get()) held->DestroyItem();
    // The old item has been destroyed, so every reference to it is cleared. SetSaveData relies on
    // this empty hand before it puts its own item there.
    m_selection.item = nullptr;
    selectCollisionSet(nullptr);
    m_selection.state = selectionState::none;
    m_hover.lastNode = -1;
    m_hover.lastShelf = nullptr;
    return true;
}

// ---- the snapshot -----------------------------------------------------------------------------------------

nodeStyle gameScript::StateToStyle(itemState state) {
    // Any state other than the two rack states is shown flat.
    if (state == itemState::rack) return nodeStyle::rack;
    if (state == itemState::rackFlipped) return nodeStyle::rackFlipped;
    return nodeStyle::flat;
}

// Unlike a save after an action, this can be taken with an item in hand. The held item comes first
// in the list and the ones it carries follow, the order SetSaveData needs to rebuild them. With an
// empty hand the list is empty and the offset zero.
saveData::saveDataSnapshot gameScript::GetSaveData() {
    std::vector<saveDataZone> zones;
    for (const auto& z : m_zones) zones.push_back(z ? z->GetSaveData() : saveDataZone{});
    std::vector<saveDataItem> items;
    engine::Vector2 offset{};
    if (itemScript* held = m_selection.item.get()) {
        items.push_back(held->GetSaveData(true));
        // Either the item on its hanger is recorded or the stack, walked from the bottom up, so
        // each stacked item comes after the one it rests on.
        if (itemScript* hung = held->hangerChild()) items.push_back(hung->GetSaveData(true));
        else
            for (itemScript* s = held->stackChild(); s; s = s->stackChild()) items.push_back(s->GetSaveData(true));
        offset = {m_selection.offset.x, m_selection.offset.y};
    }
    const timeOfDayScript* tod = m_todScript.get();
    return saveData::saveDataSnapshot(MakeSaveArray(std::move(zones)), m_currentZone, Hundredths(m_camera.offset.x),
                                      Hundredths(m_camera.offset.y), tod ? tod->GetSaveData() : 0,
                                      MakeSaveArray(std::move(items)), offset);
}

// Makes a copy of the stage's item of that type inside the current room and gives it its saved
// look, state and pins. It does not place it; the caller does. Null means that the item could not
// be made.
itemScript* gameScript::SnapshotItem(const saveDataItem& record) {
    const std::string type = record.type ? *record.type : std::string();
    itemScript* tpl = GetItemType(type);
    zoneScript* z = zone();
    // An unknown type or a missing room drops this item without ending the load.
    if (!tpl || !z) {
        engine::Log::Warning("SetSaveData : item " + type + " not found in stage item list", this);
        return nullptr;
    }
    engine::Object* copy = engine::Instantiate(&tpl->gameObject(), &z->transform());
    itemScript* item = copy ? copy->GetComponent<itemScript>() : nullptr;
    if (!item) return nullptr;
    item->SetVariant(record.variant);
    item->SetState(record.state, record.flatState);
    zonePlacement::AddSavedPins(*this, item, static_cast<itemScript::pinState>(record.pinState), record, this);
    return item;
}

// Loads the stage first, then rebuilds the item in hand, then what travels with it, and settles
// the phase last, when the contents of the rooms are known.
void gameScript::SetSaveData(const saveData::saveDataSnapshot& snapshot) {
    // 1.
    if (!FileLoadStage(snapshot.stage)) return;
    // Read after the load, which may have changed the current room; the items have to be created
    // in the room that was saved.
    zoneScript* z = zone();
    // 2. The item in hand; without it the others have nothing to travel with.
    itemScript* first = nullptr;
    if (snapshot.items && !snapshot.items->empty() && z) {
        const saveDataItem& record = snapshot.items->front();
        first = SnapshotItem(record);
        if (!first && snapshot.items->size() > 1)
            engine::Log::Warning("SetSaveData : the items travelling with it are left out", this);
    }
    if (first) {
        const saveDataItem& record = snapshot.items->front();
        // An item in hand has no place in the room yet, so it is parked 100 units up.
        first->Position({.position = {0, 100, 0},
                         .action = itemScript::positionAction::placedValid,
                         .style = StateToStyle(first->m_state)});
        if (record.attachmentStates && !record.attachmentStates->empty())
            first->SetAttachmentStates(*record.attachmentStates);
        // From here the item counts as held, just as if the player had lifted it, with the grip
        // offset from the snapshot.
        m_selection.item = first;
        selectCollisionSet(first->GetCompareItem());
        m_selection.state = selectionState::held;
        m_selection.offset = {snapshot.itemOffset.x, snapshot.itemOffset.y, 0};
        if (first->isStandable()) ShelfOffset(first);
        // The same offset that ChangeZone applies on entering a room, so that its later removal on
        // leaving finds something to take back.
        if (first->m_stackAllowed != itemScript::stackId::none)
            z->OffsetByStackID(static_cast<int32_t>(first->m_stackAllowed), true);
        // 3.
        itemScript* parent = first;
        // Starts at 1 because the front item is the one in hand. The parent is the item the next
        // one rests on.
        for (size_t k = 1; k < snapshot.items->size(); ++k) {
            const saveDataItem& r = (*snapshot.items)[k];
            itemScript* item = SnapshotItem(r);
            // A missing item leaves the parent as it was, so the next one stacks on the last item
            // that could be made.
            if (!item) continue;
            // Hangs on the held item itself and does not become the parent.
            if (item->isOnHanger()) {
                item->Position({.position = first->HangerPosition(item),
                                .action = itemScript::positionAction::placedValid,
                                .parent = first->m_artPivot.get(),
                                .style = first->HangerStyle()});
                item->Hanger(first);
            } else if (r.stackOrder != 0) {
                item->Position({.position = parent->StackPosition(item),
                                .action = itemScript::positionAction::placedValid,
                                .stacked = parent,
                                .parent = parent->m_artPivot.get(),
                                .style = StateToStyle(item->m_state)});
                item->Stack(parent);
                // The new item becomes the base for the next: with A in hand, B goes on A and C
                // goes on B.
                parent = item;
            } else {
                engine::Transform* pivot = parent->m_artPivot.get();
                const engine::Vector3 at = pivot ? pivot->position() : parent->transform().position();
                // Half the difference in size, measured in grid cells, lines up the two centres. A
                // 2 x 1 item on a 1 x 1 parent has dx = 0.5 and dy = 0: it moves 0.07 to the left
                // and, as the half is rounded up, a full 0.07 down. Equal sizes need no shift.
                const float dx = static_cast<float>(item->xWidth() - parent->xWidth()) * 0.5f;
                const float dy = static_cast<float>(item->yWidth() - parent->yWidth()) * 0.5f;
                // 0.002 nearer along the view (forward is +z), as stacked items sit.
                item->Position({.position = {at.x - 0.14f * (dx - dy),
                                             at.y - (static_cast<float>(item->stackPixelSize()) * 0.01f +
                                                     std::ceil(dx + dy) * 0.07f),
                                             at.z + 0.002f},
                                .action = itemScript::positionAction::placedValid,
                                .parent = pivot,
                                .style = StateToStyle(item->m_state)});
                item->Hanger(parent);
                // Applied after the item has been attached, so that the small lift of its artwork
                // is the last word on the pivot's position.
                if (engine::Transform* own = item->m_artPivot.get()) own->set_localPosition({0, 0.04f, 0});
            }
        }
    }
    // 4.
    bool boxes = false;
    for (const auto& room : m_zones) boxes = boxes || (room && room->BoxesRemain());
    // Boxes anywhere mean unpacking. Without boxes, a stage still in the unpack phase moves on to
    // validation, and a stage in another phase is left there.
    if (boxes) SetPhase(gamePhase::unpack);
    else if (m_phase == gamePhase::unpack)
        SetPhase(gamePhase::validate);
}
