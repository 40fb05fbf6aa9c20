// Stage start, pause and resume, teardown and the small accessors of the stage controller.
#include <cctype>

#include "engine/io/prefs.h"
#include "engine/math/mathf.h"
#include "engine/platform/screen.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/ui/selectable.h"
#include "input/inputHandler.h"
#include "input/uiCursor.h"
#include "props/boxScript.h"
#include "props/timeOfDayScript.h"
#include "stage/cameraOverlayScript.h"
#include "stage/gameScript.h"
#include "stage/uiZoneChangeButtons.h"
#include "state/gameStateScript.h"
#include "state/saveData.h"

namespace {
// The fewest rays and overlaps a hover test keeps; sized once so a frame allocates nothing.
constexpr size_t kRayHits = 10;
constexpr size_t kOverlaps = 20;

void SetShown(engine::Object* o, bool shown) {
    if (o) o->SetActive(shown);
}
}  // namespace

int32_t gameScript::StageIndexFromScene(const std::string& sceneName, int32_t fallback) {
    if (sceneName.empty() || !std::isdigit(static_cast<unsigned char>(sceneName[0]))) return fallback;
    return engine::Clamp(sceneName[0] - '0' - 1, 0, 8);
}

void gameScript::Start() {
    // 1. The drop sound, the advert counters and the stage's items-anywhere rule.
    dropitemsound = engine::FindObject("DropItemSound");
    for (size_t i = 0; i < m_starredStages.size(); ++i)
        m_starredStages[i] = engine::PlayerPrefs::GetInt("endnum" + std::to_string(i + 1), 0);
    setSceneAnyWhere();
    // 2. The pack state authors the packed stage: nothing it does is history.
    if (m_state == gameState::pack) m_history.record = false;
    m_history.max = static_cast<int32_t>(m_zones.size()) * c_maxHistoryPerZone;
    // 3.
    m_outlineColorId = engine::Shader::PropertyToID("_OutlineColor");
    m_outlineSizeId = engine::Shader::PropertyToID("_OutlineSize");
    m_cursor = gameStateScript::GetCursor();
    if (!m_validationOverlay) m_validationOverlay = GetComponent<cameraOverlayScript>();
    // 4.
    m_audioMusicShuffle = gameStateScript::AudioShuffle();
    // 5.
    selectCollisionInit();
    SetIconSize();
    // 6.
    m_roomChange.fade = gameStateScript::GetAccessSetting(gameStateScript::accessSetting::zonefade) > 0;
    SetItemsValidAnywhere();
    SetInvalidHighlight();
    // 7.
    m_selectCurrentShow.fill(true);
    // 8.
    m_checkerBackground = transform().Find("background");
    itemScript::InitMaterials(m_materials);
    // 9.
    SetResolution(engine::Screen::width(), engine::Screen::height());
    // 10.
    const std::string sceneName = gameObject().scene() ? gameObject().scene()->name() : std::string();
    if (m_audioLevelName.empty()) m_audioLevelName = sceneName;
    // 11.
    GameActive(true, true);
    // 12.
    m_currentStage = StageIndexFromScene(sceneName, m_currentStage);
    // 13.
    m_darkStarValid = saveData::DarkStarValid(m_currentStage);
    m_itemsValidAnywhere = gameStateScript::GetAccessSetting(gameStateScript::accessSetting::itemsanywhere) > 0;
    SetInvalidHighlight();
    // 14.
    if (zoneScript* z = zone()) {
        SetRoomBackground(z->m_color);
        z->SetOutlineColor(z->m_color);
    }
    // 15. The room buttons lead to the last room (left) and the second (right); a scene without them skips this.
    if (uiZoneChangeButtons* buttons = m_zoneChangeButton.get()) {
        if (m_zones.size() < 2) {
            buttons->Disable();
        } else {
            const zoneScript* left = m_zones.back().get();
            const zoneScript* right = m_zones[1].get();
            buttons->SetInitial(left ? left->m_type : zoneScript::zoneType::kitchen,
                                right ? right->m_type : zoneScript::zoneType::kitchen);
            buttons->Hide();
        }
    }
    // 16.
    if (zoneScript* z = zone()) SetButtonColor(z->m_color.r, z->m_color.g, z->m_color.b, z->m_color.a);
    // 17.
    m_hover.rayhits.clear();
    m_hover.rayhits.reserve(kRayHits);
    m_hover.overlaps.clear();
    m_hover.overlaps.reserve(kOverlaps);
    // 18.
    SetShown(m_photomodeButton ? &m_photomodeButton->gameObject() : nullptr, saveData::StickerUnlocked(0));
    SetShown(m_floorplanButton.get(), !m_floorplanData.empty());
    if (!m_floorplanData.empty() && !gameStateScript::tutorialFloorplan())
        if (uiZoneChangeButtons* buttons = m_zoneChangeButton.get()) buttons->FloorplanTutorial();
    // 19. Sound positions per room: one wheel per floor, rooms spread evenly around it.
    engine::Object* wheel = gameObject().world()->CreateObject("audioWheel");
    wheel->transform().set_localPosition({0, 0, transform().localPosition().z - m_audioWheelSize});
    m_audioWheel = &wheel->transform();
    std::array<int, 2> perFloor{0, 0};
    std::vector<int> floorOf(m_zones.size(), 0);
    for (size_t k = 0; k < m_zones.size(); ++k) {
        int f = m_zones[k] ? m_zones[k]->m_floorplanFloor : 0;
        if (f != 0 && f != 1) {
            // A room drawn on another floor has no place on the wheels: it shares floor 0's.
            engine::Log::Warning("zone " + std::to_string(k) + " is on floor " + std::to_string(f) +
                                     "; its sounds use floor 0's positions",
                                 this);
            f = 0;
        }
        floorOf[k] = f;
        ++perFloor[static_cast<size_t>(f)];
    }
    m_audioWheelPosition.assign(m_zones.size(), {});
    std::array<int, 2> seen{0, 0};
    for (size_t k = 0; k < m_zones.size(); ++k) {
        const int f = floorOf[k];
        const int c = seen[static_cast<size_t>(f)]++;
        const float angle = engine::Repeat(-360.0f / static_cast<float>(perFloor[static_cast<size_t>(f)]) *
                                                   static_cast<float>(c) +
                                               (f ? m_audioWheelFloorOffset : 0.0f),
                                           360.0f);
        m_audioWheelPosition[k] = {angle, -m_audioWheelHeight * static_cast<float>(f),
                                   -(f ? m_audioWheelSize2 : m_audioWheelSize)};
    }
    engine::Object* keep = gameObject().world()->CreateObject("keepalive");
    keep->transform().set_localPosition({0, -100, 0});
    m_keepAlive = &keep->transform();
    // 20. Every room builds its grid and its contents while shown, then goes back as it was.
    const int32_t previous = m_currentZone;
    int32_t total = 0;
    for (size_t k = 0; k < m_zones.size(); ++k) {
        zoneScript* z = m_zones[k].get();
        if (!z) continue;
        m_currentZone = static_cast<int32_t>(k);
        SetAudioWheel(m_currentZone);
        engine::Object& o = z->gameObject();
        const bool wasActive = o.activeSelf();
        o.SetActive(true);
        // A room already built for this stage (by a tool or a test before the first frame) keeps
        // its grid and contents: building it again would duplicate its effects and lose its state.
        if (z->game.get() != this) {
            z->set_reverbID(0);
            z->Init(this);
            z->LoadItems();
        }
        total += z->GetFullItemCount();
        o.SetActive(wasActive);
    }
    m_currentZone = previous;
    SetAudioWheel(0);
    // 21.
    m_todScript = engine::FindObjectOfType<timeOfDayScript>();
    if (timeOfDayScript* tod = m_todScript.get()) tod->SetItemFull(total);
    // 22.
    StickerUnlockInit();
    // 23.
    TurnTutorialSetup();
    // A year with no counter to show it would leave the stage without its buttons and its first
    // save: the stage goes on as one without a year (its camera still starts on the room's centre).
    const bool yearIntro = m_year != 0 && m_dateNodeTemplate;
    if (m_year != 0 && !m_dateNodeTemplate)
        engine::Log::Warning("m_year " + std::to_string(m_year) +
                                 " has no m_dateNodeTemplate to show it; the stage starts without its year",
                             this);
    if (zoneScript* z = zone()) z->SetAmbience(&gameObject());
    // 24. What the scene was opened for.
    const int32_t replay = gameStateScript::IsPlaybackStage();
    // A stage finished before plays into the album's temporary record, fresh or loaded, so starting
    // it over never writes over the finished record.
    if (replay < 1) m_useTempSave = saveData::TempStageActive(m_currentStage);
    if (replay >= 1) {
        PlaybackStart(replay);
    } else if (gameStateScript::IsLoadStage()) {
        // A saved record that does not fit this stage sends the player back to the album.
        if (!StartLoaded()) return;
    } else {
        if (m_currentStage == 6) MatchItemsToStage(5);
        if (m_year != 0) {
            if (yearIntro) DateNodeStart();
            if (zoneScript* z = zone()) m_camera.offset = z->m_zoneBounds.center;
            UpdateCamera();
        }
        if (!yearIntro) {
            SetMusicState("gameplay");
            if (uiZoneChangeButtons* buttons = m_zoneChangeButton.get()) buttons->Show(true);
            FileSaveAction(false);
        }
    }
    // Only a stage of an album that is current is a place to come back to.
    if (replay == 0 && saveData::SaveActive()) saveData::SetResume(m_currentStage);
    // 25.
    RefreshCursorState(true);
    m_inputTypeListener = inputHandler::OnControllerInputTypeChanged.AddListener(
        [this] { OnControllerInputTypeChanged(); });
}

