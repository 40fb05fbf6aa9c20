// Replaying a finished stage from its history: the rooms put back as the history began, then every
// recorded event performed again with the operations play uses. Watching animates each step in
// stage time; GIF export performs a step per rendered frame and captures only the photo's room.
#include <algorithm>
#include <cmath>

#include "engine/core/core.h"
#include "engine/core/log.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "grid/hookScript.h"
#include "grid/itemScript.h"
#include "grid/shelfStandScript.h"
#include "grid/zoneScript.h"
#include "input/inputHandler.h"
#include "input/uiCursor.h"
#include "props/boxScript.h"
#include "props/timeOfDayScript.h"
#include "stage/capture.h"
#include "stage/encodeScreenScript.h"
#include "stage/gameScript.h"
#include "stage/stageLinks.h"
#include "stage/stageScreens.h"
#include "stage/videoRecordScript.h"
#include "state/gameStateScript.h"
#include "state/saveData.h"

namespace {
using sel = gameScript::selectionType;
using NS = itemScript::nodeStyle;
using ha = gameTypes::ha;

// The expected times are the single-precision constants as written, not thirds.
constexpr float kTake = 0.33333f;
// Twice kHover: a watched placement that empties the hand runs one preview step and one placing
// step, 0.0333 seconds each.
constexpr float kPlace = 0.0666f;
constexpr float kHover = 0.0333f;

// Wraps into 0 to n - 1 for negative input too: -1 with n = 4 gives 3, where plain % would give
// -1. A count of zero or less yields 0 and so avoids the division.
int PositiveMod(int a, int n) { return n > 0 ? ((a % n) + n) % n : 0; }

// The points come in by value because each pass overwrites them. Five points take four passes, and
// p[0] holds the result.
engine::Vector2 Bezier(std::vector<engine::Vector2> p, float t) {
    // Repeated linear interpolation down to one point.
    for (size_t n = p.size(); n > 1; --n)
        for (size_t i = 0; i + 1 < n; ++i)
            p[i] = {p[i].x + (p[i + 1].x - p[i].x) * t, p[i].y + (p[i + 1].y - p[i].y) * t};
    return p.empty() ? engine::Vector2{} : p[0];
}

// On these nodes the held item itself is compared with whatever occupies the node; on other styles
// its GetCompareItem stands in for it.
bool IsRackStyle(NS s) { return s == NS::rack || s == NS::rackFlipped; }

// The hover kind a free node of a style gives, as the hover test would report it.
sel GridKind(NS s) {
    switch (s) {
        case NS::wallLeft: return sel::gridLeft;
        case NS::wallRight: return sel::gridRight;
        case NS::bar:
        case NS::barFlipped: return sel::gridBar;
        case NS::rack:
        case NS::rackFlipped: return sel::gridRack;
        case NS::hooked:
        case NS::hookedFlipped:
        case NS::holder:
        case NS::holderFlipped: return sel::specialHook;
        default: return sel::gridFlat;
    }
}

// Null is accepted because the look-ahead warnings may name a held item that is not there.
std::string ItemName(const itemScript* item) {
    return item ? item->gameObject().name + item->GetVariantString() : std::string("(none)");
}
}  // namespace

// ---- start -------------------------------------------------------------------------------------------

