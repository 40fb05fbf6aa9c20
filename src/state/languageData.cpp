/*
 * Loads the per-language string tables and maps a system locale to one of the game's languages. A
 * locale goes through two steps, first to a store name and then to a language id, with English as
 * the end of the line for unknown ones. Tables are read in full by Load, which answers trouble
 * with a warning and an empty table. A language's own name is first sought with a light scan that
 * builds no JSON tree, and Load is used whenever that scan declines.
 */
#include "state/languageData.h"
#include "state/languageOwnName.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

#include "engine/core/assets.h"
#include "engine/core/json_read.h"
#include "engine/core/json_skim.h"
#include "engine/core/log.h"
#include "engine/io/files.h"

namespace {

// The cast to unsigned char matters: tolower is undefined for negative values, which bytes above
// 127 can be where char is signed.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Language tables hold a few hundred short texts; anything far larger is not one.
constexpr size_t kMaxTableBytes = 8u << 20;

// A table looked through for the text of its "language" id. Only a table that Load would read
// without a word is answered: the root an object with one "stringList", a list of objects each with
// one string "id" and one string "text", no id twice. Anything else is left to Load.
class OwnNameScan : engine::JsonSkim {
public:
    using JsonSkim::JsonSkim;

    // An empty optional means "let Load decide". A well-formed table without a "language" id
    // yields an empty string instead, which is a final answer.
    std::optional<std::string> Document() {
        space();
        if (m_p == m_end || *m_p != '{') return std::nullopt;
        bool list = false;
        const bool ok = items('}', [&] {
            if (!key()) return false;
            if (m_key != "stringList") return skip(1);
            // A second "stringList" is refused, as is one that is not a list.
            if (list || m_p == m_end || *m_p != '[') return false;
            list = true;
            return items(']', [&] { return entry(); });
        });
        space();
        // The scan must have reached the end of the input, so text after the root object also
        // sends the caller to Load.
        if (!ok || !list || m_p != m_end || m_changed) return std::nullopt;
        return m_name;
    }

private:
    // Leaves m_key filled and the position on the first character of the value. It fails if the
    // input ends there, which is why entry can read *m_p without a bound check of its own.
    bool key() {
        if (m_p == m_end || *m_p != '"' || !string(&m_key)) return false;
        space();
        if (m_p == m_end || *m_p != ':') return false;
        ++m_p;
        space();
        return m_p < m_end;
    }

    bool entry() {
        if (m_p == m_end || *m_p != '{') return false;
        bool hasId = false, hasText = false;
        const bool ok = items('}', [&] {
            if (!key()) return false;
            const bool id = m_key == "id";
            if (!id && m_key != "text") return skip(2);
            // Each of the two keys has its own mark, so a repeated "id" or "text" within one entry
            // refuses the table.
            bool& has = id ? hasId : hasText;
            if (has || *m_p != '"') return false;
            has = true;
            return string(id ? &m_id : &m_text);
        });
        // insert reports false for an id met before, so a table with repeats falls to Load, which
        // logs them and keeps the first.
        if (!ok || !hasId || !hasText || !m_ids.insert(m_id).second) return false;
        // Compared only after the whole entry is read, so "text" may stand before "id". The copy
        // is needed because the next entry overwrites m_text.
        if (m_id == "language") m_name = m_text;
        return true;
    }

