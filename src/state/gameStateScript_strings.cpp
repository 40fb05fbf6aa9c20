// The game-state service's localisation: string tables, language names, font sets and the language
// change that refreshes the open scene.
#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/core.h"
#include "engine/io/files.h"
#include "engine/io/prefs.h"
#include "engine/platform/locale.h"
#include "state/gameStateScript.h"
#include "state/languageOwnName.h"
#include "state/locArtScript.h"

namespace Log = engine::Log;
using engine::PlayerPrefs;
using languageId = languageData::languageId;

namespace {

const char* const kFontSetsFile = "fonts/fontSets.json";

// The pointer refers into the given set and is valid only as long as that set. noneSet gives null,
// which fontIn passes on as no font.
const std::string* fontOfStyle(const gameStateScript::fontSet& set, stringIdScript::fontStyle style) {
    using enum stringIdScript::fontStyle;
    switch (style) {
        case small: return &set.m_font18;
        case large: return &set.m_font32;
        case outline: return &set.m_fontOutline;
        case cover: return &set.m_font35;
        case smallAlt: return &set.m_font18alt;
        case noneSet: break;
    }
    return nullptr;
}

std::shared_ptr<fontAsset> fontIn(const gameStateScript::fontSet& set, stringIdScript::fontStyle style) {
    const std::string* name = fontOfStyle(set, style);
    return name ? FindFont(*name) : nullptr;
}

// The first set that lists the language wins, so the order in the font file matters when two sets
// name the same one. Returns -1 when none does.
int firstSetOf(const std::vector<gameStateScript::fontSet>& sets, languageId language) {
    for (size_t i = 0; i < sets.size(); ++i) {
        const auto& langs = sets[i].m_languages;
        if (std::find(langs.begin(), langs.end(), language) != langs.end()) return static_cast<int>(i);
    }
    return -1;
}

// Marks a text that could not be found, so "menu" shows as "[menu]" and stands out on screen.
std::string bracketed(std::string_view s) { return "[" + std::string(s) + "]"; }

}  // namespace

// The quoted names are the keys used in the font-set file; changing one here means changing the
// file too.
void gameStateScript::fontSet::fields(engine::Fields& f) {
    f("m_name", m_name);
    f("m_font18", m_font18);
    f("m_font32", m_font32);
    f("m_fontOutline", m_fontOutline);
    f("m_font35", m_font35);
    f("m_font18alt", m_font18alt);
    f("m_languages", m_languages);
}

// Never fails: without a service or an entry the caller gets the bracketed id. The line breaks are
// converted in a copy on each call, and the table keeps its raw text.
std::string gameStateScript::GetString(std::string_view id) {
    if (!s_instance) return bracketed(id);
    auto it = s_instance->m_strings.find(id);
    if (it == s_instance->m_strings.end()) return bracketed(id);
    // Tables write a line break as the two characters backslash and n.
    const std::string& stored = it->second;
    std::string text;
    text.reserve(stored.size());
    for (size_t i = 0; i < stored.size(); ++i) {
        // The bound check lets a backslash at the very end through as itself, as is one before any
        // letter but n. The four stored characters a, \, n, b come out as three.
        if (stored[i] == '\\' && i + 1 < stored.size() && stored[i + 1] == 'n') {
            text += '\n';
            ++i;
        } else {
            text += stored[i];
        }
    }
    return text;
}

std::shared_ptr<fontAsset> gameStateScript::GetFont(stringIdScript::fontStyle style) {
    if (!s_instance) return nullptr;
    const auto& sets = s_instance->m_fontSet;
    const int current = s_instance->m_fontSetCurrent;
    // The list may be empty after a failed LoadFontSets, so the remembered index is checked before
    // use.
    if (current < 0 || current >= static_cast<int>(sets.size())) return nullptr;
    return fontIn(sets[static_cast<size_t>(current)], style);
}

// Looks the set up by the language given, not by the current one, so text in another language can
// get its own font.
std::shared_ptr<fontAsset> gameStateScript::GetFont(stringIdScript::fontStyle style, languageId language) {
    if (!s_instance) return nullptr;
    const int set = firstSetOf(s_instance->m_fontSet, language);
    return set < 0 ? nullptr : fontIn(s_instance->m_fontSet[static_cast<size_t>(set)], style);
}

std::string gameStateScript::GetLanguageName(languageId language) {
    const auto index = static_cast<size_t>(language);
    // The position in the list is the language's numeric value, an order that SetupLanguage
    // builds. Out of range, the bracketed enum name is returned instead.
    if (s_instance && index < s_instance->m_languageNames.size()) return s_instance->m_languageNames[index];
    return bracketed(languageData::MemberName(language));
}

languageId gameStateScript::language() { return s_instance ? s_instance->m_language : languageId::en_US; }

