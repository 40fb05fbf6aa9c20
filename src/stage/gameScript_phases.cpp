// The stage's phases: the end of unpacking and its countdown, the phase setter, the star evaluation
// and the stage's exits (finished, album, title, start over).
#include <cmath>

#include "engine/core/core.h"
#include "engine/core/log.h"
#include "engine/io/prefs.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "input/uiCursor.h"
#include "props/timeOfDayScript.h"
#include "stage/gameScript.h"
#include "stage/stageScreens.h"
#include "stage/uiZoneChangeButtons.h"
#include "state/gameStateScript.h"
#include "state/saveData.h"
#include "state/statsScript.h"

namespace {
void SetInteractable(engine::Object* o, bool value) {
    if (!o) return;
    if (auto* b = o->GetComponent<engine::ui::Button>()) b->set_interactable(value);
}
}  // namespace

// ---- end of unpacking -------------------------------------------------------------------------------

void gameScript::CheckAllBoxes() {
    // Returns at the first room that still has boxes, so EndModeStart is reached only when none of
    // the non-null zones has any left.
    for (const auto& z : m_zones) {
        if (!z || !z->BoxesRemain()) continue;
        // Another room still has boxes: once the current one is cleared, its buttons point the way.
        if (zoneScript* current = zone(); current && !current->BoxesRemain()) {
            // A call that gets here sets the timer back to two full seconds; ZoneHintStep counts
            // it down and then turns the zone buttons on.
            m_zoneHintCountdown = true;
            m_zoneHintTimer = 2.0f;
        }
        return;
    }
    EndModeStart();
}

void gameScript::ZoneHintStep(float dt) {
    if (!m_zoneHintCountdown) return;
    m_zoneHintTimer -= dt;
    if (m_zoneHintTimer > 0) return;
    m_zoneHintCountdown = false;
    ConfigureZoneButtons(true);
}

// The button appears at once but can't be pressed until EndModeStep finishes the countdown. When
// GameClear is false the button isn't touched, yet the countdown still runs and ends in the
// validate phase.
void gameScript::EndModeStart() {
    m_endModeActive = true;
    m_endModeTimer = 1.25f;
    if (gameStateScript::GameClear()) {
        if (engine::Object* button = m_ValidateButton.get()) {
            button->SetActive(true);
            SetInteractable(button, false);
            PlayAudio(m_audioValidateAppear);
        }
    }
}

void gameScript::EndModeStep(float dt) {
    // Outside the unpack phase the countdown stands still; SetPhase also clears the flag when it
    // enters a phase other than validate.
    if (!m_endModeActive || m_phase != gamePhase::unpack) return;
    m_endModeTimer -= dt;
    if (engine::Object* button = m_ValidateButton.get(); button && button->activeSelf()) {
        // The button drops into place as the countdown runs out; a long last frame lands it at rest.
        const float t = std::max(m_endModeTimer, 0.0f);
        // Height follows the cube of the time left, rounded to whole units: at 0.5 s, 1.5 cubed is
        // 3.375, times 40 gives 135, so y is 123; at zero the button rests at -12.
        const float lift = std::nearbyint(std::pow(3.0f * t, 3.0f) * 40.0f);
        if (auto* rect = button->GetComponent<engine::ui::RectTransform>())
            rect->set_anchoredPosition({-84, lift - 12});
        if (m_endModeTimer <= 0) SetInteractable(button, true);
    }
    if (m_endModeTimer > 0) return;
    m_endModeActive = false;
    SetPhase(gamePhase::validate);
}

// ---- the phase setter -------------------------------------------------------------------------------

void gameScript::SetPhase(gamePhase phase) {
    // Setting the current phase again does nothing, so a repeated call neither evaluates the star
    // a second time nor resets the end mode.
    if (phase == m_phase) return;
    m_phase = phase;
    if (phase == gamePhase::validate) {
        // The authoring states only show what is misplaced; play offers an ending when one is due.
        if (m_state != gameState::play) SetValidation(validationEffect::show);
        else
            EvaluateStar();
        engine::Log::Info("validate : end mode " + std::string(engine::EnumName(m_endMode)), this);
    } else {
        // Leaving validation drops an ending that was on offer, so the next entry is evaluated
        // from unfinished again.
        m_endMode = gameEndMode::unfinished;
        CompleteButtonActive(0);
        SetValidation(validationEffect::none);
        ConfigureZoneButtons(false);
        m_endModeActive = false;
    }
}

void gameScript::ValidateToggle() {
    // Must come first: the art and the sound below are picked from the phase it has just set.
    SetPhase(m_phase == gamePhase::validate ? gamePhase::unpack : gamePhase::validate);
    ValidateButtonArt(m_phase);
    PlayAudio(m_phase == gamePhase::validate ? m_audioValidateOn : m_audioValidateOff);
}

void gameScript::ValidateButtonArt(gamePhase phase) {
    // Slot 0 is the art for validate, slot 1 for other phases; if the array is too short the
    // button keeps its sprite.
    const size_t index = phase == gamePhase::validate ? 0 : 1;
    if (index >= m_validateButtonArt.size()) return;
    if (engine::Object* button = m_ValidateButton.get())
        if (auto* image = button->GetComponent<engine::ui::Image>()) image->set_sprite(m_validateButtonArt[index]);
}

// ---- the star ---------------------------------------------------------------------------------------

bool gameScript::EvaluatePlants() const {
    // Null zones are skipped, and a stage without zones counts as valid.
    for (const auto& z : m_zones)
        if (z && !z->IsAllPlantsValid()) return false;
    return true;
}

void gameScript::CompleteButtonActive(int32_t mode) {
    // The number is cast straight to the enum. Callers pass 0, 1 and 2 alongside unfinished,
    // allItemsValid and noItemsValid, so reordering the enumerators would change what the star
    // shows.
    if (stageCompleteStar* star = completeStar()) star->Active(static_cast<gameEndMode>(mode));
}

