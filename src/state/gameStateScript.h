// The game-state service: one persistent component that owns settings, saving and scene changes.
// Its static operations are reached from every subsystem; they work with or without the component
// (settings and the save flags are process-wide, editor data reads as empty without it).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/core.h"
#include "engine/math/vector.h"
#include "state/localisationTypes.h"

class uiCursor;
class checksumData;
class stickerData;
namespace engine {
class AsyncSceneLoad;
class Sprite;
namespace ui {
class CanvasGroup;
class Image;
}  // namespace ui
}  // namespace engine

class gameStateScript : public engine::Component {
    ENGINE_COMPONENT(gameStateScript)
public:
    // Accessibility options, stored as "access_" + member name.
    enum class accessSetting : int32_t {
        zonefade = 0,
        iconsize = 1,
        placementhints = 2,
        itemsanywhere = 3,
        inputcooldown = 4,
        invalidhighlight = 5
    };

    static inline gameStateScript* s_instance = nullptr;

    // ---- preferences --------------------------------------------------------------------------
    static int32_t GetAccessSetting(accessSetting _setting);
    // 0 deletes the key; marks the store dirty.
    static void SetAccessSetting(accessSetting _setting, int32_t _value);
    static void ResetAccessSetting(accessSetting _setting);
    static std::string AccessKey(accessSetting _setting);

    static int32_t GetValidationColorCount();
    // The colour the invalid-highlight option names; the first colour for a value outside the list.
    static engine::Color GetValidationColor();
    static engine::Color GetValidationColor(int32_t _index);

    // "playback_speed", default 2; not marked dirty.
    static int32_t playbackSpeed();
    static void set_playbackSpeed(int32_t _value);
    static bool AudioShuffle();
    static void set_AudioShuffle(bool _value);
    // "cursor_constrain", default on; writing also sets the cursor's confine flag.
    static bool ConstrainCursor();
    static void set_ConstrainCursor(bool _value);

    // Marks the preferences store for writing at the next save point.
    static void PrefSaveDirty();
    // Writes the store when it was ever marked dirty; false when nothing was written or it failed.
    static bool PrefSaveNow();

    // Capture folders: empty deletes the key; otherwise stored ending in one separator.
    static void SetPathScreenshot(const std::string& _path);
    static void SetPathVideo(const std::string& _path);
    static void SetPathGif(const std::string& _path);
    static std::string GetPathScreenshot();
    static std::string GetPathVideo();
    static std::string GetPathGif();

    // The pointer cursor the service hands to the input handler; null without the service.
    static uiCursor* GetCursor();

    // ---- deferred album save ------------------------------------------------------------------
    // The current album has changes not yet written.
    static void SaveNeeded();
    static bool IsSaveNeeded() { return flags().s_saveNeeded; }
    // The album that was dirty is no longer the current one (its changes are kept by the save data).
    static void SaveWritten() {
        flags().s_saveNeeded = false;
        flags().s_saveTimer = 0.0f;
    }
    // Writes the album now when it is dirty; a failed write keeps it dirty. A main-file write that
    // failed earlier is tried again first.
    static void DiskSaveNow();

    // ---- stage checksums ----------------------------------------------------------------------
    static std::string GetChecksumZone(int _stageIndex);
    static std::string GetChecksumItem(int _stageIndex);
    // True when the saved record of the stage may be used (its room text or one of its overrides).
    static bool CompareChecksums(int _stageIndex, bool _strict);

    void fields(engine::Fields& f) override;
    void Awake() override;
    void OnDestroy() override;

    // ---- editor data --------------------------------------------------------------------------
    std::vector<engine::Color> m_validationColors;
    std::shared_ptr<checksumData> m_checksums;
    std::shared_ptr<stickerData> m_stickerData;

    // ---- localisation ----
    // One per font group: the fonts of each style, by font name (data/fonts/<name>.json), and the
    // languages that use the group.
    struct fontSet {
        std::string m_name;
        std::string m_font18, m_font32, m_fontOutline, m_font35, m_font18alt;
        std::vector<languageData::languageId> m_languages;
        void fields(engine::Fields& f);
    };