// With save false the choice lasts only until the next SetupLanguage, since the preference is left
// alone. The strings are loaded before the labels are refreshed, because the labels would
// otherwise pick up the old table.
void gameStateScript::ChangeLanguage(languageId language, bool save) {
    if (!s_instance) {
        Log::Warning("ChangeLanguage : no game-state service");
        return;
    }
    s_instance->m_language = language;
    if (save) {
        PlayerPrefs::SetInt("language", static_cast<int32_t>(language));
        PrefSaveDirty();
    }
    s_instance->LoadStrings(language);

    engine::World* world = engine::World::current();
    // Without a world the language and tables have still changed; there is just nothing to
    // refresh.
    if (!world) return;
    // Only the active scene: objects kept across scene loads keep their text. Lists are taken
    // first, since showing or hiding a picture changes the hierarchy being walked.
    const std::vector<engine::Object*> roots = world->activeScene().rootObjects();
    for (engine::Object* root : roots) {
        for (stringIdScript* label : root->GetComponentsInChildren<stringIdScript>(true)) {
            label->SetStyle();
            label->SetString();
        }
        for (locArtScript* art : root->GetComponentsInChildren<locArtScript>(true)) art->Set();
    }
}

// Empty only when the locale names no language at all, such as "C". A language the game lacks, say
// "sv_SE", comes back as English, which SetupLanguage treats as a known system language.
std::optional<languageId> gameStateScript::SystemLanguage() {
    const auto store = languageData::StoreLanguageName(engine::SystemLocale());
    if (!store) return std::nullopt;
    return languageData::FromStoreName(*store);
}

// The service's start runs this first, before the cursor hand-over and the saves.
void gameStateScript::SetupLanguage() { SetupLanguage(SystemLanguage()); }

void gameStateScript::SetupLanguage(std::optional<languageId> systemLanguage) {
    // A stored value that is not a language (an edited or damaged store) reads as absent.
    auto stored = [](const char* key) -> std::optional<languageId> {
        // Asking for the key first keeps an absent preference quiet, while one with a bad value is
        // logged.
        if (!PlayerPrefs::HasKey(key)) return std::nullopt;
        const int32_t value = PlayerPrefs::GetInt(key, -1);
        if (languageData::IsLanguage(value)) return static_cast<languageId>(value);
        Log::Warning(std::string("SetupLanguage : preference \"") + key + "\" holds no language, ignored");
        return std::nullopt;
    };
    // Say the system was fr_FR and the player chose de_DE. While the system stays fr_FR, de_DE
    // holds; once it turns ja_JP, the choice is deleted and ja_JP is used.
    languageId fallback = languageId::en_US;
    if (systemLanguage) {
        // A new system language overrides the old choice; an unchanged one keeps it.
        if (PlayerPrefs::HasKey("systemLanguage") &&
            PlayerPrefs::GetInt("systemLanguage", -1) != static_cast<int32_t>(*systemLanguage))
            PlayerPrefs::DeleteKey("language");
        // Stored on every start with a known locale, as this is what the next start compares
        // against.
        PlayerPrefs::SetInt("systemLanguage", static_cast<int32_t>(*systemLanguage));
        fallback = *systemLanguage;
    } else if (auto seen = stored("systemLanguage")) {
        // No locale to go by this time: the language seen before stands.
        fallback = *seen;
    }
    // Read after the possible deletion above, so an overridden choice is no longer found here.
    m_language = stored("language").value_or(fallback);

    // Must come before LoadStrings, which picks the current set out of this list.
    if (m_fontSet.empty()) LoadFontSets();
    m_languageNames.clear();
    for (int i = 0; i < languageData::c_languageCount; ++i) {
        const auto id = static_cast<languageId>(i);
        const std::string name = languageOwnName::Of(id);
        // A language without a name of its own still gets an entry; skipping it would shift every
        // later name to the wrong index.
        m_languageNames.push_back(!name.empty() ? name : bracketed(languageData::MemberName(id)));
    }
    LoadStrings(m_language);
}

void gameStateScript::LoadStrings(languageId language) {
    m_strings.clear();
    // emplace leaves an existing id untouched, so the chosen language has to go in first; the
    // English pass then fills only the gaps.
    for (auto& d : languageData::Load(language).stringList) m_strings.emplace(std::move(d.id), std::move(d.text));
    // English beneath: whatever a table lacks shows in English rather than as a bare id.
    if (language != languageId::en_US)
        for (auto& d : languageData::Load(languageId::en_US).stringList)
            m_strings.emplace(std::move(d.id), std::move(d.text));

    const int set = firstSetOf(m_fontSet, language);
    // With no matching set the previous index stays, so the fonts remain as they were.
    if (set < 0) return;
    m_fontSetCurrent = set;
    Log::Info("language is " + languageData::MemberName(language) + " choosing " + std::to_string(set) + " (" +
                  m_fontSet[static_cast<size_t>(set)].m_name + ")",
              this);
}

void gameStateScript::LoadFontSets() {
    m_fontSet.clear();
    const std::string path = engine::Assets::Resolve(kFontSetsFile);
    try {
        // The limit passed is 1 MiB, 1 << 20 bytes.
        const auto bytes = engine::files::ReadAll(path, 1u << 20);
        engine::Json json = engine::Json::parse(bytes.begin(), bytes.end());
        engine::FieldContext ctx;
        ctx.file = kFontSetsFile;
        engine::Fields f(engine::Fields::Mode::Read, json, ctx);
        f("m_fontSet", m_fontSet);
        // Field errors are only reported; whatever was read stays in use.
        for (const auto& e : ctx.errors) Log::Warning("LoadFontSets : " + e);
    } catch (const std::exception& e) {
        Log::Warning(std::string("LoadFontSets : ") + kFontSetsFile + " : " + e.what());
        // Drops anything read before the exception. GetFont then returns null, and the next
        // SetupLanguage tries the file again because the list is empty.
        m_fontSet.clear();
    }
}