void gameScript::EvaluateStar() {
    // An item in hand means the stage can't be finished, so the zones are judged only with an
    // empty hand; otherwise an ending already offered is taken back.
    if (!m_selection.item) {
        bool allValid = true, noneValid = true;
        for (const auto& z : m_zones) {
            if (!z) continue;
            allValid = allValid && z->isZoneValid();
            noneValid = noneValid && z->isZoneInvalid();
        }
        // Tested before the dark star, so items-anywhere gives this ending even when every zone is
        // invalid. The preference keys below count from 1: index 0 writes endnum1.
        if (allValid || m_itemsValidAnywhere) {
            if (m_completeLoadWindow) m_completeTriggered = true;
            m_endMode = gameEndMode::allItemsValid;
            CompleteButtonActive(1);
            // Also under items-anywhere: the stage then starts with it on next time.
            for (size_t k = 0; k < m_isStage.size(); ++k)
                if (m_isStage[k]) engine::PlayerPrefs::SetInt("endnum" + std::to_string(k + 1), 1);
        } else if (m_darkStarValid && noneValid) {
            if (m_completeLoadWindow) m_completeTriggered = true;
            m_endMode = gameEndMode::noItemsValid;
            CompleteButtonActive(2);
        }
    } else if (m_endMode != gameEndMode::unfinished) {
        m_endMode = gameEndMode::unfinished;
        CompleteButtonActive(0);
    }
    // Highlights appear only while there is no ending to offer; the zone buttons follow the same
    // rule, and only on a stage with more than one zone.
    SetValidation(m_endMode == gameEndMode::unfinished ? validationEffect::appear : validationEffect::none);
    if (m_zones.size() > 1) ConfigureZoneButtons(m_endMode == gameEndMode::unfinished);
}

void gameScript::CancelStar() {
    // Does nothing unless an ending is on offer, so it can be called repeatedly without redrawing
    // the highlights.
    if (m_endMode == gameEndMode::unfinished) return;
    m_endMode = gameEndMode::unfinished;
    CompleteButtonActive(0);
    SetValidation(validationEffect::show);
    if (m_zones.size() > 1) ConfigureZoneButtons(true);
}

// ---- exits ------------------------------------------------------------------------------------------

void gameScript::Complete() {
    if (!m_interfaceActive) return;
    if (uiCursor* cursor = m_cursor.get()) {
        cursor->set_IsConfined(false);
        cursor->set_Behaviour(uiCursor::CursorBehaviour::Default);
    }
    // The end mode picks the sound here and is passed to FileSave further down. The star is
    // therefore switched off directly, without assigning unfinished to m_endMode in between.
    PlayAudio(m_endMode == gameEndMode::noItemsValid ? m_audioCompleteDark : m_audioComplete);
    Vibration(vibrationScript::moment::stageClearAction, 0.5f);
    GameActive(false);
    if (stageCompleteStar* star = completeStar()) {
        star->set_silent(true);
        star->Active(gameEndMode::unfinished);
    }
    if (m_stickerOnComplete != statsScript::stickers::none) {
        statsScript::StickerAwardEffectAll();
        statsScript::AwardSticker(m_stickerOnComplete, true);
    }
    saveData::ClearResume();
    FileSave(m_endMode);
    gameStateScript::set_albumPage(m_currentStage);
    gameStateScript::SetAlbumLoadComplete();
    gameStateScript::LoadScene("album", false);
}

void gameScript::LoadAlbum() {
    // Saves before the game is made inactive. Unlike Complete, this exit doesn't clear the resume
    // data, and it marks the album load as coming from a game.
    FileSaveAction(true);
    GameActive(false);
    CompleteButtonActive(0);
    gameStateScript::set_albumPage(m_currentStage);
    gameStateScript::SetAlbumLoadGame();
    gameStateScript::LoadSceneFade("album", 0.25f, true);
}

void gameScript::LoadTitle() {
    FileSaveAction(true);
    GameActive(false);
    CompleteButtonActive(0);
    if (engine::Transform* date = m_dateNode.get())
        if (engine::Transform* parent = date->parent()) parent->gameObject().SetActive(false);
    gameStateScript::SetQuickTitleReturn();
    gameStateScript::LoadSceneFade("title", 0.25f);
}

void gameScript::ReloadLevel() {
    // A finished stage restarted plays into its temporary record (the start sets that), so its
    // stored record stays until it is finished again or replaced.
    saveData::DiscardTemp();
    CompleteButtonActive(0);
    // Reloads the scene this object belongs to; without a scene the name passed on is empty.
    const engine::Scene* scene = gameObject().scene();
    gameStateScript::LoadSceneFade(scene ? scene->name() : std::string(), 0.25f);
}

// The strings are the names the fields are registered under, and they needn't match the members:
// Warning_Image fills m_validationWarning. Renaming a member should leave its string alone.
void gameScript::fieldsPhases(engine::Fields& f) {
    f("m_validationColors", m_validationColors);
    f("m_validationSizeCurve", m_validationSizeCurve);
    f("m_validationPulse", m_validationPulse);
    f("m_validationPulseRate", m_validationPulseRate);
    f("m_stickerOnComplete", m_stickerOnComplete);
    f("m_ValidateButtonArt", m_validateButtonArt);
    f("Warning_Image", m_validationWarning);
    f("m_audioValidateAppear", m_audioValidateAppear);
    f("m_audioValidateOn", m_audioValidateOn);
    f("m_audioValidateOff", m_audioValidateOff);
    f("m_audioComplete", m_audioComplete);
    f("m_audioCompleteDark", m_audioCompleteDark);
}
