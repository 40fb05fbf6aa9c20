// Localisation: string tables with the English fallback, language names, font sets, labels and
// pictures following a language change, and the start-up choice of language.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "../temp_path.h"

#include "engine/core/core.h"
#include "engine/io/prefs.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/graphic.h"
#include "state/gameStateScript.h"
#include "state/languageOwnName.h"
#include "state/locArtScript.h"
#include "state/regionalSpacingScript.h"
#include "state/stringIdScript.h"
#include "ui_fakes.h"

using namespace engine;
using L = languageData::languageId;
using Style = stringIdScript::fontStyle;

namespace {

// The name a font set gives a font: its file's stem.
std::string fontName(const std::shared_ptr<fontAsset>& font) {
    // With a null font the path is empty and `slash` is `npos`. The unsigned arithmetic below then
    // wraps to start 0 with a huge count, which `substr` cuts down, so the result is an empty
    // string rather than an exception.
    const std::string path = font ? Assets::PathOf(font.get()) : "";
    const size_t slash = path.find_last_of('/');
    // The 5 is the length of the extension with its dot. In a 20-character path whose last slash
    // is at index 5, the name starts at 6 and runs for 20 - 5 - 1 - 5 = 9 characters, the length
    // of "cjk_small".
    return path.substr(slash + 1, path.size() - slash - 1 - 5);
}

// Gives each test its own data root, preferences file and service. The data root, asset cache,
// preferences and `s_instance` are process-wide, so `SetUp` points them at the test's data and
// `TearDown` undoes what a later test could trip over.
class LocalisationTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previousRoot = Assets::DataRoot();
        Assets::SetDataRoot(std::string(TARROWICK_TEST_DATA) + "/localisation");
        // Cleared after the root is switched, so that nothing loaded under another test's root can
        // answer for a file of this one.
        Assets::ClearCache();
        // `mkdtemp` writes the unique suffix over the X's in place, so it needs a writable array
        // and not a string literal.
        char tmpl[] = "/tmp/tarrowick_loc_XXXXXX";
        m_dir = mkdtemp(tmpl);
        PlayerPrefs::Open(m_dir + "/prefs.json");
        NewService();
    }
    void TearDown() override {
        // The world is a fixture member and is destroyed only after `TearDown`, taking the service
        // with it. The static pointer has to be cleared by hand or the next test would find it
        // dangling.
        gameStateScript::s_instance = nullptr;
        Assets::SetDataRoot(m_previousRoot);
        Assets::ClearCache();
        std::filesystem::remove_all(m_dir);
    }
    // The service lives on an inactive object: its operations work, and its own start (which is
    // not what these tests are about) never runs.
    gameStateScript* NewService() {
        Object* o = world.CreateObject("GameState");
        // Must come before `AddComponent`. On an active object the component could start at the
        // next `Step` and set up a language of its own.
        o->SetActive(false);
        service = o->AddComponent<gameStateScript>();
        // A second call leaves the earlier service in the world and only redirects the static
        // calls to the new one, which is what `Restart` relies on.
        gameStateScript::s_instance = service;
        return service;
    }
    // A new run: the preferences are read back from disk and a fresh service sets up its language.
    void Restart(std::optional<L> systemLanguage) {
        // Saving and then reopening the same file drops the in-memory state, so only what really
        // reached the disk carries over into the new run.
        PlayerPrefs::Save();
        PlayerPrefs::Open(m_dir + "/prefs.json");
        NewService()->SetupLanguage(systemLanguage);
    }
    // A label with a text, a string id and a style, started.
    fakeLabel* Label(const std::string& id, Style style = Style::noneSet, Transform* parent = nullptr) {
        // Nothing is shown yet on return. The text appears at the next `Step`, at a language
        // change, or when a test calls the script directly. The id and style are filled in after
        // the component is added, so they must be set before that first step.
        Object* o = world.CreateObject("label_" + id, parent);
        auto* text = o->AddComponent<fakeLabel>();
        auto* label = o->AddComponent<stringIdScript>();
        label->m_stringID = id;
        label->m_style = style;
        return text;
    }

    World world;
    gameStateScript* service = nullptr;
    std::string m_dir, m_previousRoot;
};