void gameScript::PlaybackStart(int32_t mode) {
    // Sets the flags first, then checks the save, then loads zones and events, and only then adds
    // the recorder or capture component, since the first GIF frame must show the rooms already put
    // back.
    historyData& h = m_history;
    // 1. Small screens see the replay from the widest zoom.
    if (m_camera.zoomOrthoBase <= 2) {
        // Zoom and its target are set together so that the two agree from the first frame. The
        // orthographic size is the base divided by the zoom: a base of 2 at zoom 0.5 gives 4.
        m_camera.zoom = m_camera.zoomTarget = m_camera.zoomTargetMin;
        if (engine::Camera* cam = GetComponent<engine::Camera>())
            cam->set_orthographicSize(m_camera.zoomOrthoBase / m_camera.zoom);
    }
    // 2.
    h.playbackMode = mode;
    h.playbackModeActive = true;
    h.playbackActive = true;
    GameActive(false);
    // Modes above 1 are watched in stage time, and mode 3 is recorded to video as well; any lower
    // mode takes the GIF path below.
    h.playbackAnimate = mode > 1;
    // Cleared before the first event runs, because the replay goes through the same ChangeZone,
    // LiftItem and PlaceHeld calls as play.
    h.record = false;
    itemScript::s_touchMode = false;
    if (uiCursor* cursor = m_cursor.get()) cursor->set_IsConfined(false);
    // 3.
    if (!gameStateScript::CompareChecksums(m_currentStage, true)) {
        // A failed checksum leaves for the album before any zones or events are loaded and before
        // a recorder or capture component is added.
        LoadAlbum();
        return;
    }
    // 4. A stage without the screen host (test scenes) loses its plain HUD instead.
    SetMusicState("gameplay");
    if (stageScreenHost* host = screenHost()) host->DisableInterface();
    else if (engine::ui::Canvas* canvas = m_canvas.get())
        canvas->gameObject().SetActive(false);
    if (uiCursor* cursor = m_cursor.get()) cursor->ShowCursor(false);
    // 5.
    const saveData::saveDataStage record = saveData::GetStage(m_currentStage);
    if (record.historyZones) HistoryLoadZones(*record.historyZones);
    // A save without a history becomes an empty event list, so its length is 0 and the first due
    // step is already the end.
    h.playbackEvents = record.history ? *record.history : std::vector<historyEvent>{};
    h.playbackStep = 0;
    // PlaybackLength reads playbackEvents, so the list has to be filled before this call.
    h.playbackLength = PlaybackLength();
    h.playbackTOD = record.tod;
    const int32_t speed = gameStateScript::playbackSpeed();
    if (h.playbackAnimate) {
        // 6.
        if (mode == 3) {
            h.playbackRecord = gameObject().AddComponent<videoRecordScript>();
            h.playbackRecord->StartRecording();
        }
        static constexpr float kScale[] = {1, 2, 4, 8};
        // Speeds 1 to 4 map to time scales 1, 2, 4 and 8, and values outside are clamped.
        // PlaybackUpdate sets the scale back to 1 when the last event is done or the player
        // leaves.
        engine::Time::timeScale = kScale[std::clamp(speed, 1, 4) - 1];
    } else {
        // 7.
        h.playbackRapid = speed > 3;
        // The same speed setting picks the GIF's frame rate: 1, 2 and 3 give 15, 30 and 50. Speed
        // 4 clamps to 50 as well but also sets playbackRapid, which drops in-between frames
        // instead of raising the rate further.
        static constexpr int32_t kRate[] = {15, 30, 50};
        h.playbackFrameRate = kRate[std::clamp(speed, 1, 3) - 1];
        if (zoneScript* z = zone()) m_camera.offset = z->m_zoneBounds.center;
        UpdateCamera();
        h.playbackCaptureZone = record.zone;
        h.playbackCapture = gameObject().AddComponent<capture>();
        if (engine::Object* grad = engine::FindObject("grad")) grad->SetActive(false);
        // Frame zero: the starting state is captured before any event is performed, provided the
        // replay begins in the captured room.
        if (h.playbackCaptureZone == m_currentZone) h.playbackCapture->CaptureNext();
        if (timeOfDayScript* tod = m_todScript.get()) tod->HideSunbeams();
    }
    // 8. The stage start sets no resume point for a replay.
}

// ---- the step ----------------------------------------------------------------------------------------

