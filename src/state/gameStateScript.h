// The game-state service: one persistent component that owns settings, saving and scene changes.
// Its static operations are reached from every subsystem; they work with or without the component
// (settings and the save flags are process-wide, editor data reads as empty without it).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/math/vector.h"
#include "state/localisationTypes.h"

class uiCursor;
class checksumData;

class gameStateScript : public engine::Component {
    ENGINE_COMPONENT(gameStateScript)
public:
    // Accessibility options, stored as "access_" + member name.
    enum class accessSetting : int32_t {
        zonefade = 0, iconsize = 1, placementhints = 2, itemsanywhere = 3, inputcooldown = 4, invalidhighlight = 5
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

    // The pointer cursor the service hands to the input handler; null until one is registered.
    static uiCursor* GetCursor();

    // ---- deferred album save ------------------------------------------------------------------
    // The current album has changes not yet written.
    static void SaveNeeded();
    static bool IsSaveNeeded() { return s_saveNeeded; }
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

    // ---- run-time state (process-wide) --------------------------------------------------------
    static inline bool s_prefSaveDirty = false;
    static inline bool s_saveNeeded = false;
    static inline float s_saveTimer = 0.0f;
    // The last value written to the cursor's confine flag (the cursor reads it once it exists).
    static inline bool s_confineInGame = true;
    static inline bool s_warnedHighlight = false;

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
};

ENGINE_ENUM(gameStateScript::accessSetting, zonefade, iconsize, placementhints, itemsanywhere, inputcooldown,
            invalidhighlight)
