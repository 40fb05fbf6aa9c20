// The game-state service: one persistent component that owns settings, saving and scene changes.
// Its static operations are reached from every subsystem.
#pragma once

#include "engine/core/core.h"
#include "state/localisationTypes.h"

class uiCursor;

class gameStateScript : public engine::Component {
    ENGINE_COMPONENT(gameStateScript)
public:
    static inline gameStateScript* s_instance = nullptr;

    // Marks the preferences store for writing at the next save point.
    static void PrefSaveDirty();
    // The pointer cursor the service hands to the input handler; null until one is registered.
    static uiCursor* GetCursor();

    static inline bool s_prefSaveDirty = false;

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
    static std::shared_ptr<const fontAsset> GetFont(stringIdScript::fontStyle style);
    // The style's font in the first font set the language uses; null when none or for noneSet.
    static std::shared_ptr<const fontAsset> GetFont(stringIdScript::fontStyle style, languageData::languageId language);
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