void gameScript::PlaybackUpdate() {
    // Handles at most one event per call. While watching, a call waits for the timer; for a GIF
    // the frame counter makes each call due. Motion runs on calls that perform an event and on
    // those still waiting.
    historyData& h = m_history;
    // 1.
    h.playbackRepeat = false;
    const int32_t count = static_cast<int32_t>(h.playbackEvents.size());
    // playbackStep below count is the next event, count is the closing hold, and count + 1 means
    // finished, which makes each later call return here.
    if (h.playbackStep > count) return;
    // 2.
    if (inputHandler::IsPressed(InputAction::Gameplay_Menu, false)) {
        if (videoRecordScript* rec = h.playbackRecord.get(); rec && rec->isRecording()) rec->StopRecording();
        engine::Time::timeScale = 1;
        PlaybackReturn();
        h.playbackStep = count + 1;
        return;
    }
    // 3.
    const float dt = engine::Time::deltaTime;
    bool due;
    if (h.playbackAnimate) {
        // Elapsed time as a share of the expected length drives the clock. With a length of 20 and
        // a saved time of 600, 5 seconds in shows 5 / 20 * 600 = 150.
        h.playbackTotalTime += dt;
        if (timeOfDayScript* tod = m_todScript.get()) {
            // An empty history has no length to divide by: the clock shows where it was saved.
            const int32_t at = h.playbackLength > 0
                                   ? static_cast<int32_t>(std::trunc(h.playbackTotalTime / h.playbackLength *
                                                                     static_cast<float>(h.playbackTOD)))
                                   : h.playbackTOD;
            tod->SetSaveData(at);
        }
        h.playbackTimer -= dt;
        due = h.playbackTimer <= 0;
        // After a stage use, the next event waits until the room's moving parts have come to rest.
        // Pinning the timer at 0 keeps the wait from building up as negative time, which would
        // make the following events rush to catch up.
        if (h.playbackUseWait) {
            const zoneScript* z = zone();
            if (z && z->PlaybackMoving()) {
                h.playbackTimer = 0;
                due = false;
            }
        }
        if (due) h.playbackUseWait = false;
        // Hold 0 is the halfway pose made for GIFs. Raising it to 1 before any event runs makes a
        // watched placement begin with the preview.
        if (h.playbackHoverHold == 0) h.playbackHoverHold = 1;
    } else {
        // Each performed event sets the counter to 1, so it falls to 0 here and the next call is
        // due again.
        h.playbackTimerFrames -= 1;
        due = h.playbackTimerFrames < 1;
    }
    // 4.
    if (!due) {
        PlaybackMotion(dt);
        return;
    }
    // 5.
    if (h.playbackStep == count) {
        // Reached when the closing hold has run out, or at once for an empty history. A recorded
        // replay shows the encode screen and stops recording; otherwise the album is loaded.
        if (videoRecordScript* rec = h.playbackRecord.get()) {
            PlaybackEncodeScreen();
            rec->StopRecording();
        } else {
            PlaybackReturn();
        }
        h.playbackStep = count + 1;
        return;
    }
    // 6. A slide still running from the last step ends now.
    if (h.playbackZoneChange) {
        // A slide advances by 1.5 per second and so needs about 0.67 of the room change's 1
        // second. PlaybackMotion normally finishes it and clears the flag; this covers a step that
        // comes due while the flag is still set.
        ChangeZoneEnd();
        ChangeZoneUpdate(1);
        h.playbackZoneChange = false;
    }
    // 7.
    const historyEvent e = h.playbackEvents[static_cast<size_t>(h.playbackStep)];
    // The duration for events whose case sets none of its own.
    float stepTime = 0.125f;
    bool uncaptured = false;
    // Kept to tell whether the event moved the step itself: itemShelf skips ahead by two and must
    // not be advanced again.
    const int32_t before = h.playbackStep;
    if (!PlaybackEvent(e, stepTime, uncaptured)) h.playbackBroken = true;
    // 8. An itemPlace between hovers repeats itself; every other event moves on.
    if (h.playbackStep == before && !(e.action == static_cast<uint8_t>(ha::itemPlace) && h.playbackHoverHold != 0))
        ++h.playbackStep;
    if (h.playbackAnimate) {
        // Added rather than assigned, so a late frame's overshoot carries over: a timer at -0.01
        // becomes 0.115 after a 0.125 step, and the replay keeps its overall pace.
        h.playbackTimer += stepTime;
    } else {
        h.playbackTimerFrames = 1;
        const bool nextIsRoomChange = h.playbackStep < count &&
                                      h.playbackEvents[static_cast<size_t>(h.playbackStep)].action ==
                                          static_cast<uint8_t>(ha::changeZone);
        // Without a capture the step only asks for a repeat. That holds for in-between states
        // dropped at rapid speed, for the event just before a room change, and for whatever
        // happens outside the captured room.
        if (uncaptured || nextIsRoomChange || m_currentZone != h.playbackCaptureZone) h.playbackRepeat = true;
        else if (capture* cap = h.playbackCapture.get())
            cap->CaptureNext();
    }
    // An event that addressed nothing ends the replay after its step.
    if (h.playbackBroken) h.playbackStep = count;
    // 9.
    if (h.playbackStep == count) {
        // The closing hold lasts 1 second when recording and 4 when only watched. The time scale
        // returns to 1 with it; at scale 8 the 4 seconds would pass in half a second.
        h.playbackTimer = h.playbackRecord ? 1.0f : 4.0f;
        engine::Time::timeScale = 1;
        if (!h.playbackAnimate) {
            // A GIF has no closing hold: encoding starts in the same call as the last event. The
            // screen is created before Encode because EncodeFinish reports the result to it.
            // Clearing playbackRepeat withdraws a repeat the last event may have asked for.
            PlaybackEncodeScreen();
            if (capture* cap = h.playbackCapture.get()) cap->Encode(h.playbackFrameRate);
            h.playbackStep = count + 1;
            h.playbackRepeat = false;
        }
    }
    // 10.
    PlaybackMotion(dt);
}

