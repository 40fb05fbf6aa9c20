// The title scene's one interface controller: nine screens switched by a one-third-second slide, the
// logo and menu laid out for the screen size, the yes/no prompt, and the operations the title's
// rows and buttons are bound to (play, resume, stickers, quit, the screens, the sound hooks).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/math/vector.h"
#include "input/uiMenuHooks.h"

namespace engine::ui {
class CanvasGroup;
class Image;
class RectTransform;
}  // namespace engine::ui
class stringIdScript;
class uiMenuBuilder;
class uiInputBindings;

class frontendUIScript : public engine::Component, public uiMenuHooks {
    ENGINE_COMPONENT(frontendUIScript)
public:
    enum class ScreenIndex : int32_t { main = 0, settings = 1, language = 2 };
    enum class confirmType : int32_t { none = 0, deleteAll = 1, startOver = 2, allowAnywhere = 3 };
    static constexpr int c_screenCount = 9;
    static constexpr int c_main = 0, c_settings = 1, c_controls = 5, c_rebind = 7, c_credits = 8;

    engine::Ref<engine::Transform> m_logoRoot;
    engine::Ref<engine::Transform> m_menuRoot;
    engine::Ref<engine::ui::CanvasGroup> m_dim;
    engine::Ref<engine::ui::CanvasGroup> m_versionText;
    engine::Ref<engine::ui::Image> m_settingsBaseImage;
    engine::Color m_settingsBaseImageTint = engine::Color::white();
    engine::Vector2 m_logoRootPosition{0, 0};
    std::vector<engine::Ref<engine::Object>> m_logoSprites;
    std::vector<engine::Ref<engine::Object>> m_screens;
    engine::Ref<engine::ui::RectTransform> m_creditsUI;
    engine::Ref<uiMenuBuilder> m_mainMenu;
    confirmType m_confirmActive = confirmType::none;
    engine::Ref<engine::Object> m_confirm;
    engine::Ref<stringIdScript> m_confirmText;
    int m_screen = 0;
    int m_screenPrevious = 0;
    engine::Ref<engine::ui::CanvasGroup> m_canvasGroup;
    bool isScreenSwitching = false;
    float m_screenSwitchLerp = 0;
    bool m_ignoreNextMenuChange = false;
    engine::Ref<uiInputBindings> m_uiInputBindings;

    std::string m_audioPlay = "ui_play", m_audioResume = "ui_resume", m_audioNewGame = "ui_new_game",
                m_audioSettings = "ui_settings", m_audioQuit = "ui_quit", m_audioYes = "ui_yes", m_audioNo = "ui_no",
                m_audioSliderDown = "ui_slider_down", m_audioSliderUp = "ui_slider_up",
                m_audioChangeSetting = "ui_change_setting", m_audioApply = "ui_apply",
                m_audioSettingsClose = "ui_settings_close", m_audioResetToDefault, m_audioGamepadMenuMove,
                m_audioPanelSlideIn, m_audioPanelSlideOut, m_audioDialogShow;

    // The stage scenes by index, for Resume.
    static const std::array<const char*, 8> c_stageScenes;

    void ShowMainMenu() { SwitchScreen(0); }
    void ShowSettings() { SwitchScreen(1); }
    void ShowSettingsLanguage() { SwitchScreen(2); }
    void ShowSettingsAudio() { SwitchScreen(3); }
    void ShowSettingsVideo() { SwitchScreen(4); }
    void ShowSettingsControls() { SwitchScreen(5); }
    void ShowSettingsA11y() { SwitchScreen(6); }
    void ShowSettingsControlsRebind() { SwitchScreen(7); }
    void ShowCredits() { SwitchScreen(8); }
    bool IsTitleScreen() const override { return true; }
    void ReturnFromCredits() override { SwitchScreen(0); }
    void Play();
    void Resume();
    void Stickers();
    void Quit();
    void ShowStartOverPrompt();
    void ShowDeleteAllPrompt();
    void ShowPlaceAnywherePrompt();
    void ConfirmYes();
    void ConfirmNo();
    void ShowControllerApplet(bool vertical);
    void SwitchXboxUser() {}

    // Sound hooks: no sound is played; each only names its sound.
    void Change();
    void Slide(bool increased);
    void Apply();
    void ResetToDefault();
    void MenuSelectionChange() override;
    // The last sound a hook named (tests, debugging).
    const std::string& lastSound() const { return m_lastSound; }

    void SetResolution(int width, int height);
    void SwitchScreen(int screen);
    // Full screen at the display's own size, after a windowed pass; nothing starts it.
    engine::Routine DefaultResolution();

    void fields(engine::Fields& f) override;
    void bindings(engine::Bindings& b) override;
    void Start() override;
    void Update() override;

private:
    engine::Object* screenObject(int i) const;
    engine::ui::RectTransform* screenRect(int i) const;
    engine::ui::CanvasGroup* screenGroup(int i) const;
    void setScreenX(int i, float x);
    void logoFollow();
    void deactivateForInput(int i);
    void switchFrame();
    void finishSwitch();
    void backNavigation();
    void showPrompt(confirmType type, const char* key);
    void closePrompt();
    void setScreenInput(bool on);
    void loadScene(const std::string& name, float seconds, bool fadeUp);
    void sound(const std::string& name);
    void refreshNavigation(int screen, bool clearOnly);

    std::string m_lastSound;
    // The scene this title asked for while its load is outstanding (the failed-load check).
    std::string m_pendingLoad;
};

ENGINE_ENUM(frontendUIScript::ScreenIndex, main, settings, language)
ENGINE_ENUM(frontendUIScript::confirmType, none, deleteAll, startOver, allowAnywhere)