bool gameScript::StartLoaded() {
    if (!gameStateScript::CompareChecksums(m_currentStage, true)) {
        gameStateScript::set_albumPage(m_currentStage);
        gameStateScript::SetAlbumSaveError();
        gameStateScript::LoadSceneFade("album", 0.25f, true);
        // Until the album opens the stage stands still and records and saves nothing, so the record
        // that failed is never written over.
        m_history.record = false;
        m_history.saveRefused = true;
        GameActive(false);
        return false;
    }
    m_useTempSave = saveData::TempStageActive(m_currentStage);
    SetMusicState("gameplay");
    // A record without rooms leaves the stage as it starts: it plays on, and its first action saves it.
    (void)FileLoad();
    // A replay of what comes next starts from the arrangement as loaded.
    if (m_history.events.empty()) {
        m_history.zones.clear();
        for (const auto& z : m_zones) m_history.zones.push_back(z ? z->GetSaveData() : saveDataZone{});
    }
    if (auto* animator = GetComponent<engine::Animator>()) animator->Play("post_fadeupFast");
    if (uiZoneChangeButtons* buttons = m_zoneChangeButton.get()) buttons->Show(true);
    RefreshCursorState(true);
    if (m_phase == gamePhase::validate && gameStateScript::GameClear()) SetShown(m_ValidateButton.get(), true);
    return true;
}