// Returns false when the event's box, item, node or held item cannot be found, which makes
// PlaybackUpdate end the replay. stepTime matters only while watching, uncaptured only for a GIF.
bool gameScript::PlaybackEvent(const historyEvent& e, float& stepTime, bool& uncaptured) {
    historyData& h = m_history;
    const bool animate = h.playbackAnimate;
    const int32_t v = e.value;
    zoneScript* z = zone();
    const int32_t step = h.playbackStep;
    switch (static_cast<ha>(e.action)) {
        case ha::changeZone: {
            // The recorded value has the opposite sign to ChangeZone's argument, matching the room
            // - v in NextPlaybackItemPosition. zone() is asked again afterwards because z still
            // points to the room being left.
            ChangeZone(-v);
            m_touch.interfacePress = false;
            if (zoneScript* to = zone())
                m_roomChange.posEnd = {to->m_zoneBounds.center.x, to->m_zoneBounds.center.y, 0};
            if (animate) {
                h.playbackZoneChange = true;
                stepTime = 1;
            } else {
                // A GIF does not show the slide: it is completed within the step and the camera
                // put on the new room's centre, so that the next frame is framed correctly.
                if (m_roomChange.active) {
                    ChangeZoneUpdate(1);
                    ChangeZoneEnd();
                }
                if (zoneScript* to = zone()) m_camera.offset = to->m_zoneBounds.center;
                UpdateCamera();
            }
            return true;
        }
        case ha::boxOpen:
        case ha::boxClear: {
            boxScript* box = z ? z->GetBoxByIndex(v) : nullptr;
            if (!box) {
                engine::Log::Warning("in " + std::string(e.action == 2 ? "boxOpen" : "boxClear") + " : no box " +
                                         std::to_string(v) + " in this room",
                                     this);
                return false;
            }
            box->PlaybackOpenOrClear(animate);
            if (animate) stepTime = e.action == static_cast<uint8_t>(ha::boxOpen) ? 0.75f : 0.9f;
            return true;
        }
        case ha::boxTake: {
            boxScript* box = z ? z->GetBoxByIndex(v) : nullptr;
            if (!box) {
                engine::Log::Warning("in boxTake : no box " + std::to_string(v) + " in this room", this);
                return false;
            }
            int32_t variant = 0, pose = 0;
            // The box returns an item type index and fills in variant and pose. The index is
            // checked against the stage's types before use, since it comes from replayed data.
            const int32_t index = box->PlaybackTake(variant, pose);
            if (index < 0 || static_cast<size_t>(index) >= m_itemTypes.size() ||
                !m_itemTypes[static_cast<size_t>(index)]) {
                engine::Log::Warning("in boxTake : box " + std::to_string(v) + " handed out item type " +
                                         std::to_string(index) + ", which the stage lacks",
                                     this);
                return false;
            }
            itemScript* tpl = m_itemTypes[static_cast<size_t>(index)].get();
            itemScript* item = engine::Instantiate(&tpl->gameObject())->GetComponent<itemScript>();
            item->SetVariant(variant);
            item->SetState(pose);
            // The new item goes into the hand before the look-ahead below, because
            // NextPlaybackItemPosition measures the target for the item held.
            m_selection.item = item;
            m_selection.variant = variant;
            m_selection.state = selectionState::held;
            m_selection.offset = {};
            m_hover.lastPreview = {};
            if (timeOfDayScript* tod = m_todScript.get()) tod->IncreaseItem();
            itemScript::SpriteRef art, artBack;
            bool flipped = false, flippedBack = false;
            engine::Vector2 artOffset;
            item->GetRaiseArt(art, artBack, flipped, flippedBack, artOffset);
            const int32_t volume = item->xWidth() * item->yWidth() * item->size();
            std::vector<engine::Vector2> curve;
            if (animate) curve = box->RaiseItemStart(art, artBack, flipped, flippedBack, artOffset, volume);
            if (animate && curve.size() >= 4) {
                bool stacked = false;
                float t = 0;
                // The flight aims straight at the item's next resting place, found further on in
                // the history.
                const engine::Vector3 next = NextPlaybackItemPosition(step, stacked, t);
                auto& b = m_selection.bezier;
                b.assign(curve.begin(), curve.begin() + 4);
                b.resize(5);
                // Four points come from the box and the fifth is the target. The middle is raised
                // by 1 for a higher arc, and b[3] sits 0.5 straight above the end, so the item
                // comes down vertically onto its place.
                b[2].y += 1.0f;
                b[4] = {next.x, next.y};
                b[3] = {b[4].x, b[4].y + 0.5f};
                item->SetHover(stacked);
                m_selection.bezierLerp = 0;
                m_selection.bezierBox = box;
                m_selection.bezierSpeed = 3;
                m_selection.bezierPower = 1;
                m_selection.state = selectionState::raise;
                // The box shows the raised art for the first half of the flight; PlaybackMotion
                // switches the item back on when it takes over.
                item->gameObject().SetActive(false);
                // Rotations, room changes and interactions on the way to the placement take their
                // own time, so it is subtracted here. One rotation leaves 0.33333 - 0.25 =
                // 0.08333, and a room change leaves 0.
                stepTime = std::max(0.0f, kTake - t);
                const bool hung = item->isOnHanger() || item->isOnBar();
                // Hanging items are shifted down with hanger size: size 2 gives no shift, size 4
                // gives -0.34.
                m_selection.offset = hung ? engine::Vector3{0, -0.17f * (static_cast<float>(item->hangerSize()) - 2.0f),
                                                            0}
                                          : engine::Vector3{};
            } else {
                // For a GIF, or when the box gives fewer than four curve points, the item appears
                // at the box's content position without flying.
                const engine::Vector2 at = box->PlaybackContentSnap(artOffset, volume);
                item->Position({.position = {at.x, at.y, -1},
                                .action = itemScript::positionAction::unplacable,
                                .unboxed = true,
                                .style = NS::flat});
                if (animate) stepTime = 0.25f;
                else
                    uncaptured = h.playbackRapid;
            }
            return true;
        }
        case ha::itemRotate: {
            itemScript* held = m_selection.item.get();
            if (!held) {
                engine::Log::Warning("in itemRotate : no item held", this);
                return false;
            }
            bool changed = true;
            // The sign gives the direction and the size the number of turns: -2 turns twice by -1.
            // Only the last turn's result is kept, and if that changed nothing a GIF spends no
            // frame on it.
            for (int i = 0; i < std::abs(v); ++i) changed = held->AdvanceStateAutoRotate(v > 0 ? 1 : -1);
            m_hover.lastPreview = {};
            if (animate) stepTime = 0.25f;  // the turn's sound hook names no sound that plays
            else
                uncaptured = h.playbackRapid || !changed;
            return true;
        }
        case ha::itemInteract: {
            itemScript* item = z ? z->GetItemByIndex(v) : nullptr;
            if (!item) {
                engine::Log::Warning("in itemInteract : no item " + std::to_string(v) + " in this room", this);
                return false;
            }
            item->Interact(!animate);
            return true;
        }
        case ha::itemPickUp: {
            itemScript* item = z ? z->GetItemByIndex(v) : nullptr;
            if (!item) {
                engine::Log::Warning("in itemPickUp : no item found", this);
                return false;
            }
            // Read before the selection is overwritten: LiftItem takes no argument and works on
            // m_selection, so the newly picked item has to be selected first.
            itemScript* held = m_selection.item.get();
            // Play's lift: released from what holds it, its nodes freed, out of the room's lists.
            m_selection.item = item;
            m_selection.state = selectionState::held;
            LiftItem();
            item->transform().SetParent(nullptr);
            if (held) {
                // LATER: two items in hand (a garment and a hanger) hover together until the placement.
                if (item->isHangable()) {
                    // In both branches the item passed to Hanger is the one that stays selected
                    // and is moved from here on.
                    item->Hanger(held);
                    m_selection.item = held;
                    held->AlignHangerChild();
                } else {
                    held->Hanger(item);
                }
            }
            m_hover.lastPreview = {};
            if (animate) PlaybackFlight(step);
            else
                uncaptured = h.playbackRapid;
            return true;
        }
        case ha::itemPlace: return PlaybackPlace(v, stepTime, uncaptured);
        case ha::itemShelf: {
            // A shelf placement is stored as two events: this one's value is the slot, and the
            // itemPlace after it carries the node. Neither is enough to place the item alone.
            const int32_t count = static_cast<int32_t>(h.playbackEvents.size());
            itemScript* held = m_selection.item.get();
            const bool placeFollows = step + 1 < count && h.playbackEvents[static_cast<size_t>(step) + 1].action ==
                                                              static_cast<uint8_t>(ha::itemPlace);
            if (!placeFollows) {
                engine::Log::Warning("in itemShelf : no itemPlace follows", this);
                return false;
            }
            const int32_t node = h.playbackEvents[static_cast<size_t>(step) + 1].value;
            shelfStandScript* stand = z ? z->FindShelf(node) : nullptr;
            if (!held || !stand) {
                engine::Log::Warning("in itemShelf : " +
                                         std::string(held ? "no shelf stand on node " + std::to_string(node)
                                                          : std::string("no item held")),
                                     this);
                // Both events are skipped here too, so the caller sees that the step has moved and
                // does not advance it again.
                h.playbackStep += 2;
                return false;
            }
            // The hover result a pointer would have produced is filled in by hand, so that
            // PlaceTargetFor and PlaceHeld can be used as in play.
            hoverResult hover;
            hover.type = sel::itemShelf;
            hover.node = node;
            hover.stand = stand;
            hover.slot = v;
            placeTarget target = PlaceTargetFor(hover, frameInput{});
            PlaceHeld(target);
            m_selection.item = nullptr;
            m_selection.state = selectionState::none;
            h.playbackStep += 2;  // the itemPlace it carries is consumed
            if (animate) stepTime = 0.125f;
            return true;
        }
        case ha::stageUse: {
            // The answer is stored as playbackUseWait, which holds back the next event while
            // watching; the GIF branch of PlaybackUpdate does not read it.
            const bool wait = z && z->PlaybackUseStage(v, animate);
            h.playbackUseWait = wait;
            if (animate) stepTime = 0.4f;
            return true;
        }
        default: return true;
    }
}