TEST_F(LocalisationTest, StringsFallBackToEnglishAndShowMissingIdsInBrackets) {
    service->LoadStrings(L::ja_JP);
    EXPECT_EQ(gameStateScript::GetString("greeting"), "こんにちは");  // the first of a repeated id
    EXPECT_EQ(gameStateScript::GetString("only_english"), "Only in English");
    EXPECT_EQ(gameStateScript::GetString("two_lines"), "first\nsecond");
    EXPECT_EQ(gameStateScript::GetString("nowhere"), "[nowhere]");
    // `GetString` treats an empty id like an unknown one. A label with an empty id shows nothing
    // at all instead, as `LabelsShowTheirTextFollowedByOneSpace` checks.
    EXPECT_EQ(gameStateScript::GetString(""), "[]");

    gameStateScript::s_instance = nullptr;  // no service: every id is missing, nothing breaks
    EXPECT_EQ(gameStateScript::GetString("greeting"), "[greeting]");
    EXPECT_EQ(gameStateScript::GetFont(Style::small), nullptr);
}

TEST_F(LocalisationTest, AMissingOrDamagedTableIsAWarningAndReadsAsEmpty) {
    for (auto [language, file] : {std::pair{L::ko_KR, "languages/ko_KR.json"}, {L::fr_FR, "languages/fr_FR.json"}}) {
        LogCapture log;
        service->LoadStrings(language);
        EXPECT_TRUE(log.Contains(file, LogLevel::Warning)) << file;
        // The bad table costs only its own strings. The lookup goes on to the English one, so the
        // player sees "Hello" and not "[greeting]".
        EXPECT_EQ(gameStateScript::GetString("greeting"), "Hello") << file;  // English beneath
    }
    LogCapture log;
    // Loading the table directly, without the service, gives an empty list and the same kind of
    // warning. There is no English fallback at this level; that belongs to the service.
    EXPECT_TRUE(languageData::Load(L::ko_KR).stringList.empty());
    EXPECT_TRUE(log.Contains("ko_KR", LogLevel::Warning));
}

TEST_F(LocalisationTest, LanguageNamesComeFromEachTable) {
    // The current language stays English throughout, so the names below are answered per language
    // and not from the loaded strings. A name that can't be had falls back to the language code in
    // brackets, in the manner of a missing id.
    service->SetupLanguage(L::en_US);
    EXPECT_EQ(gameStateScript::GetLanguageName(L::ja_JP), "日本語");
    EXPECT_EQ(gameStateScript::GetLanguageName(L::en_US), "English");
    EXPECT_EQ(gameStateScript::GetLanguageName(L::de_DE), "[de_DE]");  // empty name
    EXPECT_EQ(gameStateScript::GetLanguageName(L::fr_FR), "[fr_FR]");  // damaged table
    EXPECT_EQ(gameStateScript::GetLanguageName(L::tr_TR), "[tr_TR]");  // missing table
}

