// The language tables: one per language, a list of string ids and their texts, read from
// data/languages/<member name>.json, e.g. {"stringList": [{"id": "language", "text": "English"}]}.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/fields.h"

class languageData {
public:
    enum class languageId : int32_t {
        en_US = 0,
        fr_FR = 1,
        de_DE = 2,
        es_LATAM = 3,
        ja_JP = 4,
        zh_CN = 5,
        zh_TW = 6,
        ru_RU = 7,
        ko_KR = 8,
        pt_BR = 9,
        pl_PL = 10,
        fil_PH = 11,
        id_ID = 12,
        it_IT = 13,
        ms_MY = 14,
        tr_TR = 15
    };
    static constexpr int c_languageCount = 16;

    struct stringData {
        std::string id;
        std::string text;
    };
    std::vector<stringData> stringList;

    // The table of a language, read from its file and kept by nobody: callers copy what they need.
    // A missing or damaged table gives a warning naming the file and reads as empty.
    static languageData Load(languageId language);
    // The file a language's table is read from, below the data root ("languages/en_US.json").
    static std::string PathOf(languageId language);

    // The member name ("en_US"); "" for a value that is not a language.
    static std::string MemberName(languageId language);
    static bool IsLanguage(int32_t value) { return value >= 0 && value < c_languageCount; }

    // The store's name for the language of a locale ("fr_FR.UTF-8" gives "french"; Chinese in
    // Taiwan, Hong Kong, Macau or in traditional script "tchinese", other Chinese "schinese");
    // languages the game does not carry give "english". A locale that names no language ("C",
    // "POSIX", empty) gives none.
    static std::optional<std::string> StoreLanguageName(std::string_view locale);
    // The language of a store name; any name not in the table is en_US.
    static languageId FromStoreName(std::string_view name);
};

ENGINE_ENUM(languageData::languageId, en_US, fr_FR, de_DE, es_LATAM, ja_JP, zh_CN, zh_TW, ru_RU, ko_KR, pt_BR, pl_PL,
            fil_PH, id_ID, it_IT, ms_MY, tr_TR)
