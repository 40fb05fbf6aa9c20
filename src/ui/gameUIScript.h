// The in-level screen host: decides which screen of a stage is shown (the HUD, the pause notepad,
// the start-over prompt, photo mode, the save prompt, the floor plan). Callers only ask for a
// screen; the host runs a timed switch from the current screen to the asked one in its next
// update, driving both through the messages "Lerp" (0 hidden .. 1 shown) and "ControlsActive".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "input/uiMenuHooks.h"
#include "stage/stageScreens.h"

class gameScript;
namespace engine::ui {
class CanvasGroup;
}

// Sound names with a default ("" when the scene sets them).
// clang-format off
#define GAMEUI_AUDIO_NAMES(X)                                                                                          \
    X(m_audioPause, "ui_pause")                                                                                        \
    X(m_audioZoomIn, "ui_zoom_in")                                                                                     \
    X(m_audioZoomOut, "ui_zoom_out") X(m_audioRotateTutorial, "ui_rotate_tutorial") X(m_audioResume, "ui_resume")      \
        X(m_audioStartOver, "ui_start_over") X(m_audioAlbum, "ui_album") X(m_audioSettings, "ui_settings") X(          \
            m_audioMainMenu, "ui_main_menu") X(m_audioDialog, "dialog_box") X(m_audioYes, "ui_yes")                    \
            X(m_audioNo, "ui_no") X(m_audioSliderDown, "ui_slider_down") X(m_audioSliderUp, "ui_slider_up") X(         \
                m_audioChangeSetting, "ui_change_setting") X(m_audioReturn, "ui_return") X(m_audioResetToDefault, "")  \
                X(m_audioGamepadMenuMove, "") X(m_audioQuitPhotoDialog, "dialog_box") X(m_audioQuitPhotoYes, "ui_yes") \
                    X(m_audioQuitPhotoNo, "ui_no") X(m_audioPlaybackEncodeStart, "") X(m_audioPlaybackEncodeEnd, "")   \
                        X(m_audioPlaybackDialogShow, "") X(m_audioPlaybackAccept, "") X(m_audioNotepadPageForward, "") \
                            X(m_audioNotepadPageBack, "") X(m_audioPhotomodeOpen, "") X(m_audioPhotomodeClose, "")     \
                                X(m_audioScreenshot, "") X(m_audioPhotoTabClick, "") X(m_audioPhotoTabOpen, "")        \
                                    X(m_audioPhotoTabClose, "") X(m_audioPhotoHudHide, "") X(m_audioPhotoHudShow, "")  \
                                        X(m_audioPhotoPanStart, "")                                                    \
                                            X(m_audioPhotoPanEnd, "") X(m_audioPhotoPanClick, "")                      \
                                                X(m_audioStickerPageForward, "") X(m_audioStickerPageBackward, "")     \
                                                    X(m_audioStickerLiftSheet, "") X(m_audioStickerLiftScreen, "")     \
                                                        X(m_audioStickerPlace, "") X(m_audioStickerReturn,             \
                                                                                     "") X(m_audioStickerScaleUp, "")  \
                                                            X(m_audioStickerScaleDown, "") X(m_audioStickerRotate, "") \
                                                                X(m_audioStickerFlip, "") X(m_audioFloorplanOpen, "")  \
                                                                    X(m_audioFloorplanClose, "")                       \
                                                                        X(m_audioFloorplanFloorUp, "")                 \
                                                                            X(m_audioFloorplanFloorDown, "")

class gameUIScript : public stageScreenHost, public uiMenuHooks {
    ENGINE_COMPONENT(gameUIScript)
public:
    enum class ScreenIndex : int32_t {
        Gameplay = 0,
        MenuOptions = 1,
        MenuConfirm = 2,
        PhotoMode = 3,
        MenuSaveConfirm = 4,
        Flooplan = 5
    };
    enum class ScreenSwitch : int32_t { none = 0, full = 1, delay = 2 };
    enum class nextDest : int32_t { mainMenu = 0, album = 1 };
    static constexpr int32_t c_screenCount = 6;

    static gameUIScript* Find();

    void Awake() override;
    void Update() override;
    void fields(engine::Fields& f) override;
    void bindings(engine::Bindings& b) override;

    // ---- requests: each only sets the pending screen; the switch starts in the next update ----
    void SwitchScreen(ScreenIndex screen);
    void SwitchScreen(int32_t screen) { SwitchScreen(static_cast<ScreenIndex>(screen)); }
    void ShowOptions();
    void ShowPhotoMode();
    void ShowFloorplan();
    void ShowStartOverPrompt() { SwitchScreen(ScreenIndex::MenuConfirm); }
    void StartOverNo() { SwitchScreen(ScreenIndex::MenuOptions); }
    void SaveCancel() { SwitchScreen(ScreenIndex::MenuOptions); }
    void Return() { SwitchScreen(ScreenIndex::MenuOptions); }
    void StartOverYes();
    void Resume();
    void ResumeFloorplan() { Resume(); }
    // The switch this starts holds the HUD back for delay progress units.
    void ResumeFloorplan(float delay);
    void ResumePhotomode();
    void Album();
    void MainMenu();
    void SaveReplace();
    void SaveAbandon();
    void DisableInterface() override;
    void ZoomIn();
    void ZoomOut();
    void ValidateToggle();
    void MotionControl();
    void IgnoreNextMenuChange(bool value) { m_ignoreNextMenuChange = value; }
    void set_ignoreNextMenuChange(bool value) override { m_ignoreNextMenuChange = value; }

    // ---- sound hooks (they play nothing) ----
    void PlaybackEncode(bool start);
    void PlaybackDialogShow();
    void PlaybackAccept();
    void ResetToDefault();
    void MenuSelectionChange() override;
    bool IsTitleScreen() const override { return false; }
    void Change() {}
    void Slide(bool increase) { (void)increase; }
    void RotateTutorialAudio() {}
    void Screenshot() {}

    // Starts the switch to the pending screen (the host's own step; public for the notepad's tests).
    void SwitchToPendingScreen();
    engine::Object* screenObject(ScreenIndex screen) const;

    // ---- editor data ----
    engine::Ref<gameScript> m_game;
    engine::Ref<engine::ui::CanvasGroup> m_canvasGroup;
    std::vector<engine::Ref<engine::Object>> m_screens;
#define GAMEUI_AUDIO_FIELD(name, value) std::string name = value;
    GAMEUI_AUDIO_NAMES(GAMEUI_AUDIO_FIELD)
#undef GAMEUI_AUDIO_FIELD

    // ---- state ----
    ScreenIndex m_screen = ScreenIndex::Gameplay;
    ScreenIndex m_pendingScreen = ScreenIndex::Gameplay;
    ScreenIndex m_screenPrevious = ScreenIndex::Gameplay;
    ScreenSwitch m_screenSwitch = ScreenSwitch::none;
    float m_screenSwitchLerp = 0;
    float m_screenSwitchDelay = 0;
    // The delay ResumeFloorplan(delay) stored for the next switch.
    float m_screenSwitchDelayNext = 0;
    nextDest m_nextDest = nextDest::mainMenu;
    bool m_ignoreNextMenuChange = false;

private:
    bool Gates() const;
    void Send(ScreenIndex screen, std::string_view message, const engine::Arg& arg) const;
    void SetScreenActive(ScreenIndex screen, bool active) const;
    void StopBlocking() const;
    void BackOutOnEmptyPress();
    bool PointerOverUI() const;
    void Leave(nextDest dest) const;
    engine::Routine ResumeNextFrame();
};