    // The current language's text for the id, each backslash-n pair a line break; "[id]" when the
    // table has no such id.
    static std::string GetString(std::string_view id);
    // The style's font in the current font set; null for noneSet.
    static std::shared_ptr<fontAsset> GetFont(stringIdScript::fontStyle style);
    // The style's font in the first font set the language uses; null when none or for noneSet.
    static std::shared_ptr<fontAsset> GetFont(stringIdScript::fontStyle style, languageData::languageId language);
    static std::string GetLanguageName(languageData::languageId language);
    static languageData::languageId language();
    static void set_language(languageData::languageId value) { ChangeLanguage(value, true); }
    // Makes the language current (stored in "language" with save), loads its strings and refreshes
    // every label and picture of the active scene, inactive ones included.
    static void ChangeLanguage(languageData::languageId language, bool save);

    // Start-up: the system language, the stored choice, the language names and the string table.
    // With no system language (a locale that names none) the stored choice and the stored system
    // language stand.
    void SetupLanguage();
    void SetupLanguage(std::optional<languageData::languageId> systemLanguage);
    // The language of the system's locale, none when the locale names no language.
    static std::optional<languageData::languageId> SystemLanguage();
    // The language's strings with the English ones beneath, and its font set.
    void LoadStrings(languageData::languageId language);
    // Reads the font sets from data/fonts/fontSets.json into m_fontSet.
    void LoadFontSets();

    languageData::languageId m_language = languageData::languageId::en_US;
    std::map<std::string, std::string, std::less<>> m_strings;
    std::vector<std::string> m_languageNames;
    int m_fontSetCurrent = 0;
    std::vector<fontSet> m_fontSet;
    // ---- end of localisation ----

    // ---- scene loading, the frame loop and carried state ----
    enum class fadeState : int32_t { none = 0, loading = 1, fadeInOnly = 2, fadeIn = 3, fadeOut = 4 };
    enum class albumLoadState : int32_t { none = 0, game = 1, complete = 2, saveError = 3 };

    // The service's run-time flags live in the current world, so they work before the component
    // exists (tests, tools) and a fresh world starts with none set.
    struct runFlags : engine::WorldService {
        bool s_prefSaveDirty = false;
        bool s_saveNeeded = false;
        float s_saveTimer = 0.0f;
        // The last value written to the cursor's confine flag (the cursor reads it once it exists).
        bool s_confineInGame = true;
        bool s_warnedHighlight = false;
        bool s_warnedIconSize = false;
        bool s_fullscreenExclusive = false;
        bool s_fromStage = false, s_loadStage = false, s_quickTitleReturn = false;
        int s_playbackStage = 0;
        std::shared_ptr<engine::Sprite> s_stickerUnlock;
        albumLoadState s_albumLoad = albumLoadState::none;
        int s_albumPage = 0;
    };
    static runFlags& flags() { return engine::World::currentService<runFlags>(); }

    static constexpr float c_saveDelay = 5.0f;
    static constexpr float c_saveDelayMin = 1.0f;
    static constexpr int m_tutorialTurnUnlock = 6, m_tutorialZoneChangeUnlock = 7, m_tutorialFloorplanUnlock = 8,
                         m_albumFirstClearUnlock = 9, m_tutorialPlaybackUnlock = 10;
    static constexpr int m_stateGameClear = 0, m_stateGameClearNotify = 1;

    // Instant load on a black background (white with black false): activates once it is read.
    static void LoadScene(const std::string& name) { LoadScene(name, true); }
    static void LoadScene(const std::string& name, bool black);
    // Starts a black-background load with activation held until LoadSceneAdvance.
    static void LoadSceneStart(const std::string& name);
    static void LoadSceneAdvance();
    // Fades the load screen in over the time, then lets the scene activate; with fadeUp it fades out
    // again at the same rate once the new scene is up, else it is hidden at once. Time 0 is instant.
    static void LoadSceneFade(const std::string& name, float seconds) { LoadSceneFade(name, seconds, false); }
    static void LoadSceneFade(const std::string& name, float seconds, bool fadeUp);

    // A player action: the deferred write comes at least a second after the last one.
    static void GameAction();