// Rebuilds from a node number what the pointer would have hovered, then lets PlaceTargetFor
// decide. Returns whether the held item may go there; false too when the hand or the room is
// empty.
bool gameScript::PlaybackTarget(int32_t node, placeTarget& target, bool warn) const {
    itemScript* held = m_selection.item.get();
    zoneScript* z = zone();
    if (!held || !z) return false;
    hoverResult hover;
    hover.node = node;
    const NS style = z->GetStyle(node);
    itemScript* on = z->GetItemOnGrid(node);
    itemScript* compared = IsRackStyle(style) ? held : held->GetCompareItem();
    // Without a separate compare item, the held item is measured itself.
    if (!compared) compared = held;
    if (on) {
        hover.item = on;
        // The order decides when several would fit: stacking first, then hanging, then combining.
        // If none applies, the node is treated as though it were free.
        if (on->StackCheck(compared, false)) hover.type = sel::itemStack;
        else if (on->HangerCheck() && on->m_hangerType == compared->m_hangerType)
            hover.type = sel::itemHanger;
        else if (on->CombineCheck(compared))
            hover.type = sel::itemCombine;
        else {
            if (warn)
                engine::Log::Warning("INTERACTION FAILED | " + ItemName(compared) + " could not fit on " + ItemName(on),
                                     this);
            // The nearest sound placement: the node itself.
            hover.item = nullptr;
            hover.type = GridKind(style);
        }
    } else {
        hover.type = GridKind(style);
    }
    if (hover.type == sel::specialHook) {
        // The target needs the hook object as well as the node, so the room's hooks are searched
        // for the one with this index.
        for (auto* hook : z->gameObject().GetComponentsInChildren<hookScript>(true))
            if (hook->index() == node) hover.hook = hook;
    }
    frameInput in;
    target = PlaceTargetFor(hover, in);
    return target.placeable;
}

