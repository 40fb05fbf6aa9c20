// The stage controller: one per stage scene, on the object named "Game" that also carries the
// stage camera. This header holds the surface the rooms, items, boxes and props use: its state,
// catalogue, templates and materials, pins, carry-over records, history, bounce, sound and music
// hooks. The stage loop, camera, saving and replay grow from here.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/math/curve.h"
#include "engine/math/gradient.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics2d.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "input/vibrationScript.h"
#include "state/saveData.h"
#include "state/statsScript.h"
#include "stage/gameTypes.h"
#include "stage/stageScreens.h"
#include "stage/stageServices.h"

class boxScript;
class radioToggleScript;
class cameraOverlayScript;
namespace engine::ui {
class Button;
}
class shelfStandScript;
class timeOfDayScript;
class uiCursor;
class hookScript;
class uiZoneChangeButtons;
class capture;
class videoRecordScript;
class encodeScreenScript;
namespace engine::ui {
class Canvas;
class Graphic;
class Image;
class RectTransform;
}  // namespace engine::ui

class gameScript : public stageServices {
    ENGINE_COMPONENT(gameScript)
public:
    static constexpr int32_t c_maxHistoryPerZone = 900;

    // The stage controller of the current world: the one component of its type, else the one on
    // the object named "Game"; null when there is none.
    static gameScript* Find();

    // ---- state --------------------------------------------------------------------------------
    gameState state() const { return m_state; }
    void set_state(gameState value);
    zoneScript* zone() const;
    zoneScript* currentZone() const override { return zone(); }
    uint32_t reverbID() const;
    bool gameActive() const { return m_gameActive; }
    bool GetUnpackShow(int category) const override;

    // ---- catalogue ----------------------------------------------------------------------------
    itemScript* GetItemType(const std::string& name) const override;
    int32_t GetItemIndex(const std::string& name) const override;
    boxScript* GetBoxType(const std::string& name) const override;
    zoneScript* GetZoneFromName(const std::string& name) const override;
    std::vector<itemScript*> GetItemsFromOtherZones(zoneScript* zone) const override;
    int32_t GetItemsVolume(const std::vector<int32_t>& itemIndexes) const override;

    // ---- pins -----------------------------------------------------------------------------------
    void SetItemPins(itemScript::pinState pinState, itemScript* item) override;

    // ---- history, feedback and sound ------------------------------------------------------------
    // Records one event (node: the lifted item's node for a pick-up, else -1), folding room steps,
    // turns, a put-back of the room's last addition and a fixture used twice; every call that is
    // not capped or switched off tells the game-state service that the player acted.
    void HistoryRecord(ha action, int value, int node);
    // A fixture use by the room itself (a lamp): recorded, then saved.
    void HistorySave(int usableIndex) override;
    // Every room back to a recorded state (the start of a replay); an empty list does nothing.
    void HistoryLoadZones(const std::vector<saveDataZone>& zones);
    void BounceStart(itemScript* item) override;
    void AudioPlace(itemScript* item, bool collision) override;
    void PlayDropSound() override;
    // The place event an item would name; the hooks play nothing.
    std::string AudioPlaceEvent(itemScript* item, bool collision) const;
    void playAudio(const std::string& event, engine::Object* target) { (void)event, (void)target; }
    void playAudio(const std::string& event, const std::string& itemID, engine::Object* target) {
        (void)event, (void)itemID, (void)target;
    }
    void SetMusicState(const std::string& state);
    void MusicPlayerStart(radioToggleScript* musicPlayer, int playerId);
    void MusicPlayerStop();
    void MusicPlayerPlace(bool value);

    void fields(engine::Fields& f) override;
    // Empties the catalogue slots of templates that cannot be placed (a width of 0), keeping
    // every item-type index where it was, and hands the stage's shared materials to its items.
    void Awake() override;

    // ---- fields -------------------------------------------------------------------------------
    int32_t m_currentZone = 0;
    int32_t m_currentStage = 0;
    bool m_gameActive = true;
    std::array<bool, 5> m_selectCurrentShow{true, true, true, true, true};
    engine::Ref<boxScript> m_selectCurrentBox;

    std::vector<int32_t> m_itemTypesTime;
    std::string m_itemRefreshOld;
    std::string m_itemRefreshNew;
    std::vector<engine::Ref<boxScript>> m_boxTypes;

    engine::Ref<cameraOverlayScript> m_validationOverlay;

    std::vector<MatchReplace> m_stageMatchReplace;
    std::vector<MatchReplace> m_stageMatchMimic;
    std::vector<std::string> m_stageMatchIgnoreItems;

    std::vector<engine::Ref<itemScript>> m_itemBounce;

    engine::Ref<engine::Transform> m_audioWheel;
    std::vector<engine::Ref<engine::Object>> m_audioRaised;
    engine::Ref<radioToggleScript> m_musicPlayer;
    engine::Ref<engine::Object> m_musicPlayerGO;
    std::string m_musicState;
    bool m_audioMusicShuffle = false;
    std::string m_audioPinboard;
    std::string m_fallbackAudioItem = "Mug";
    itemScript::audioID m_fallbackAudioID;

    // Lays the stage out for a screen size: at stage start and after the display mode changed.
    // A zero or negative size (a minimised window) is ignored and the layout kept.
    void SetResolution(int width, int height);