    std::string m_key, m_id, m_text, m_name;
    std::set<std::string, std::less<>> m_ids;
};

// Stays silent on a missing file or an exception: Of then calls Load, which gives the warning.
std::optional<std::string> QuickOwnName(const std::string& path) {
    try {
        if (!engine::files::Exists(path)) return std::nullopt;
        const auto bytes = engine::files::ReadAll(path, kMaxTableBytes);
        const char* text = reinterpret_cast<const char*>(bytes.data());
        return OwnNameScan(text, text + bytes.size()).Document();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

std::string languageOwnName::Of(languageData::languageId language) {
    // A name that is present but empty is returned as it is, without a second read.
    if (auto name = QuickOwnName(engine::Assets::Resolve(languageData::PathOf(language)))) return *std::move(name);
    const languageData table = languageData::Load(language);
    for (const languageData::stringData& d : table.stringList)
        if (d.id == "language") return d.text;
    // SetupLanguage replaces an empty result with the bracketed enum name.
    return "";
}

std::string languageData::MemberName(languageId language) { return std::string(engine::EnumName(language)); }

// The enumerator's name is also the file name: en_US reads "languages/en_US.json". Renaming one
// means renaming its table.
std::string languageData::PathOf(languageId language) { return "languages/" + MemberName(language) + ".json"; }

languageData languageData::Load(languageId language) {
    languageData table;
    const std::string rel = PathOf(language);
    const std::string path = engine::Assets::Resolve(rel);
    if (!engine::files::Exists(path)) {
        engine::Log::Warning("LoadStrings : " + rel + " : missing, read as an empty table");
        return table;
    }
    try {
        const auto bytes = engine::files::ReadAll(path, kMaxTableBytes);
        const auto json = engine::ReadJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        // at throws when the key is missing, which ends in the handler below like any other read
        // error.
        const auto& list = json.at("stringList");
        if (!list.is_array()) throw std::runtime_error("stringList is not a list");
        std::set<std::string, std::less<>> seen;
        for (const auto& entry : list) {
            // An entry without a string "id" and "text" throws too, so a single bad entry costs
            // the whole table.
            stringData d{entry.at("id").get<std::string>(), entry.at("text").get<std::string>()};
            // Ids are unique in a table (the validator checks it); should one repeat, the first holds.
            if (!seen.insert(d.id).second) {
                engine::Log::Warning("LoadStrings : " + rel + " : id \"" + d.id + "\" repeats, the first is kept");
                continue;
            }
            table.stringList.push_back(std::move(d));
        }
    } catch (const std::exception& e) {
        engine::Log::Warning("LoadStrings : " + rel + " : " + e.what() + ", read as an empty table");
        // Entries added before the error are dropped, so callers get a full table or an empty one.
        // In LoadStrings an empty one means English shows throughout.
        table.stringList.clear();
    }
    return table;
}

std::optional<std::string> languageData::StoreLanguageName(std::string_view locale) {
    // "ll_CC.codeset@modifier", also with '-' and a script subtag ("zh_Hant_TW", "zh-Hans").
    locale = locale.substr(0, locale.find_first_of(".@"));
    std::vector<std::string> parts;
    size_t start = 0;
    // The <= makes even an empty locale yield one empty part, so front() below is valid. "pt_BR"
    // gives "pt" from 0 to 2 and "br" from 3 to 5, then start is 6 and the loop ends.
    while (start <= locale.size()) {
        const size_t end = std::min(locale.find_first_of("_-", start), locale.size());
        parts.push_back(lower(locale.substr(start, end - start)));
        start = end + 1;
    }
    const std::string& lang = parts.front();
    // "C" and "POSIX" are locales without a language, so the caller is told nothing is known
    // rather than English.
    if (lang.empty() || lang == "c" || lang == "posix") return std::nullopt;
    // A part of four letters counts as the script and any other length as the region:
    // "zh_Hant_TW.UTF-8" gives zh, hant and tw.
    std::string region, script;
    for (size_t i = 1; i < parts.size(); ++i)
        if (!parts[i].empty()) (parts[i].size() == 4 ? script : region) = parts[i];

    // The script outranks the region, so "zh_Hans_TW" is simplified. Without a script, tw, hk and
    // mo mean traditional, and all else, a bare "zh" included, simplified.
    if (lang == "zh") {
        if (script == "hant") return "tchinese";
        if (script == "hans") return "schinese";
        return (region == "tw" || region == "hk" || region == "mo") ? "tchinese" : "schinese";
    }
    // Outside Chinese the region plays no part: "pt_PT" also gives "brazilian" and "es_ES" gives
    // "latam".
    static const std::pair<const char*, const char*> kNames[] = {
        {"fr", "french"},     {"de", "german"},    {"es", "latam"},  {"ja", "japanese"},  {"ru", "russian"},
        {"ko", "koreana"},    {"pt", "brazilian"}, {"pl", "polish"}, {"fil", "filipino"}, {"tl", "filipino"},
        {"id", "indonesian"}, {"it", "italian"},   {"ms", "malay"},  {"tr", "turkish"}};
    for (auto& [code, name] : kNames)
        if (lang == code) return std::string(name);
    return std::string("english");
}

languageData::languageId languageData::FromStoreName(std::string_view name) {
    using enum languageId;
    // Has a row for each name StoreLanguageName can return except "english", which reaches en_US
    // through the final return. A language added to one table needs its row here as well, or it
    // turns into English.
    static const std::pair<const char*, languageId> kTable[] = {
        {"french", fr_FR},    {"german", de_DE},     {"latam", es_LATAM}, {"japanese", ja_JP},  {"schinese", zh_CN},
        {"tchinese", zh_TW},  {"russian", ru_RU},    {"koreana", ko_KR},  {"brazilian", pt_BR}, {"polish", pl_PL},
        {"filipino", fil_PH}, {"indonesian", id_ID}, {"italian", it_IT},  {"malay", ms_MY},     {"turkish", tr_TR}};
    for (auto& [n, id] : kTable)
        if (name == n) return id;
    return en_US;
}