// Runs once per hover stage, with playbackHoverHold as the stage: 0 shows the item halfway, 1
// shows the preview at the target, 2 places it. The target is worked out anew on each call.
bool gameScript::PlaybackPlace(int32_t node, float& stepTime, bool& uncaptured) {
    historyData& h = m_history;
    itemScript* held = m_selection.item.get();
    if (!held) {
        engine::Log::Warning("in itemPlace : no item found", this);
        return false;
    }
    placeTarget target;
    // Hold 1 stays silent, so a watched placement that does not fit is logged only at the placing
    // stage.
    if (!PlaybackTarget(node, target, h.playbackHoverHold >= 2 || h.playbackHoverHold == 0)) {
        engine::Log::Warning("in itemPlace : node " + std::to_string(node) + " takes no item", this);
        h.playbackHoverHold = 0;
        return false;
    }
    if (h.playbackHoverHold < 2) {
        if (h.playbackHoverHold == 0) {
            // GIF only: halfway there, on top and without its shadow.
            const engine::Vector3 p = held->transform().position();
            held->SetShadow(false);
            held->SetOnTop();
            held->SimplePosition({(p.x + target.position.x) * 0.5f, (p.y + target.position.y) * 0.5f, -9});
        } else {
            frameInput in;
            // No pointer exists in a replay, so the aim is the target's own position.
            in.aim = {target.position.x, target.position.y};
            Preview(target, in);
        }
        ++h.playbackHoverHold;
        if (h.playbackAnimate) stepTime = kHover;
        else
            uncaptured = h.playbackRapid && h.playbackHoverHold > 1;
        return true;
    }
    // Zero tells PlaybackUpdate that the placement is over and the step may advance; it also
    // readies the counter for the next one.
    h.playbackHoverHold = 0;
    const int32_t step = h.playbackStep;
    PlaceHeld(target);
    if (h.playbackAnimate) {
        // The place's sound hook: named, not played.
        if (m_selection.item) {
            ++h.playbackStep;
            // The search starts at step + 1, so passing this placement's own index leads to the
            // one after it.
            PlaybackFlight(step);
            --h.playbackStep;
            float t = 0;
            bool stacked = false;
            (void)NextPlaybackItemPosition(step, stacked, t);
            stepTime = std::max(0.0f, kTake - t);
        } else {
            stepTime = kHover;
        }
    }
    return true;
}

// ---- motion ------------------------------------------------------------------------------------------

void gameScript::PlaybackFlight(int step) {
    // Sends the held item from where it is to its next place. The first two points coincide, which
    // makes for a gentle start. From (0, 0) to (4, 2) the middle point is (2, 1.5) and the fourth
    // (4, 2.5).
    itemScript* held = m_selection.item.get();
    if (!held) return;
    bool stacked = false;
    float t = 0;
    const engine::Vector3 next = NextPlaybackItemPosition(step, stacked, t);
    const engine::Vector3 at = held->transform().position();
    auto& b = m_selection.bezier;
    b.assign(5, {at.x, at.y});
    b[4] = {next.x, next.y};
    b[2] = {b[0].x + (b[4].x - b[0].x) * 0.5f, b[0].y + (b[4].y - b[0].y) * 0.5f + 0.5f};
    b[3] = {b[4].x, b[4].y + 0.5f};
    m_selection.bezierLerp = 0;
    m_selection.bezierBox = nullptr;
    // At speed 3 the flight takes a third of a second, in line with kTake; a power of 1 leaves its
    // pace even.
    m_selection.bezierSpeed = 3;
    m_selection.bezierPower = 1;
    m_selection.state = selectionState::chase;
    held->SetHover(stacked);
    held->SetShadow(false);
    held->SetOnTop();
}