    // ---- stickers and photo mode (gameScript_stickers.cpp) ----
    // Queues a sticker's unlock sequence in the stage and remembers its album page.
    void UnlockSticker(std::shared_ptr<engine::Sprite> sprite, int32_t page) override;
    // Shows the photo-mode button, then lets the sticker service report its next award.
    void EnablePhotomode() override;
    void PulsePhotomode();
    // The page of the last queued sticker, then -1.
    int32_t GetLastStickerUnlock() { return std::exchange(m_stickerLastUnlock, -1); }
    std::vector<std::shared_ptr<engine::Sprite>> m_stickerUnlockList;
    int32_t m_stickerLastUnlock = -1;
    float m_stickerUnlockDelay = 0.0f;
    engine::Ref<engine::ui::Button> m_photomodeButton;
    // Off while a sticker unlock plays: zoom, the floor plan and the menus wait.
    bool m_interfaceActive = true;
    // ---- end of stickers and photo mode ----
    // ==== stage play: start, pause, frame loop, hover =============================================
    // The stage's floor-plan art.
    struct floorplanData {
        std::shared_ptr<engine::Sprite> walls;
        std::shared_ptr<engine::Sprite> floor;
        struct rect {
            int32_t x = 0, y = 0, width = 0, height = 0;
            void fields(engine::Fields& f);
        };
        std::vector<rect> hitbox;
        void fields(engine::Fields& f);
    };

    // What the hover hit test found this frame.
    struct hoverResult {
        selectionType type = selectionType::none;
        engine::Transform* target = nullptr;
        itemScript* item = nullptr;
        shelfStandScript* stand = nullptr;
        int32_t slot = -1;
        hookScript* hook = nullptr;
        int32_t node = -1;
        int32_t searchNode = -1;
        float depth = 0;
        int32_t order = 0;
        float distance = 0;
        engine::Transform* drawerFront = nullptr;
        float drawerFrontDepth = 0;
    };

    // The frame's input values.
    struct frameInput {
        engine::Vector2 cursor;
        engine::Vector2 world;
        engine::Vector2 aim;
        bool overInterface = false;
        engine::Vector2 pan;
        // The raw Gameplay_ScreenPanMove value (the gamepad's stick scrolls the view by it).
        engine::Vector2 panMove;
        bool liftPress = false;
        bool turnPress = false;
        bool focus = false;  // Gameplay_Focus held: no target, the held item shown as over its box
        bool cursorLive = true;
        int32_t cursorState = 0;  // uiCursor::cursorState
        // Touch with an item held: the frame after a single touch began, the finger moving.
        bool tap = false;
        // The held item turned this frame (the hover test's automatic turn and turn sound).
        bool turned = false;
        // Touch: the touch ended and its release is not ignored (it places the held item).
        bool release = false;
        // Touch: two fingers pinch this frame, by this much (inches, clamped).
        bool pinching = false;
        float pinch = 0;
        // Where across the screen the cursor is (0 left, 1 right), for a rumble's pan.
        float rumblePan() const;
    };

    // ---- start, pause and teardown ----
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void GameActive(bool active) { GameActive(active, active); }
    void GameActive(bool active, bool timeActive);
    // The stage index a scene name gives (its first character a digit n: n - 1 clamped to 0..8), or
    // the fallback when the name does not start with a digit.
    static int32_t StageIndexFromScene(const std::string& sceneName, int32_t fallback);
    // The stage intro; without a counter template it only names the music state.
    void DateNodeStart();
    // The load branch of the start: false when the saved record failed its checksums (the album
    // opens with its save error and the start stops).
    bool StartLoaded();
    // ---- saving and loading (gameScript_save.cpp) ----
    // The save after an action, or on leaving: nothing while an item is in hand; the stage's own
    // record, or for a stage finished before its temporary record (nothing more on leaving).
    void FileSaveAction(bool onExit);
    // The stage record with its photo into the current album; nothing during a replay or without an album.
    void FileSave(gameEndMode endMode);
    // The revisit copy: the album's one temporary record, without a photo.
    void FileSaveTemp();
    // The finished stage overwritten with the revisited arrangement.
    void FileSaveReplace() { FileSave(m_endMode); }
    // The album's record of this stage (its temporary one when that belongs here) restored; false
    // when it holds no rooms. A stage whose boxes are all gone starts in validate.
    bool FileLoad();
    bool FileLoadStage(const saveData::saveDataStage& record);
    // Whether leaving a revisited finished stage would lose changes to its items.
    bool CheckUnsavedChanges() const;
    // The stage photo: 584 x 330 of the view's centre at one screen pixel per art pixel, as PNG
    // (8-bit RGB); empty when it could not be made.
    std::vector<uint8_t> ZoneScreenshot();
    // The stage with the item in hand and what travels with it, in memory only, and its restore.
    saveData::saveDataSnapshot GetSaveData();
    void SetSaveData(const saveData::saveDataSnapshot& snapshot);
    static itemScript::nodeStyle StateToStyle(itemScript::itemState state);
    // The stage record as a save writes it, for a state and photo.
    saveData::saveDataStage StageRecord(int32_t state, saveArray<uint8_t> image) const;
    // How many room records of a saved list apply: the rooms there are, warned about when it differs.
    size_t RoomRecordCount(size_t saved, const char* operation) const;
    // Exactly the current room shown.
    void ShowOnlyCurrentZone();
    // The camera background, the checker and the room's outline take the room's colour.
    void ApplyZoneColor(zoneScript& z);
    // One item of a snapshot made from its template, variant, pose and pins; null (warned) when the
    // stage has no such type.
    itemScript* SnapshotItem(const saveDataItem& record);
    int m_inputTypeListener = -1;