// A language's own name, read at every start for all of them, gives the text and the warnings that
// loading its whole table and looking the name up gives, whatever the table holds.
TEST(LanguageOwnName, MatchesTheWholeTable) {
    // No expected name is written beside these tables, because the full loader decides it for
    // each. They cover repeated ids and keys, wrong types, a broken entry after a good one, a
    // trailing comma, a byte order mark and an empty file, where a reader that stops early could
    // easily differ from one that parses everything.
    const char* tables[] = {
        R"({"stringList":[{"id":"a","text":"A"},{"id":"language","text":"Deutsch"},{"id":"b","text":"B"}]})",
        R"({"x":[1,{"y":null}],"stringList":[{"text":"日本語","n":2.5e3,"id":"language"}]})",
        R"({"stringList":[{"id":"a","text":"A"}]})",
        R"({"stringList":[]})",
        R"({"stringList":[{"id":"language","text":"Fran\u00e7ais"}]})",
        R"({"stringList":[{"id":"language","text":"Eins"},{"id":"language","text":"Zwei"}]})",
        R"({"stringList":[{"id":"language","text":"Eins","text":"Zwei"}]})",
        R"({"stringList":[{"id":"language","text":"A"}],"stringList":[{"id":"language","text":"B"}]})",
        R"({"stringList":[{"id":"language","text":"A"},{"id":"b"}]})",
        R"({"stringList":[{"id":"language","text":7}]})",
        R"({"stringList":[{"id":"language","text":"A"},"x"]})",
        R"({"stringList":{"id":"language","text":"A"}})",
        R"({"strings":[{"id":"language","text":"A"}]})",
        R"({"stringList":[{"id":"language","text":"A"},]})",
        R"([{"id":"language","text":"A"}])",
        "\xEF\xBB\xBF{\"stringList\":[{\"id\":\"language\",\"text\":\"A\"}]}",
        "",
    };
    const std::string root = testing_temp::MakeDir("tarrowick_own_name");
    ASSERT_FALSE(root.empty());
    std::filesystem::create_directories(root + "/languages");
    const std::string before = Assets::DataRoot();
    Assets::SetDataRoot(root);
    // Only warnings are compared, so the two ways of reading may differ in what they log at other
    // levels.
    const auto warnings = [](const LogCapture& log) {
        std::vector<std::string> out;
        for (const LogLine& line : log.lines())
            if (line.level == LogLevel::Warning) out.push_back(line.message);
        return out;
    };
    for (const char* text : tables) {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before either reader opens it. Binary mode keeps the bytes as written, and
        // truncation removes the previous table.
        std::ofstream(root + "/languages/de_DE.json", std::ios::binary | std::ios::trunc) << text;
        std::string expected;
        std::vector<std::string> expectedWarnings;
        {
            // The inner scope ends this capture before the second one begins, which keeps the
            // warnings of the two readers apart.
            LogCapture whole;
            for (const auto& d : languageData::Load(L::de_DE).stringList)
                if (d.id == "language" && expected.empty()) expected = d.text;
            expectedWarnings = warnings(whole);
        }
        LogCapture own;
        EXPECT_EQ(languageOwnName::Of(L::de_DE), expected) << text;
        EXPECT_EQ(warnings(own), expectedWarnings) << text;
    }
    std::filesystem::remove(root + "/languages/de_DE.json");
    LogCapture log;
    EXPECT_EQ(languageOwnName::Of(L::de_DE), "");
    EXPECT_TRUE(log.Contains("languages/de_DE.json : missing", LogLevel::Warning));
    Assets::SetDataRoot(before);
    std::filesystem::remove_all(root);
}

TEST_F(LocalisationTest, TheLanguageChoosesItsFontSet) {
    service->LoadFontSets();
    // Stops here if the count is wrong, since the index checks below mean nothing without both
    // sets.
    ASSERT_EQ(service->m_fontSet.size(), 2u);
    {
        LogCapture log;
        service->LoadStrings(L::ja_JP);
        EXPECT_TRUE(log.Contains("language is ja_JP choosing 1 (cjk)", LogLevel::Info));
    }
    EXPECT_EQ(service->m_fontSetCurrent, 1);
    ASSERT_NE(gameStateScript::GetFont(Style::small), nullptr);
    EXPECT_EQ(fontName(gameStateScript::GetFont(Style::small)), "cjk_small");
    // `noneSet` gives no font even while a set is chosen; callers read null as "leave the font
    // alone".
    EXPECT_EQ(gameStateScript::GetFont(Style::noneSet), nullptr);
    // A language in no set keeps the current one.
    service->LoadStrings(L::ko_KR);
    EXPECT_EQ(service->m_fontSetCurrent, 1);

    // The per-language form, for the language list.
    EXPECT_EQ(fontName(gameStateScript::GetFont(Style::small, L::de_DE)), "small");
    EXPECT_EQ(gameStateScript::GetFont(Style::large, L::zh_CN)->pixelHeight, 32);
    EXPECT_EQ(gameStateScript::GetFont(Style::small, L::ko_KR), nullptr);
    EXPECT_EQ(gameStateScript::GetFont(Style::noneSet, L::de_DE), nullptr);
}