void gameScript::PlaybackMotion(float dt) {
    // Moves whatever is under way between events: the item's flight, in which raise gives way to
    // chase, and the slide between rooms. It is driven by m_selection and m_roomChange and does
    // not look at the event list.
    itemScript* item = m_selection.item.get();
    const bool flying = m_selection.state == selectionState::raise || m_selection.state == selectionState::chase;
    if (item && flying && m_selection.bezier.size() == 5) {
        m_selection.bezierLerp += dt * m_selection.bezierSpeed;
        const float p = std::pow(m_selection.bezierLerp, m_selection.bezierPower);
        const engine::Vector2 pt = Bezier(m_selection.bezier, std::clamp(p, 0.0f, 1.0f));
        boxScript* box = m_selection.bezierBox.get();
        if (m_selection.state == selectionState::raise) {
            // Past halfway the real item replaces the box's art: the box ends its raise, the item
            // is switched on, and the flight continues as a chase along the same curve.
            if (p > 0.5f) {
                if (box) box->RaiseItemEnd();
                item->gameObject().SetActive(true);
                item->SetShadow(false);
                item->SetOnTop();
                m_selection.state = selectionState::chase;
                item->SimplePosition({pt.x, pt.y, -9});
            } else if (box) {
                box->RaiseItemMove(pt);
            }
        } else {
            item->SimplePosition({pt.x, pt.y, -9});
        }
        // bezierBox is kept until the flight ends, so the box's contents go on sliding after the
        // item has left it.
        if (box) box->RaiseItemContentsSlide(p);
        if (m_selection.bezierLerp >= 1) {
            m_selection.state = selectionState::held;
            m_selection.bezierBox = nullptr;
        }
    } else if (!item && flying) {
        // A flight whose item is gone is dropped, so that the state does not stay on raise or
        // chase.
        m_selection.state = selectionState::none;
    }
    if (m_roomChange.active) {
        m_roomChange.lerp = engine::MoveTowards(m_roomChange.lerp, 1, 1.5f * dt);
        const bool ended = m_roomChange.lerp >= 1;
        if (ended) ChangeZoneEnd();
        // The animation curve shapes the slide; a curve without length falls back to the even lerp
        // value.
        ChangeZoneUpdate(m_zoneChangeAnim.length() > 0 ? m_zoneChangeAnim.Evaluate(m_roomChange.lerp)
                                                       : m_roomChange.lerp);
        // Cleared here so that the next event does not finish the same slide a second time.
        if (ended) m_history.playbackZoneChange = false;
        UpdateCamera();
    }
}

// ---- times and places ahead --------------------------------------------------------------------------

float gameScript::PlaybackActionTime(ha action) {
    // Feeds PlaybackLength and through it the clock. The pace of the replay itself comes from the
    // stepTime values set in PlaybackEvent.
    switch (action) {
        case ha::changeZone: return 1.0f;
        case ha::boxOpen: return 0.75f;
        case ha::boxTake: return kTake;
        case ha::boxClear: return 0.9f;
        case ha::itemRotate: return 0.25f;
        case ha::itemInteract: return 0.125f;
        case ha::itemPickUp: return kTake;
        case ha::itemPlace: return kPlace;
        case ha::itemShelf: return 0.25f;
        case ha::stageUse: return 0.4f;
        default: return 0.125f;
    }
}

// The expected watching time. A take, one rotation and a placement add up to 0.08333 + 0.25 +
// 0.0666 = 0.39993 seconds.
float gameScript::PlaybackLength() const {
    const auto& events = m_history.playbackEvents;
    float total = 0;
    for (size_t i = 0; i < events.size(); ++i) {
        const ha action = static_cast<ha>(events[i].action);
        if (action == ha::boxTake || action == ha::itemPickUp)
            total += std::max(0.0f, kTake - NextPlaybackItemTime(static_cast<int>(i)));
        else
            total += PlaybackActionTime(action);
        // A shelf placement carries its itemPlace.
        if (action == ha::itemShelf && i + 1 < events.size() &&
            events[i + 1].action == static_cast<uint8_t>(ha::itemPlace))
            ++i;
    }
    return total;
}

// Sums the time spent between taking an item and the next placement: a rotation and a room change
// before it give 1.25. If no placement follows, it warns and returns the sum so far.
float gameScript::NextPlaybackItemTime(int step) const {
    const auto& events = m_history.playbackEvents;
    float t = 0;
    for (size_t i = static_cast<size_t>(std::max(step + 1, 0)); i < events.size(); ++i) {
        switch (static_cast<ha>(events[i].action)) {
            case ha::changeZone: t += 1.0f; break;
            case ha::itemRotate: t += 0.25f; break;
            case ha::itemInteract: t += 0.125f; break;
            case ha::itemPlace:
            case ha::itemShelf: return t;
            default: break;
        }
    }
    engine::Log::Warning("NextPlaybackItemTime | no itemPlace found!", this);
    return t;
}

