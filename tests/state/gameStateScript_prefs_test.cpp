// The settings accessors of the game-state service over a scratch preferences file, and its
// editor data as the service template gives it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "engine/core/core.h"
#include "engine/io/files.h"
#include "engine/io/prefs.h"
#include "state/checksumData.h"
#include "state/gameStateScript.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::PlayerPrefs;
using A = gameStateScript::accessSetting;
namespace fs = std::filesystem;

namespace {

// Gives each test an empty preference store in a scratch folder of its own. The store is global,
// so every accessor under test reads and writes that file's store without being passed it.
class ServicePrefs : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "prefs-XXXXXX").string();
        // mkdtemp writes the final name over the X characters in place, so it needs the string's
        // own buffer, and dir may be copied only afterwards.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        file = dir + "/prefs.json";
        PlayerPrefs::Open(file);
    }
    void TearDown() override {
        // The global store is pointed away from prefs.json before the folder is deleted, so the
        // next test does not inherit these values.
        PlayerPrefs::Open(dir + "/gone.json");
        fs::remove_all(dir);
    }
    std::string dir, file;
    engine::World world;  // fresh service flags for each test
};

TEST_F(ServicePrefs, AccessSettingsKeepOnlyWhatDiffersFromTheDefault) {
    struct Case {
        A setting;
        int value;
        const char* key;
        bool stored;
    };
    // The order counts for iconsize: 2 writes the key, then 0, the default, has to remove it
    // again. A negative value such as -1 differs from the default and is kept like any other.
    const Case cases[] = {
        {A::iconsize, 2, "access_iconsize", true},
        {A::iconsize, 0, "access_iconsize", false},
        {A::zonefade, 1, "access_zonefade", true},
        {A::itemsanywhere, 0, "access_itemsanywhere", false},
        {A::invalidhighlight, 3, "access_invalidhighlight", true},
        {A::inputcooldown, -1, "access_inputcooldown", true},
        {A::placementhints, 1, "access_placementhints", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Cleared for each case, so the flag seen below was set by this call. It is expected even
        // where the value equals the default and no key remains.
        gameStateScript::flags().s_prefSaveDirty = false;
        gameStateScript::SetAccessSetting(c.setting, c.value);
        EXPECT_EQ(PlayerPrefs::HasKey(c.key), c.stored);
        EXPECT_EQ(gameStateScript::GetAccessSetting(c.setting), c.value);
        EXPECT_TRUE(gameStateScript::flags().s_prefSaveDirty);
    }
    gameStateScript::flags().s_prefSaveDirty = false;
    gameStateScript::ResetAccessSetting(A::zonefade);
    EXPECT_FALSE(PlayerPrefs::HasKey("access_zonefade"));
    EXPECT_EQ(gameStateScript::GetAccessSetting(A::zonefade), 0);
    EXPECT_TRUE(gameStateScript::flags().s_prefSaveDirty);
}

TEST_F(ServicePrefs, CaptureFoldersEndInOneSeparatorAndFallBackWhenEmpty) {
    struct Case {
        // Plain function pointers are enough because the accessors are static; one loop can then
        // run the same checks on all three folders.
        void (*set)(const std::string&);
        std::string (*get)();
        const char* key;
        std::string fallback;
    };
    const std::string pictures = engine::files::PicturesPath() + "/Tarrowick/";
    const Case cases[] = {
        {gameStateScript::SetPathScreenshot, gameStateScript::GetPathScreenshot, "pathScreenshot", pictures},
        {gameStateScript::SetPathVideo, gameStateScript::GetPathVideo, "pathVideo",
         engine::files::VideosPath() + "/Tarrowick/"},
        {gameStateScript::SetPathGif, gameStateScript::GetPathGif, "pathGif", pictures + "gifs/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Read before anything is set, so the value can only be the fallback.
        EXPECT_EQ(c.get(), c.fallback);
        // A missing separator is added, giving "/home/me/caps/"; the next path already ends in one
        // and must not gain a second.
        c.set("/home/me/caps");
        EXPECT_EQ(PlayerPrefs::GetString(c.key), "/home/me/caps/");
        c.set("/home/me/other/");
        EXPECT_EQ(c.get(), "/home/me/other/");
        // An empty path removes the key instead of being stored as a lone "/", which brings the
        // fallback back.
        c.set("");
        EXPECT_FALSE(PlayerPrefs::HasKey(c.key));
        EXPECT_EQ(c.get(), c.fallback);
    }
}

TEST_F(ServicePrefs, ShuffleSpeedAndCursor) {
    EXPECT_FALSE(gameStateScript::AudioShuffle());
    gameStateScript::set_AudioShuffle(true);
    EXPECT_EQ(PlayerPrefs::GetInt("audio_shuffle"), 1);
    gameStateScript::set_AudioShuffle(false);
    // Off is the default here, so switching off deletes the key rather than storing 0.
    EXPECT_FALSE(PlayerPrefs::HasKey("audio_shuffle"));
    EXPECT_FALSE(gameStateScript::AudioShuffle());

    gameStateScript::flags().s_prefSaveDirty = false;
    EXPECT_EQ(gameStateScript::playbackSpeed(), 2);
    // 0 is a real speed and must not be mistaken for an absent value, which reads as 2.
    gameStateScript::set_playbackSpeed(0);
    EXPECT_EQ(gameStateScript::playbackSpeed(), 0);
    EXPECT_FALSE(gameStateScript::flags().s_prefSaveDirty);  // the speed slider does not mark the store

    EXPECT_TRUE(gameStateScript::ConstrainCursor());
    EXPECT_EQ(gameStateScript::GetCursor(), nullptr);
    LogCapture log;
    gameStateScript::set_ConstrainCursor(false);
    EXPECT_TRUE(log.Contains("setting constraincursor to False | player prefs is now 0", LogLevel::Info));
    // The default of 7 tells a stored 0 from a missing key. Unlike the shuffle, this option is on
    // by default, so off has to be written out.
    EXPECT_EQ(PlayerPrefs::GetInt("cursor_constrain", 7), 0);
    EXPECT_FALSE(gameStateScript::ConstrainCursor());
    // The setter also copies the choice into the service flag, so the two have to change together.
    EXPECT_FALSE(gameStateScript::flags().s_confineInGame);
    EXPECT_TRUE(gameStateScript::flags().s_prefSaveDirty);
    gameStateScript::set_ConstrainCursor(true);
    EXPECT_TRUE(log.Contains("setting constraincursor to True | player prefs is now 1", LogLevel::Info));
    EXPECT_TRUE(gameStateScript::flags().s_confineInGame);
}

TEST_F(ServicePrefs, SaveNowWritesAfterOneMarkedChangeAndEveryLaterCall) {
    // Writing straight to the store bypasses the service's dirty flag, so the save below declines
    // and no file appears.
    PlayerPrefs::SetInt("VolumeValue", 1);  // written without marking
    EXPECT_FALSE(gameStateScript::PrefSaveNow());
    EXPECT_FALSE(fs::exists(file));
    gameStateScript::SetAccessSetting(A::iconsize, 1);
    EXPECT_TRUE(gameStateScript::PrefSaveNow());
    ASSERT_TRUE(fs::exists(file));
    // Deleting the file makes the next save provable: the flag is still set after the first save,
    // so the file must come back.
    fs::remove(file);
    EXPECT_TRUE(gameStateScript::PrefSaveNow());  // no further change, still written
    EXPECT_TRUE(fs::exists(file));
    // A second store reads the values from disk and not from memory. The unmarked VolumeValue is
    // there too, since a save writes the whole store.
    engine::PreferenceStore reread(file);
    EXPECT_EQ(reread.GetInt("access_iconsize"), 1);
    EXPECT_EQ(reread.GetInt("VolumeValue"), 1);
}

// The service template's colours and checksum asset; a stored highlight outside the list and an
// empty list fall back with a warning.
TEST_F(ServicePrefs, ValidationColoursFromTheServiceTemplate) {
    const std::string previousRoot = engine::Assets::DataRoot();
    engine::Assets::SetDataRoot(TARROWICK_SOURCE_DIR "/data");
    {
        // This world hides the fixture's. It ends with the block and takes the service with it,
        // which is why s_instance is null afterwards.
        engine::World world;
        // Without a service in the world there is no list, and the count is 0 rather than an
        // error.
        EXPECT_EQ(gameStateScript::GetValidationColorCount(), 0);
        engine::Object* tpl = world.LoadTemplate("templates/gameState.json");
        ASSERT_NE(tpl, nullptr);
        // The service is the copy made from the template; that copy is the one expected in
        // s_instance.
        engine::Object* service = engine::Instantiate(tpl);
        auto* state = service->GetComponent<gameStateScript>();
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(gameStateScript::s_instance, state);
        ASSERT_GE(gameStateScript::GetValidationColorCount(), 2);
        ASSERT_NE(state->m_checksums, nullptr);
        EXPECT_EQ(state->m_checksums->m_checksumZone.size(), 8u);
        // Copied by value, because the list is cleared further down while the first colour is
        // still needed before that for comparison.
        const engine::Color first = state->m_validationColors[0];
        const engine::Color second = state->m_validationColors[1];
        // Called without an argument it follows the stored setting, which is 0 in a fresh store
        // and so picks the first colour.
        EXPECT_EQ(gameStateScript::GetValidationColor(), first);
        gameStateScript::SetAccessSetting(A::invalidhighlight, 1);
        EXPECT_EQ(gameStateScript::GetValidationColor(), second);

        LogCapture log;
        // Index 99 lies past the end of the list, so the first colour is used. The call with -1
        // gives the same colour and adds no second warning.
        gameStateScript::SetAccessSetting(A::invalidhighlight, 99);
        EXPECT_EQ(gameStateScript::GetValidationColor(), first);
        EXPECT_EQ(gameStateScript::GetValidationColor(-1), first);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);  // warned once

        // With no first colour left to fall back on, the answer is opaque white.
        state->m_validationColors.clear();
        EXPECT_EQ(gameStateScript::GetValidationColor(0), engine::Color(1, 1, 1, 1));
        EXPECT_TRUE(log.Contains("no validation colours", LogLevel::Warning));
    }
    EXPECT_EQ(gameStateScript::s_instance, nullptr);
    engine::Assets::SetDataRoot(previousRoot);
}

}  // namespace