    bool interfaceActive() const { return m_interfaceActive; }
    void set_interfaceActive(bool value) { m_interfaceActive = value; }
    void set_gamePan(bool value) { m_gamePanActive = value; }
    float zoomTargetMin() const { return m_camera.zoomTargetMin; }
    bool itemHeld() const { return m_selection.state == selectionState::held; }
    bool IsItemHeld() const { return itemHeld(); }
    int32_t selectItem() const { return m_selectCurrent; }
    // The catalogue entry in hand (arrange): below -1 the last entry, past the end none.
    void set_selectItem(int32_t value);
    bool selectRepeat() const { return m_selectRepeat; }
    void set_selectRepeat(bool value) {
        if (value != m_selectRepeat) m_selectRepeat = value;
    }
    float GetPixelSize() const { return m_camera.pixelSize; }
    float GetZoom() const { return m_camera.zoom; }
    bool photomodeActive() const;
    bool floorplanActive() const;
    void InputUI() { m_touch.interfacePress = true; }
    zoneScript* GetBoxZone(const boxScript* box) const;
    zoneScript* GetItemZone(const itemScript* item) const;
    int32_t currentStage() const { return m_currentStage; }
    int32_t zoneIndex() const { return m_currentZone; }
    void set_zoneChangeFade(bool value) { m_roomChange.fade = value; }
    bool musicPlayers() const { return m_musicPlayer.get() != nullptr; }
    engine::Transform* audioWheel() const override { return m_audioWheel.get(); }
    const std::vector<engine::Ref<engine::Object>>& audioRaised() const { return m_audioRaised; }
    engine::Transform* keepAlive() const { return m_keepAlive.get(); }
    bool tempStage() const { return m_useTempSave; }
    bool audioLift() const { return m_audioLiftItem.get() != nullptr; }

    // ---- camera, zoom and pan (gameScript_camera.cpp, the layout in gameScript_resolution.cpp) ----
    // Places the camera at the point looked at and refreshes the zoom-out button's off-screen hint.
    void UpdateCamera();
    // The HUD's scale for the icon-size option.
    void SetIconSize();
    // Steps the zoom level by change and eases towards it around the anchor under the pointer.
    void Zoom(int change);
    void ZoomIn();
    void ZoomOut();
    // The camera offset that keeps the anchor at its screen point across a zoom, kept inside the room.
    void SetZoomShift(float x, float y, float zoomCurrent, float zoomTarget);
    // The frame's camera step: zoom easing, edge scrolling and panning inside the room.
    void CameraStep(const frameInput& in, float dt);
    // Photo mode's pan: the camera moved by pan within the room's bounds; answers the pan applied.
    engine::Vector2 PanCamera(float panX, float panY);
    // The current room's bounds as (min x, min y, max x, max y).
    engine::Vector4 ZoneBound() const;
    void PhotoZoom(float zoom);
    // The HUD buttons and graphics take a room colour.
    void SetButtonColor(float r, float g, float b, float a);
    // The zoom factor of a zoom level.
    float ZoomForLevel(int32_t level) const;
    // The camera's positions land on hundredths of a unit (halves to even), as the photo and the save keep them.
    static float SnapToHundredth(float c);

    // ---- room change (gameScript_roomChange.cpp) ----
    // To the next (1) or previous (-1) room, wrapping round.
    void ChangeZone(int direction);
    // From the floor plan: 0 when refused, else the direction on the same floor, -2 up a floor, 2 down.
    int ChangeZoneTo(int zone);
    void ChangeZone(int zone, int direction);
    // The frame's step while a change runs.
    void ChangeZoneStep(const frameInput& in, float dt);
    // The room and zoom keys of the control schemes do what the HUD's buttons do.
    void HudKeysStep();
    void ChangeZoneUpdate(float value);
    void ChangeZoneEnd();
    // The camera's clear colour and the checker behind the rooms.
    void SetRoomBackground(engine::Color color);

    // ---- catalogue and authoring lists ----
    int32_t GetBoxIndex(const std::string& name) const;
    void FixBoxStates(bool tops, bool bottoms);
    std::vector<std::string> GetZoneNames() const;
    std::vector<std::string> GetVariantNames() const;
    std::vector<std::string> GetItemNamesFiltered(int time, bool timeInclusive, zoneScript::itemNode::nodeType type,
                                                  int zone, const std::string& search,
                                                  std::vector<int32_t>& indexes) const;

    // ---- audio wheel, sound hooks, audition, music ----
    void SetAudioWheel(int room);
    void SetAudioWheel(int from, int to, float t);
    std::string AudioPickupEvent(itemScript* item) const;
    void AudioPickup(itemScript* item);
    void PlayAudio(const std::string& event) { (void)event; }
    static uint32_t GetReverb(zoneScript::zoneType type) {
        (void)type;
        return 0;
    }
    void AudioLiftStart(itemScript* item);
    void AudioLiftStartDelay(itemScript* item);
    void AudioLiftEnd();
    void AudioLiftStep(float dt);
    void MusicPlayerCallback(void* cookie, int type, void* info);
    void MusicShuffle(bool value) { m_audioMusicShuffle = value; }
    void Vibration(vibrationScript::moment moment, float pan);