// Walks ahead from step + 1 without performing anything, following the room in a local variable
// and adding up the time on the way. It stops at the first event that gives the item a position: a
// placement, a shelf, or a pickup that joins it with another item.
engine::Vector3 gameScript::NextPlaybackItemPosition(int step, bool& stacked, float& time) const {
    const auto& events = m_history.playbackEvents;
    const int n = static_cast<int>(m_zones.size());
    int room = m_currentZone;
    stacked = false;
    time = 0;
    const itemScript* held = m_selection.item.get();
    for (size_t i = static_cast<size_t>(std::max(step + 1, 0)); i < events.size(); ++i) {
        const int32_t v = events[i].value;
        const zoneScript* z = room >= 0 && room < n ? m_zones[static_cast<size_t>(room)].get() : nullptr;
        switch (static_cast<ha>(events[i].action)) {
            case ha::changeZone:
                // Rooms wrap around: from room 0 of 4, a value of 1 leads to room 3.
                room = PositiveMod(room - v, n);
                time += 1.0f;
                break;
            case ha::itemRotate: time += 0.25f; break;
            case ha::itemInteract: time += 0.125f; break;
            case ha::itemPickUp:
                if (const itemScript* item = z ? z->GetItemByIndex(v) : nullptr) return item->StackPosition(held);
                engine::Log::Warning("Should not have reached this - item " + ItemName(held) +
                                         " was attempting to pick up an item but nothing was there",
                                     this);
                break;
            case ha::itemPlace: {
                // This break leaves only the switch, so the scan goes on with the next event.
                if (!z || !held) break;
                const NS style = z->GetStyle(v);
                itemScript* on = z->GetItemOnGrid(v);
                const itemScript* compared = IsRackStyle(style) ? held
                                                                : const_cast<itemScript*>(held)->GetCompareItem();
                if (!compared) compared = held;
                if (!on) return z->GetGrid(v);
                // Rotations between now and the placement have not been performed yet, so the item
                // is compared in its present pose, with a check that differs from the StackCheck
                // used at the placement itself.
                if (on->StackCheckIncludeTurned(compared, false)) {
                    stacked = true;
                    return on->StackPosition(compared);
                }
                if (on->HangerCheck() && on->m_hangerType == compared->m_hangerType)
                    return on->HangerPosition(compared);
                if (on->CombineCheck(compared)) return on->CombinePosition(compared->combineDepth());
                engine::Log::Warning("Should not have reached this. | " + ItemName(on) + " | " + ItemName(compared) +
                                         " | stackCheck : " + (on->StackCheck(compared, false) ? "True" : "False"),
                                     this);
                break;
            }
            case ha::itemShelf: {
                if (!z || !held || i + 1 >= events.size()) break;
                // The node is in the itemPlace that follows, while v is the slot on the stand.
                if (shelfStandScript* stand = z->FindShelf(events[i + 1].value))
                    return stageLinks::ShelfGetPosition(*stand, *held, v);
                break;
            }
            default: break;
        }
    }
    engine::Log::Warning("NextPlaybackItemPosition | no item position found!", this);
    // With nothing found the origin is returned, and time holds the sum of the events passed.
    return {};
}

// ---- the end -----------------------------------------------------------------------------------------

void gameScript::PlaybackEncodeScreen() {
    // Only one encode screen is made per replay; without a template nothing is shown.
    if (m_history.encodeScreen || !m_encodeTemplate) return;
    engine::Object* o = engine::Instantiate(m_encodeTemplate.get());
    if (engine::ui::Canvas* canvas = m_canvas.get()) {
        // PlaybackStart may have switched this canvas off, and a child of an inactive canvas would
        // not show.
        canvas->gameObject().SetActive(true);
        o->transform().SetParent(&canvas->transform(), false);
    }
    o->SetActive(true);
    m_history.encodeScreen = o->GetComponent<encodeScreenScript>();
}

void gameScript::PlaybackReturn() {
    // The page is set before the scene loads, so that the album opens at this stage.
    gameStateScript::set_albumPage(m_currentStage);
    gameStateScript::SetAlbumLoadGame();
    gameStateScript::LoadSceneFade("album", 0.25f, true);
}

void gameScript::EncodeFinish(const std::string& path) {
    // playbackAnimate tells the screen whether a video or a GIF was finished. With no screen the
    // mode still ends, and the cursor is refreshed after the flag is cleared.
    if (encodeScreenScript* screen = m_history.encodeScreen.get()) screen->Finish(m_history.playbackAnimate, path);
    m_history.playbackModeActive = false;
    RefreshCursorState(true);
}