TEST_F(LocalisationTest, LabelsShowTheirTextFollowedByOneSpace) {
    service->LoadFontSets();
    service->LoadStrings(L::en_US);
    fakeLabel* hello = Label("greeting", Style::large);
    fakeLabel* empty = Label("");
    fakeLabel* own = Label("greeting");
    own->font = FindFont("cjk_small");
    // The labels take their text and font in this step, so the fonts and strings had to be loaded
    // before it.
    world.Step(0.016f);
    EXPECT_EQ(hello->text, "Hello ");
    EXPECT_EQ(fontName(hello->font), "large");
    EXPECT_EQ(empty->text, "");
    EXPECT_EQ(fontName(own->font), "cjk_small");  // noneSet keeps the label's own font

    auto* label = hello->GetComponent<stringIdScript>();
    // "Only in English" has 15 characters and the added space makes 16, so at 8 units a character
    // the fake label reports 128.
    EXPECT_EQ(label->SetString("only_english"), 8.0f * 16);  // the text's preferred width
    EXPECT_EQ(label->m_stringID, "only_english");
    Object* bare = world.CreateObject("bare");
    // An object with the script but no text component has nothing to measure, and the width is 0.
    EXPECT_EQ(bare->AddComponent<stringIdScript>()->SetString("greeting"), 0.0f);
}

TEST_F(LocalisationTest, UiTextsAndImagesFollowTheLanguage) {
    service->LoadFontSets();
    service->LoadStrings(L::en_US);
    Object* o = world.CreateObject("title");
    o->AddComponent<ui::RectTransform>();
    auto* text = o->AddComponent<ui::Text>();
    text->set_text("untouched");
    auto* label = o->AddComponent<stringIdScript>();
    label->m_stringID = "greeting";
    label->m_style = Style::small;
    Object* sign = world.CreateObject("sign");
    sign->AddComponent<ui::RectTransform>();
    auto* image = sign->AddComponent<ui::Image>();
    // Two blank sprites are enough, because the checks compare pointers and not pictures.
    auto english = std::make_shared<Sprite>(), japanese = std::make_shared<Sprite>();
    sign->AddComponent<locArtScript>()->m_items = {{L::en_US, english}, {L::ja_JP, japanese}};
    world.Step(0.016f);
    EXPECT_EQ(text->text(), "Hello ");
    EXPECT_EQ(image->sprite(), english);
    EXPECT_EQ(fontName(text->font()), "small");
    // Called without an id, `SetString` keeps the current one and returns the width of the text it
    // shows.
    EXPECT_EQ(label->SetString(), text->preferredWidth());

    // The change shows up at once, with no `Step` in between. With false as the second argument
    // the choice is not written to the preferences.
    gameStateScript::ChangeLanguage(L::ja_JP, false);
    EXPECT_EQ(text->text(), "こんにちは ");
    EXPECT_EQ(fontName(text->font()), "cjk_small");
    EXPECT_EQ(text->font(), FindFont("cjk_small"));  // one font asset for the sets and the texts
    EXPECT_EQ(image->sprite(), japanese);
    label->SetSpacing(2.4f);
    // The real text component holds whole-number spacing, so 2.4 comes back as 2, while the fake
    // label in the regional spacing test keeps 2.5.
    EXPECT_EQ(text->characterSpacing(), 2);
}

TEST_F(LocalisationTest, FadeRevealsWholeCharacters) {
    service->LoadStrings(L::ja_JP);
    fakeLabel* text = Label("caption");
    auto* label = text->GetComponent<stringIdScript>();
    // A colour with zero alpha. Moving this tag along the string reveals it while the full text
    // stays in the label.
    const std::string hide = "<color=#00000000>";
    struct Case {
        float value;
        std::string shown;
    };
    // The cut is counted in characters, not bytes: 0.5 of 4 characters is 2, which is byte 6 of
    // 12. Values outside 0 to 1 are clamped, and the tags and the final space stay even when one
    // side of the cut is empty.
    const Case cases[] = {
        {0.0f, hide + "写真です</color> "},        {1.0f, "写真です" + hide + "</color> "},
        {0.5f, "写真" + hide + "です</color> "},    // 4 characters of 3 bytes each
        {0.375f, "写真" + hide + "です</color> "},  // 1.5 rounds half to even
        {2.0f, "写真です" + hide + "</color> "},   {-1.0f, hide + "写真です</color> "},
    };
    for (const auto& c : cases) {
        label->Fade(c.value);
        EXPECT_EQ(text->text, c.shown) << c.value;
    }
}