    // ---- frame loop ----
    void selectCollisionInit();
    void selectCollisionSet(itemScript* item);
    void RefreshCursorState(bool attemptForceCenter);
    void OnControllerInputTypeChanged();
    frameInput ReadInput();
    void PlayStep(frameInput& in);
    void BounceStep(float dt);

    // ---- hover ----
    hoverResult HoverTest(frameInput& in);

    // ---- taking out of boxes and lifting (gameScript_take.cpp) ----
    // A lift press with an empty hand on a box, an empty box or a placed item; true when it acted.
    bool TakeStep(const frameInput& in);
    void TakeFromBox(boxScript* box, const frameInput& in);
    void ClearBox(boxScript* box, const frameInput& in);
    void PickUp(itemScript* item, const frameInput& in);
    void LiftItem();
    void DelayLiftItem();
    void CancelDelayLift();
    void OnItemPicked(itemScript* item);
    // The flight out of a box while the selection state is raise or chase.
    void RaiseStep(const frameInput& in, float dt);
    // ==== phases, validation and completion (gameScript_phases.cpp, gameScript_validation.cpp) ====
    // The end of the unpack phase: with no box left anywhere the countdown to validate starts; with
    // the current room cleared but others not, the 2 s hint countdown.
    void CheckAllBoxes();
    void EndModeStart();
    // The countdown toward validate and the validate button's rise while it runs.
    void EndModeStep(float dt);
    void SetPhase(gamePhase phase);
    gamePhase phase() const { return m_phase; }
    void set_phase(gamePhase value) { SetPhase(value); }
    bool EvaluatePlants() const;
    void EvaluateStar();
    void CancelStar();
    void SetValidation(validationEffect effect);
    // The room buttons' hints: invalid marks toward misplaced rooms, pulses toward boxed ones.
    void ConfigureZoneButtons(bool active);
    // The outline effect's frame in the validate phase: globals "_OutlineColor" and "_OutlineSize".
    void ValidationStep(float dt);
    // The 2 s hint countdown's frame.
    void ZoneHintStep(float dt);
    void ValidateToggle();
    void SetItemsValidAnywhere();
    void SetInvalidHighlight();
    // Validate phase with no ending offered.
    bool showInvalid() const { return m_phase == gamePhase::validate && m_endMode == gameEndMode::unfinished; }
    void SetCompleteTriggered() { m_completeTriggered = true; }
    // True: the star shows with the short sound (it was shown before).
    bool CompleteButtonSound() const { return !m_completeTriggered; }
    // The exits: finished (the star), to the album, to the title, start over.
    void Complete();
    void LoadAlbum();
    void LoadTitle();
    void ReloadLevel();
    // Shows or hides the star (0 hidden, 1 star, 2 dark star).
    void CompleteButtonActive(int32_t mode);
    // The validate button's art for a phase.
    void ValidateButtonArt(gamePhase phase);
    std::vector<engine::Color> m_validationColors{engine::Color{1, 0.2f, 0.2f, 1}, engine::Color{1, 1, 1, 1}};
    engine::AnimationCurve m_validationSizeCurve, m_validationPulse;
    statsScript::stickers m_stickerOnComplete = statsScript::stickers::none;
    // The star (its stageCompleteStar answers completeStar()).
    engine::Ref<engine::Object> m_completeButton;
    // Art 0 in validate, art 1 in unpack.
    std::vector<std::shared_ptr<engine::Sprite>> m_validateButtonArt;
    // Sound hooks the in-level screen host names; empty while it is absent.
    std::string m_audioValidateAppear, m_audioValidateOn, m_audioValidateOff, m_audioComplete, m_audioCompleteDark;
    void fieldsPhases(engine::Fields& f);

    // ==== authoring states (gameScript_authoring.cpp) ====
    // The current room shows which nodes are valid for the chosen room kinds.
    void ShowValidGridItemCreate(zoneScript::zoneKitchen kitchen, zoneScript::zoneBedroom bedroom,
                                 zoneScript::zoneBathroom bathroom, zoneScript::zoneLivingRoom livingRoom,
                                 zoneScript::zoneDiningRoom diningRoom, zoneScript::zoneOffice office,
                                 zoneScript::zoneNursery nursery, zoneScript::zoneWall wall);
    // The chosen kinds' valid nodes in the current room again (after a room change).
    void ShowValidGridCreate();
    void ClearValidGridItemCreate();
    // The pack state's frame instead of play's: boxes moved and stacked, items marked, contents edited.
    void PackStep(frameInput& in);
    // A carried box or edit item: the closest floor node its footprint fits, as a gridFlat target.
    void PackHoverFit(const frameInput& in);
    void PackBoxStep(boxScript& box, const frameInput& in, bool left, bool right);
    void PackEditItemStep(itemScript& item, const frameInput& in, bool left, bool right);
    void PackClick(const frameInput& in, bool left, bool right);

