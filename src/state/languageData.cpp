#include "state/languageData.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

#include "engine/core/assets.h"
#include "engine/core/json_read.h"
#include "engine/core/log.h"
#include "engine/io/files.h"

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Language tables hold a few hundred short texts; anything far larger is not one.
constexpr size_t kMaxTableBytes = 8u << 20;

}  // namespace

std::string languageData::MemberName(languageId language) { return std::string(engine::EnumName(language)); }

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
        const auto& list = json.at("stringList");
        if (!list.is_array()) throw std::runtime_error("stringList is not a list");
        std::set<std::string, std::less<>> seen;
        for (const auto& entry : list) {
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
        table.stringList.clear();
    }
    return table;
}

std::optional<std::string> languageData::StoreLanguageName(std::string_view locale) {
    // "ll_CC.codeset@modifier", also with '-' and a script subtag ("zh_Hant_TW", "zh-Hans").
    locale = locale.substr(0, locale.find_first_of(".@"));
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= locale.size()) {
        const size_t end = std::min(locale.find_first_of("_-", start), locale.size());
        parts.push_back(lower(locale.substr(start, end - start)));
        start = end + 1;
    }
    const std::string& lang = parts.front();
    if (lang.empty() || lang == "c" || lang == "posix") return std::nullopt;
    std::string region, script;
    for (size_t i = 1; i < parts.size(); ++i)
        if (!parts[i].empty()) (parts[i].size() == 4 ? script : region) = parts[i];

    if (lang == "zh") {
        if (script == "hant") return "tchinese";
        if (script == "hans") return "schinese";
        return (region == "tw" || region == "hk" || region == "mo") ? "tchinese" : "schinese";
    }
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
    static const std::pair<const char*, languageId> kTable[] = {
        {"french", fr_FR},    {"german", de_DE},     {"latam", es_LATAM}, {"japanese", ja_JP},  {"schinese", zh_CN},
        {"tchinese", zh_TW},  {"russian", ru_RU},    {"koreana", ko_KR},  {"brazilian", pt_BR}, {"polish", pl_PL},
        {"filipino", fil_PH}, {"indonesian", id_ID}, {"italian", it_IT},  {"malay", ms_MY},     {"turkish", tr_TR}};
    for (auto& [n, id] : kTable)
        if (name == n) return id;
    return en_US;
}