TEST_F(LocalisationTest, AChangeOfLanguageReachesInactiveLabelsAndPicturesOfTheActiveScene) {
    service->LoadFontSets();
    service->LoadStrings(L::en_US);
    Object* root = world.CreateObject("Canvas");
    fakeLabel* hidden = Label("greeting", Style::small, &root->transform());
    hidden->gameObject().SetActive(false);
    fakeLabel* kept = Label("greeting");
    // Moves this label out of the active scene, which puts it beyond the reach of the language
    // change below.
    world.DontDestroyOnLoad(&kept->gameObject());

    auto sprite = std::make_shared<Sprite>();
    Object* sign = world.CreateObject("sign", &root->transform());
    auto* renderer = sign->AddComponent<SpriteRenderer>();
    auto* art = sign->AddComponent<locArtScript>();
    art->m_items = {{L::ja_JP, sprite}};
    // With no picture for the current language the script switches its own object off. The later
    // change must therefore find inactive objects too, or the sign could never come back.
    art->m_hideIfNoMatch = true;
    world.Step(0.016f);
    EXPECT_FALSE(sign->activeSelf());  // no English picture
    EXPECT_EQ(kept->text, "Hello ");

    gameStateScript::ChangeLanguage(L::ja_JP, false);
    EXPECT_EQ(gameStateScript::language(), L::ja_JP);
    // This label has been inactive since before the first step, so its text can only have come
    // from the language change itself.
    EXPECT_EQ(hidden->text, "こんにちは ");
    EXPECT_EQ(fontName(hidden->font), "cjk_small");
    EXPECT_TRUE(sign->activeSelf());
    EXPECT_EQ(renderer->sprite(), sprite);
    EXPECT_EQ(kept->text, "Hello ");  // kept across scene loads, outside the active scene
    EXPECT_FALSE(PlayerPrefs::HasKey("language"));

    // Activating the label lets it start for the first time, which must not add a second space or
    // bring back the old text.
    hidden->gameObject().SetActive(true);
    world.Step(0.016f);
    EXPECT_EQ(hidden->text, "こんにちは ");

    // Writing the property stores the choice.
    gameStateScript::set_language(L::de_DE);
    EXPECT_EQ(PlayerPrefs::GetInt("language", -1), static_cast<int>(L::de_DE));
    EXPECT_EQ(hidden->text, "Hallo ");
    EXPECT_FALSE(sign->activeSelf());
}

TEST_F(LocalisationTest, SpacingForOneLanguageIsSetWhenTheLabelIsCreated) {
    service->LoadStrings(L::ja_JP);
    service->m_language = L::ja_JP;
    for (auto [language, expected] : {std::pair{L::ja_JP, 2.5f}, {L::en_US, 0.0f}}) {
        Object* o = world.CreateObject("spaced");
        // Kept inactive while the components are added and filled in, because the spacing is
        // applied when the object becomes active. The check after `SetActive(true)` needs no
        // `Step`.
        o->SetActive(false);
        auto* text = o->AddComponent<fakeLabel>();
        o->AddComponent<stringIdScript>();
        auto* spacing = o->AddComponent<regionalSpacingScript>();
        spacing->m_language = language;
        spacing->m_spacing = 2.5f;
        o->SetActive(true);
        EXPECT_EQ(text->spacing, expected);
    }
}

// ---- the system language and the stored choice --------------------------------------------------