    // ==== carry-over into the seventh stage (gameScript_carry.cpp) ====
    // The sixth stage's arrangement re-created in these rooms; warns and keeps the authored one when
    // that stage is not complete or its checksums fail.
    void MatchItemsToStage(int stage);

    // ---- holding and placing (gameScript_place.cpp) ----
    // Where the held item would go, worked out once a frame from the hover result and taken alike by
    // the preview and by the press. It holds everything a placing needs, so a placing can be stored,
    // made again or made without a frame.
    struct placeTarget {
        selectionType type = selectionType::none;
        int32_t node = -1;
        // The item to position: the held item, or the garment a held hanger carries (floor and stacks).
        itemScript* item = nullptr;
        // The placed item the target involves: the base of a stack or combine, the hanger it goes on, or
        // the room item it would swap with (a hanger under a held garment, a garment under a held hanger).
        itemScript* other = nullptr;
        shelfStandScript* stand = nullptr;
        int32_t slot = -1;
        hookScript* hook = nullptr;
        // The pose the item takes there, as the node style that gives it.
        itemScript::nodeStyle style = itemScript::nodeStyle::flat;
        engine::Vector3 position{};
        int32_t mask = 0;
        // The fit answer: an item that cannot go there is shown carried at the position.
        bool placeable = false;
        // The grab offset the target asks for; none keeps the current one.
        std::optional<engine::Vector3> grabOffset{};
        // Where across the screen it happens (0 left, 1 right), for the rumble.
        float pan = 0.5f;
    };
    placeTarget PlaceTargetFor(const hoverResult& hover, const frameInput& in) const;
    // The held item shown at the frame's target, or put down there on a lift press.
    void HeldStep(const frameInput& in);
    void Preview(const placeTarget& target, const frameInput& in);
    // What the last preview positioned the held item with.
    struct previewKey {
        const itemScript* item = nullptr;
        int32_t state = -1;
        engine::Vector3 position;
        bool placeable = false, unboxed = false;
        itemScript* stacked = nullptr;
        int32_t mask = 0, foreground = 0;
        engine::Transform* parent = nullptr;
        int32_t style = 0, boxSize = 0;
        bool operator==(const previewKey& o) const {
            return item == o.item && state == o.state && position.x == o.position.x && position.y == o.position.y &&
                   position.z == o.position.z && placeable == o.placeable && unboxed == o.unboxed &&
                   stacked == o.stacked && mask == o.mask && foreground == o.foreground && parent == o.parent &&
                   style == o.style && boxSize == o.boxSize;
        }
    };
    // Puts the held item down at a target; a target that cannot take it is warned about and changes nothing.
    void PlaceHeld(const placeTarget& target);
    // Every room shows shelf offsets for an item's stand size; the value form with 0 hides them.
    void ShelfOffset(itemScript* item);
    void ShelfOffset(int32_t value);
    void SetItemPins(int32_t node, itemScript* item);

    // ==== replay (gameScript_replay.cpp) ====
    // The start of a replay (1 GIF, 2 watch, 3 watch and record): the rooms as the history began.
    void PlaybackStart(int32_t mode);
    // One replay step attempt; the frame pass calls it again while a step asks to repeat.
    void PlaybackUpdate();
    // The replay's expected length at speed 1, in stage seconds.
    float PlaybackLength() const;
    static float PlaybackActionTime(ha action);
    // The time of the events after a step up to the next placement.
    float NextPlaybackItemTime(int step) const;
    // Where the held item goes next after a step (stacked: onto another item).
    engine::Vector3 NextPlaybackItemPosition(int step, bool& stacked, float& time) const;
    void PlaybackReturn();
    // The GIF or video is written (its path) or failed (empty).
    void EncodeFinish(const std::string& path);
    // The encode screen, made once from its template under the HUD canvas.
    void PlaybackEncodeScreen();
    // The held item's flight to its next place after a step.
    void PlaybackFlight(int step);
    // The flight's frame and a sliding room change's.
    void PlaybackMotion(float dt);
    // The event at the step; false when it addressed nothing.
    bool PlaybackEvent(const historyEvent& e, float& stepTime, bool& uncaptured);
    bool PlaybackPlace(int32_t node, float& stepTime, bool& uncaptured);
    // The placement the replay's itemPlace or itemShelf makes on node v, as the press would make it.
    bool PlaybackTarget(int32_t node, placeTarget& target, bool warn) const;
    engine::Ref<engine::Object> m_encodeTemplate;

    // Starts loading the scene, waits two seconds and lets it in (gameScript_delayLoad.cpp).
    engine::Routine DelayLoad(std::string scene);