void gameScript::GameActive(bool active, bool timeActive) {
    m_gameActive = active;
    m_gameTimeActive = active || timeActive;
    if (m_selection.state == selectionState::held || m_selection.state == selectionState::chase)
        if (itemScript* held = m_selection.item.get()) held->gameObject().SetActive(active);
    if (timeOfDayScript* tod = m_todScript.get()) tod->set_enabled(m_gameTimeActive);
    if (active && m_queueEvaulateStar) {
        m_queueEvaulateStar = false;
        CancelStar();
        EvaluateStar();
    }
    if (m_phase == gamePhase::validate && m_endMode == gameEndMode::unfinished)
        SetValidation(active ? validationEffect::show : validationEffect::none);
    RefreshCursorState(false);
}

void gameScript::OnDestroy() {
    if (m_inputTypeListener >= 0) inputHandler::OnControllerInputTypeChanged.RemoveListener(m_inputTypeListener);
    m_inputTypeListener = -1;
    itemScript::s_touchMode = false;
}

bool gameScript::photomodeActive() const { return m_photomodeButton && m_photomodeButton->gameObject().activeSelf(); }
bool gameScript::floorplanActive() const { return m_floorplanButton && m_floorplanButton->activeSelf(); }

zoneScript* gameScript::GetBoxZone(const boxScript* box) const {
    for (const auto& z : m_zones)
        if (z && z->BoxInZone(box)) return z.get();
    return nullptr;
}

zoneScript* gameScript::GetItemZone(const itemScript* item) const {
    for (const auto& z : m_zones)
        if (z && z->ItemInZone(item)) return z.get();
    return nullptr;
}

// ---- editor fields of stage play ------------------------------------------------------------------------

void gameScript::floorplanData::rect::fields(engine::Fields& f) {
    f("x", x);
    f("y", y);
    f("width", width);
    f("height", height);
}

void gameScript::floorplanData::fields(engine::Fields& f) {
    f("walls", walls);
    f("floor", floor);
    f("hitbox", hitbox);
}

void gameScript::fieldsPlay(engine::Fields& f) {
    f("m_floorplanData", m_floorplanData);
    f("m_audioWheelSize", m_audioWheelSize);
    f("m_audioWheelSize2", m_audioWheelSize2);
    f("m_audioWheelHeight", m_audioWheelHeight);
    f("m_audioWheelFloorOffset", m_audioWheelFloorOffset);
    f("m_audioLevelName", m_audioLevelName);
    f("m_year", m_year);
    f("m_dateNodeTemplate", m_dateNodeTemplate);
    f("m_encodeTemplate", m_encodeTemplate);
    f("m_zoneChangeAnim", m_zoneChangeAnim);
    f("m_scaleNodes", m_scaleNodes);
    f("m_zoneChangeButton", m_zoneChangeButton);
    f("m_zoneChangeDisable", m_zoneChangeDisable);
    f("m_audioZoneChange", m_audioZoneChange);
    f("m_canvas", m_canvas);
    f("m_uiNode", m_uiNode);
    f("m_uiNodePage", m_uiNodePage);
    f("m_buttons", m_buttons);
    f("m_buttonsBright", m_buttonsBright);
    f("m_buttonsZoom", m_buttonsZoom);
    f("m_graphics", m_graphics);
    f("m_zoomOut", m_zoomOut);
    f("m_photomodeButton", m_photomodeButton);
    f("m_floorplanButton", m_floorplanButton);
    f("m_completeButton", m_completeButton);
    f("m_ValidateButton", m_ValidateButton);
    f("m_touchControls", m_touchControls);
    f("m_touchControlsItems", m_touchControlsItems);
    f("m_audioTouchControlsShow", m_audioTouchControlsShow);
    f("m_audioTouchControlsCancel", m_audioTouchControlsCancel);
    f("m_tutorialTurnArt", m_tutorialTurnArt);
    for (size_t i = 0; i < m_isStage.size(); ++i) f("isscene" + std::to_string(i + 1), m_isStage[i]);
    f("QieHuanMoShi", m_placeAnywhereButton);
}