TEST(SystemLanguage, LocalesMapToTheStoreNamesAndLanguages) {
    struct Case {
        const char* locale;
        // Empty when the locale names no language at all, such as "C" or "POSIX". That differs
        // from "english", which is also the answer for a language the game lacks, like Dutch.
        std::optional<std::string> store;
        L language;
    };
    // Encodings and modifiers after a dot or @ are ignored, and a dash works like an underscore.
    // For Chinese a script tag outranks the region, so zh_Hans_HK is simplified although zh_HK is
    // traditional.
    const Case cases[] = {
        {"fr_FR.UTF-8", "french", L::fr_FR},   {"de_AT", "german", L::de_DE},
        {"es_MX.UTF-8", "latam", L::es_LATAM}, {"es_ES", "latam", L::es_LATAM},
        {"ja_JP.eucJP", "japanese", L::ja_JP}, {"zh_CN.UTF-8", "schinese", L::zh_CN},
        {"zh", "schinese", L::zh_CN},          {"zh_SG", "schinese", L::zh_CN},
        {"zh_Hans_HK", "schinese", L::zh_CN},  {"zh_TW.Big5", "tchinese", L::zh_TW},
        {"zh_HK", "tchinese", L::zh_TW},       {"zh-MO", "tchinese", L::zh_TW},
        {"zh-Hant", "tchinese", L::zh_TW},     {"ru_RU.KOI8-R", "russian", L::ru_RU},
        {"ko_KR.UTF-8", "koreana", L::ko_KR},  {"pt_BR", "brazilian", L::pt_BR},
        {"pt_PT", "brazilian", L::pt_BR},      {"pl_PL", "polish", L::pl_PL},
        {"fil_PH", "filipino", L::fil_PH},     {"tl_PH.UTF-8", "filipino", L::fil_PH},
        {"id_ID", "indonesian", L::id_ID},     {"it_IT@euro", "italian", L::it_IT},
        {"ms_MY", "malay", L::ms_MY},          {"tr_TR.UTF-8", "turkish", L::tr_TR},
        {"en_GB.UTF-8", "english", L::en_US},  {"nl_NL", "english", L::en_US},
        {"C", std::nullopt, L::en_US},         {"C.UTF-8", std::nullopt, L::en_US},
        {"POSIX", std::nullopt, L::en_US},     {"", std::nullopt, L::en_US},
    };
    for (const auto& c : cases) {
        const auto store = languageData::StoreLanguageName(c.locale);
        EXPECT_EQ(store, c.store) << c.locale;
        if (store) {
            EXPECT_EQ(languageData::FromStoreName(*store), c.language) << c.locale;
        }
    }
    EXPECT_EQ(languageData::FromStoreName("klingon"), L::en_US);
}

TEST_F(LocalisationTest, ANewSystemLanguageOverridesTheChoiceAndAnUnchangedOneKeepsIt) {
    service->SetupLanguage(L::fr_FR);  // first start: the system's language
    EXPECT_EQ(gameStateScript::language(), L::fr_FR);
    // The system language is remembered apart from the player's choice. Later starts compare
    // against it to tell whether the system has changed.
    EXPECT_EQ(PlayerPrefs::GetInt("systemLanguage", -1), static_cast<int>(L::fr_FR));
    gameStateScript::set_language(L::de_DE);

    Restart(L::fr_FR);  // same system language: the choice stands
    EXPECT_EQ(gameStateScript::language(), L::de_DE);
    EXPECT_EQ(gameStateScript::GetString("greeting"), "Hallo");

    Restart(L::ja_JP);  // the system changed: its language wins
    EXPECT_EQ(gameStateScript::language(), L::ja_JP);
    // The old choice is deleted and not just passed over, so it can't return at the following
    // start.
    EXPECT_FALSE(PlayerPrefs::HasKey("language"));
    EXPECT_EQ(PlayerPrefs::GetInt("systemLanguage", -1), static_cast<int>(L::ja_JP));
}

TEST_F(LocalisationTest, AStartWithoutALocaleKeepsWhatWasStored) {
    Restart(std::nullopt);  // nothing stored at all
    EXPECT_EQ(gameStateScript::language(), L::en_US);
    // The English used here is only a fallback and is not recorded as the system's language.
    EXPECT_FALSE(PlayerPrefs::HasKey("systemLanguage"));

    Restart(L::ja_JP);
    Restart(std::nullopt);  // the language seen before stands
    EXPECT_EQ(gameStateScript::language(), L::ja_JP);

    gameStateScript::set_language(L::de_DE);
    Restart(std::nullopt);  // the choice stands, and nothing is deleted
    EXPECT_EQ(gameStateScript::language(), L::de_DE);
    EXPECT_EQ(PlayerPrefs::GetInt("systemLanguage", -1), static_cast<int>(L::ja_JP));
    // The start without a locale left ja_JP stored, so this one counts as unchanged and the German
    // choice survives.
    Restart(L::ja_JP);
    EXPECT_EQ(gameStateScript::language(), L::de_DE);

    // A stored value that is no language is ignored with a warning.
    PlayerPrefs::SetInt("language", 99);
    // `Restart` saves first, so the 99 goes through the file and is met the way a real start would
    // meet it.
    LogCapture log;
    Restart(L::ja_JP);
    EXPECT_EQ(gameStateScript::language(), L::ja_JP);
    EXPECT_TRUE(log.Contains("\"language\" holds no language", LogLevel::Warning));
}

}  // namespace