    // ---- turning, interacting and using fixtures (gameScript_use.cpp) ----
    void bindings(engine::Bindings& b) override;
    // The touch turn button: the held item turns on the next touch reading.
    void Rotate();
    // The touch interact button: a selected, not yet lifted item interacts as often as it can, stays
    // placed, and the stage is saved once.
    void Interact();
    // Whether the world point under a screen point lies inside the item's collider.
    bool ItemTap(itemScript* item, float x, float y);
    void PositionTouchControls();
    void HideTouchControls();
    // The frame's input from the touches (gameScript_touch.cpp): cursor, presses, release, pan, pinch.
    void ReadTouch(frameInput& in, float dt);
    // Before a save after a placement on touch: the widget beside the item still in hand.
    void TouchControlsBeforeSave();
    // The pinch's zoom step, in the play step: one zoom level per gesture.
    void PinchStep(const frameInput& in, float dt);
    // The touch widget's sound hooks (editor); no sound is played.
    std::string m_audioTouchControlsShow, m_audioTouchControlsCancel;
    // The touch reading's part for the turn button: a press of it is this frame's turn press.
    void ReadTouchTurn(frameInput& in);
    // The turn press on the held item, before the raise and the hover test; true when it turned.
    bool TurnStep(frameInput& in);
    // With an empty hand, the turn press over a placed item lets it interact; true when it did.
    bool InteractStep(const frameInput& in);
    // A press over a door, drawer or interactive object uses it; true when it did.
    bool UseStep(const frameInput& in);
    void UseFixture(const hoverResult& hover);
    void TutorialTurnComplete();
    // The save after an interaction, asked with the hand empty.
    void SaveAfterUse();

    // ==== run-time state by topic: no data sets these; each topic's file works on its own member ====
    // The item in hand: how it is held, its flight out of its box and the free collider copying its shape
    // (gameScript_take.cpp, gameScript_place.cpp, the collider in gameScript_frame.cpp).
    struct selectionData {
        engine::Ref<itemScript> item;
        selectionState state = selectionState::none;
        bool delayedLift = false;
        int32_t variant = 0;
        // The grab offset from the cursor: the aim point is the world point less this.
        engine::Vector3 offset;
        // The box the item came out of, while the cursor stays over it.
        engine::Ref<engine::Transform> unboxed;
        // The raise: four control points, the box, progress 0..1 and its speed a second.
        std::vector<engine::Vector2> bezier;
        engine::Ref<boxScript> bezierBox;
        float bezierLerp = 0;
        float bezierSpeed = 3;
        float bezierPower = 1;
        // The selection collider ("selectCollision"): one of the two shapes is on while an item is held.
        engine::Ref<engine::Transform> collider;
        engine::Ref<engine::PolygonCollider2D> colliderPoly;
        engine::Ref<engine::CapsuleCollider2D> colliderCapsule;
    };
    selectionData m_selection;

    // What lies under the cursor and what the held item was last offered (gameScript_hover.cpp, read
    // by the take and place steps).
    struct hoverData {
        hoverResult result;  // this frame's
        // Hit buffers, sized once at start so a frame allocates nothing.
        std::vector<engine::RaycastHit2D> rayhits;
        std::vector<engine::Collider2D*> overlaps;
        // The node the last hover settled on, handed to the next frame's searches.
        int32_t lastNode = -1;
        // The shelf stand whose slots are offered.
        engine::Ref<shelfStandScript> lastShelf;
        // What the last preview positioned the held item with.
        previewKey lastPreview;
    };
    hoverData m_hover;

    // The stage camera: pixel scale, zoom levels and their easing, pinch, shifted zoom, the point looked
    // at and the edge tracking (gameScript_camera.cpp, gameScript_resolution.cpp).
    struct cameraData {
        float zoomOrthoBase = 2.7f;  // camera size at zoom 1
        float aspectRatio = 1;
        float pixelSize = 1;
        float zoom = 1;
        float zoomTarget = 1;
        float photoZoom = 0;  // 0: not in photo mode
        int32_t zoomLevel = 0;
        int32_t zoomLevelMin = -1;
        int32_t zoomLevelMax = 2;
        float zoomTargetMin = 0.5f;
        float zoomPinch = 0, zoomPinchApplied = 0, zoomPinchDistance = 0;
        engine::Vector3 zoomShift;
        engine::Vector3 zoomShiftOrigin;
        engine::Vector2 zoomShiftOrtho{1, 1};
        bool zoomShiftActive = false;
        engine::Vector3 offset;  // the point the camera looks at
        bool track = true;
        bool trackArmed = false;
        float unscaleSize = 1;
        // The pinch value the last zoom easing saw.
        float zoomPinchEased = 0;
    };
    cameraData m_camera;

    // A change of room in progress: which way, how far, the colours and camera points it blends
    // (gameScript_roomChange.cpp).
    struct roomChangeData {
        bool active = false;
        bool fade = false;  // a dip to black instead of a slide
        int32_t previous = 0;
        int32_t direction = 0;
        bool horizontal = true;  // on the same floor
        float lerp = 0;
        engine::Color colorStart, colorEnd;
        engine::Vector3 posStart, posEnd;
    };
    roomChangeData m_roomChange;
    // The room change's sound hook (editor).
    std::string m_audioZoneChange;