    static void SetFromStage() { flags().s_fromStage = true; }
    static bool IsFromStage() { return std::exchange(flags().s_fromStage, false); }
    static void SetLoadStage() { flags().s_loadStage = true; }
    static bool IsLoadStage() { return std::exchange(flags().s_loadStage, false); }
    // 0 none, 1 record an animated picture, 2 animate, 3 animate and record a video.
    static void SetPlaybackStage(int mode) { flags().s_playbackStage = mode; }
    static int IsPlaybackStage() { return std::exchange(flags().s_playbackStage, 0); }
    static void SetStickerUnlock(std::shared_ptr<engine::Sprite> sprite) {
        flags().s_stickerUnlock = std::move(sprite);
    }
    static std::shared_ptr<engine::Sprite> GetStickerUnlock() {
        return std::exchange(flags().s_stickerUnlock, nullptr);
    }
    static void SetQuickTitleReturn() { flags().s_quickTitleReturn = true; }
    static bool IsQuickTitleReturn() { return std::exchange(flags().s_quickTitleReturn, false); }
    static void SetAlbumLoadGame() { flags().s_albumLoad = albumLoadState::game; }
    static void SetAlbumSaveError() { flags().s_albumLoad = albumLoadState::saveError; }
    static void SetAlbumLoadComplete() { flags().s_albumLoad = albumLoadState::complete; }
    static albumLoadState GetAlbumLoad() { return std::exchange(flags().s_albumLoad, albumLoadState::none); }
    static bool CheckAlbumLoad() { return flags().s_albumLoad == albumLoadState::game; }
    static int albumPage() { return flags().s_albumPage; }
    static void set_albumPage(int page) { flags().s_albumPage = page; }

    // Album flags in the current album's unlocks (marked dirty only on a change).
    static bool tutorialTurn();
    static void set_tutorialTurn(bool value);
    static bool tutorialZoneChange();
    static void set_tutorialZoneChange(bool value);
    static bool tutorialFloorplan();
    static void set_tutorialFloorplan(bool value);
    static bool albumFirstClear();
    static void set_albumFirstClear(bool value);
    static bool tutorialPlayback();
    static void set_tutorialPlayback(bool value);

    static bool GameClear();
    // Sets the game-clear flag and writes the main file; false when it was already set.
    static bool SetGameClear();
    // True exactly once after the game was cleared (the notice flag is stored in the main file).
    static bool ShowGameClearNotify();

    static bool PulseAnimate() { return s_instance == nullptr || s_instance->m_pulseAnimate; }
    // Every pixel-scale script, then the registered screen controllers by rank (the first stage
    // controller, title, album, sticker and credits screens found), then the input handler.
    static void SetResolution(int width, int height);
    // Screen controllers live above this layer: each registers how it is reached, from its own file.
    using ResolutionTarget = void (*)(int width, int height);
    static bool AddResolutionTarget(int rank, ResolutionTarget target);
    // The usual target: the first active component of the type in the world, when there is one.
    template <class T> static void ResolutionToFirst(int width, int height) {
        if (T* t = engine::FindObjectOfType<T>()) t->SetResolution(width, height);
    }

    // The process's command-line endings, first match per argument: "exclusive", "nopulse", "resetcontrols".
    void ReadCommandLine(const std::vector<std::string>& args);

    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;

    engine::Ref<engine::Object> m_loadScreen;
    engine::Ref<engine::ui::Image> m_loadBackground;
    engine::Ref<uiCursor> m_cursor;

    fadeState m_fade = fadeState::none;
    float m_fadeLerp = 0.0f;
    float m_fadeRate = 1.0f;
    std::shared_ptr<engine::AsyncSceneLoad> m_sceneLoad;
    bool m_pulseAnimate = true;
    bool m_resetControls = false;  // "resetcontrols" on the command line, applied at start

    // The deferred write's clock: one frame's time while the album is dirty.
    static void StepSaveTimer(float dt);

private:
    void SceneLoad(const std::string& name, bool instant, bool black);
    void SceneLoadFade(const std::string& name, float seconds, bool black, bool fadeUp);
    void SceneLoadAdvance();
    void SceneLoadComplete();
    void SceneLoadFailed();
    void SetFade(float alpha);
    void ShowLoadScreen(bool shown);
    // ---- end of scene loading ----
};

ENGINE_ENUM(gameStateScript::fadeState, none, loading, fadeInOnly, fadeIn, fadeOut)
ENGINE_ENUM(gameStateScript::albumLoadState, none, game, complete, saveError)
ENGINE_ENUM(gameStateScript::accessSetting, zonefade, iconsize, placementhints, itemsanywhere, inputcooldown,
            invalidhighlight)