    // The stage's history and its replay (gameScript_history.cpp), and whether the stage may be saved
    // (gameScript_save.cpp).
    struct historyData {
        std::vector<historyEvent> events;
        bool record = true;
        // Set at stage start to the room count times c_maxHistoryPerZone.
        int32_t max = c_maxHistoryPerZone;
        // The rooms as they were when the history began: where a replay starts.
        std::vector<saveDataZone> zones;
        // A stage whose saved record failed its checksums never writes over that record.
        bool saveRefused = false;
        // The replay (gameScript_replay.cpp): 0 none, 1 GIF export, 2 watch, 3 watch and record.
        int32_t playbackMode = 0;
        // The replay flag: a replay that runs without animation keeps the music state.
        bool playbackActive = false;
        bool playbackAnimate = true;
        // The replay or its encoding runs: the cursor logic stays off.
        bool playbackModeActive = false;
        // GIF export at the top speed: flights, turns and the second hover are not captured.
        bool playbackRapid = false;
        // The stored history, the next event's index (past the end once finished).
        std::vector<historyEvent> playbackEvents;
        int32_t playbackStep = 0;
        bool playbackRepeat = false;
        float playbackTimer = 0;
        int32_t playbackTimerFrames = 0;
        int32_t playbackHoverHold = 0;
        bool playbackUseWait = false;
        bool playbackZoneChange = false;
        // An event addressed nothing: the replay ends after this step.
        bool playbackBroken = false;
        float playbackLength = 0;
        float playbackTotalTime = 0;
        int32_t playbackTOD = 0;
        int32_t playbackCaptureZone = 0;
        int32_t playbackFrameRate = 15;
        engine::Ref<capture> playbackCapture;
        engine::Ref<videoRecordScript> playbackRecord;
        engine::Ref<encodeScreenScript> encodeScreen;
        int32_t playbackLastPickup = -1;
        int32_t playbackLastShelfIndex = -2;
    };
    historyData m_history;

    // Touch reading: what the finger has done this touch and where it left the held item.
    struct touchData {
        bool ignoreRelease = false, ignoreRestOfTouch = false, tapPrime = false, rotate = false;
        // An interface button took this frame's press: it does not act in the room.
        bool interfacePress = false;
        float dragDistance = 0, dragScrollDistance = 0;
        float tapDragReleaseDistanceRatio = 0.1f;
        bool tapLiftCancel = true;
        float tapLiftDuration = 0.1f;
        float tapLiftTimer = 0;
        engine::Vector2 position;
        int32_t node = -1;
    };
    touchData m_touch;

    // The saves interactions asked for (gameScript_use.cpp): how many, and whether the last was
    // asked with something in hand, which a save skips.
    struct useData {
        int32_t saves = 0;
        bool savedHolding = false;
    };
    useData m_use;

    // ---- fields: stage ----
    gamePhase m_phase = gamePhase::unpack;
    gameEndMode m_endMode = gameEndMode::unfinished;
    bool m_endModeActive = false;
    float m_endModeTimer = 0;
    bool m_useTempSave = false;
    bool m_darkStarValid = false;
    bool m_itemsValidAnywhere = false;
    bool m_queueEvaulateStar = false;
    bool m_completeTriggered = false;
    bool m_completeLoadWindow = false;
    // activity
    bool m_gameTimeActive = false;
    bool m_gamePanActive = true;
    bool m_editorOverGUI = false;
    float m_playtime = 0;
    // authoring
    int32_t m_selectCurrent = -1;
    bool m_selectRepeat = true;
    int32_t m_selectCurrentUnpackMode = 0;
    int32_t m_selectCurrentBoxIndex = -1;
    engine::Ref<itemScript> m_editCurrentItem;
    engine::Ref<boxScript> m_editCurrentBox;
    int32_t m_editCurrentBoxItemIndex = 0;
    bool m_showValidGrid = false, m_showValidGridPrevious = false, m_showValidGridCreate = false;
    // The room kinds whose valid nodes ShowValidGridItemCreate shows.
    zoneScript::zoneKitchen m_showValidGridKitchen{};
    zoneScript::zoneBedroom m_showValidGridBedroom{};
    zoneScript::zoneBathroom m_showValidGridBathroom{};
    zoneScript::zoneLivingRoom m_showValidGridLivingRoom{};
    zoneScript::zoneDiningRoom m_showValidGridDiningRoom{};
    zoneScript::zoneOffice m_showValidGridOffice{};
    zoneScript::zoneNursery m_showValidGridNursery{};
    zoneScript::zoneWall m_showValidGridWall{};
    engine::Ref<itemScript> m_showValidGridItem;
    // room change (editor): the slide amount over the change's progress
    engine::AnimationCurve m_zoneChangeAnim;
    // interface (editor); HUD objects not in a scene are skipped
    engine::Ref<engine::Object> m_uiScript;
    engine::Ref<engine::ui::RectTransform> m_uiNode, m_uiNodePage;
    engine::Ref<engine::ui::Canvas> m_canvas;
    std::vector<engine::Ref<engine::Transform>> m_scaleNodes;
    engine::Ref<uiCursor> m_cursor;
    engine::Ref<uiZoneChangeButtons> m_zoneChangeButton;
    // Buttons that take no press while a room change runs.
    std::vector<engine::Ref<engine::ui::Button>> m_zoneChangeDisable;
    engine::Ref<engine::Object> m_floorplanButton, m_ValidateButton, m_touchControls, m_touchControlsItems;
    // HUD colours: m_buttonsZoom is [0] zoom in, [1] zoom out.
    std::vector<engine::Ref<engine::ui::Button>> m_buttons, m_buttonsBright, m_buttonsZoom;
    std::vector<engine::Ref<engine::ui::Graphic>> m_graphics;
    engine::Ref<engine::ui::Image> m_zoomOut;
    bool m_zoomOutOffscreenInvalid = false;
    // The 2 s delay before the room buttons start pulsing.
    bool m_zoneHintCountdown = false;
    float m_zoneHintTimer = 0;
    // art
    engine::Ref<engine::Transform> m_checkerBackground;
    std::vector<floorplanData> m_floorplanData;
    // audio
    float m_audioWheelSize = 35, m_audioWheelSize2 = 35, m_audioWheelHeight = 25, m_audioWheelFloorOffset = 0;
    std::vector<engine::Vector3> m_audioWheelPosition;
    float m_audioLiftTime = 1;
    float m_audioLiftTimer = 0;
    bool m_audioLiftLifted = false;
    engine::Ref<itemScript> m_audioLiftItem;
    std::string m_audioLevelName;
    std::string m_audioLevelAppear = "Play_intro_trans_gameplay_whoosh";
    std::string m_audioOpenBox = "Play_box_open";
    std::string m_audioCloseBox = "Play_box_close";
    std::string m_audioCompleteAppearSimple = "complete_sparkle";
    std::string m_audioCompleteCancelSimple = "complete_sparkle_stop";
    // validation
    validationEffect m_validation = validationEffect::none;
    float m_validationValue = 0;
    float m_validationPhase = 0;
    float m_validationPulseRate = 1;
    int32_t m_outlineColorId = -1, m_outlineSizeId = -1;
    // tutorials, stage intro and stickers
    tutorialState m_tutorialTurn = tutorialState::none;
    float m_tutorialTurnLerp = -6;
    bool m_tutorialTurnFade = false;
    engine::Ref<engine::Object> m_tutorialTurnArt;
    engine::Ref<engine::Object> m_dateNodeTemplate;
    bool m_dateNodeActive = false;
    int32_t m_year = 0;
    engine::Ref<engine::Component> m_stickerUnlock;
    engine::Ref<timeOfDayScript> m_todScript;
    // advert, banner and items-anywhere
    // The stages ended with every item valid, as the preferences "endnum1".."endnum8" keep them.
    std::array<int32_t, 8> m_starredStages{};
    // Which stage this scene is (data keys "isscene1".."isscene8").
    std::array<bool, 8> m_isStage{};
    // The place-anywhere advert button beside an invalid held item (data key "QieHuanMoShi").
    engine::Ref<engine::Object> m_placeAnywhereButton;
    engine::Ref<engine::Object> WarnText, WarnImage;
    // Shown exactly while the validation overlay is on.
    engine::Ref<engine::Object> m_validationWarning;
    engine::Ref<engine::Object> dropitemsound;
    // ==== in-level screens: hints, year counter, sticker queue, photo-mode pulse (gameScript_tutorials.cpp) ====
    // The screen host and the star on the HUD, null when the scene has none.
    stageScreenHost* screenHost() const;
    stageCompleteStar* completeStar() const;
    void TurnTutorialSetup();
    // Which part of the turn hint shows for the current device.
    void ConfigureTurnTutorial();
    // An item came into the hand: a flat, turnable, not square one shows the turn hint.
    void TutorialTurnCheck();
    void TutorialTurnHide();
    // The hint art follows the cursor and fades; the late part colours it.
    void TurnTutorialStep(engine::Vector2 cursor, float dt);
    void TurnTutorialLate();
    void TutorialZoneChangeCheck();
    void TutorialZoneChangeHide();
    void TutorialZoneChangeComplete();
    bool IsDateNodeActive() const { return m_dateNodeActive; }
    // The stage intro's frame: the counter's rise and the room's, and the start of play at 5 s.
    void DateNodeStep(float dt);
    void StickerUnlockInit();
    void StickerQueueStep(float dt);
    void PhotoModeAppearStep(float dt);
    void HidePhotoMode();
    void fieldsScreens(engine::Fields& f);
    // ---- the advert offers (gameScript_advert.cpp) ----
    // The button beside an invalid held item asks for an advert; its other buttons only take the press.
    void SetitemValidNow();
    void QiYongGuangGao() { InputUI(); }
    void CancelNow() { InputUI(); }
    // The reward: the held item counts as valid once it is put down.
    void SetitemValidGuanggao();
    // The items-anywhere option as the stage starts: on when the stage ended with every item valid before.
    void setSceneAnyWhere();
    void setItemsAnyWhereFalse();
    // The frame's first step: the advert button shown beside an invalid held item while validating.
    void AdvertButtonStep();
    void WarnBannerStep();
    std::vector<engine::Ref<engine::Object>> m_tutorialTurnParts;
    tutorialState m_tutorialZoneChange = tutorialState::none;
    std::vector<float> m_yearPos;
    float m_yearRootPos = 0;
    engine::Ref<engine::Transform> m_dateNode;
    float m_dateNodeTime = 0;
    engine::AnimationCurve m_dateNodeCurve;
    bool m_photoModeAppear = false;
    float m_photoModeAppearLerp = 0;
    engine::Gradient m_photoModeAppearEffect;
    std::string m_audioCompleteAppear, m_audioDCompleteAppear, m_audioDCompleteAppearSimple;
    std::string m_audioCompleteCancel, m_audioDCompleteCancel, m_audioDCompleteCancelSimple;
    // ==== end of in-level screens ====
    // ==== end of stage play ==========================================================================

private:
    void fieldsArt(engine::Fields& f);   // with the art code
    void fieldsPlay(engine::Fields& f);  // with the stage start
    // The event a pick-up or place hook names.
    std::string AudioHookEvent(itemScript* item, bool collision, bool pickup) const;
};
