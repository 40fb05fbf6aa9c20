// The keyboard-and-mouse scheme: its binding file, the clash rule, key names and the axes.
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/io/files.h"
#include "engine/io/gzip.h"
#include "input/controlScheme_kbm.h"
#include "input_fixture.h"

using engine::KeyCode;
using engine::LogCapture;
using engine::LogLevel;

namespace {

// Returns the raw bytes, or an empty vector when the file cannot be opened.
std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Builds the scheme from the real asset and initialises it without calling Load, so a test can
// choose which file is on disk before the first load. A test that wants the plain defaults loads
// with no file there.
class KbmScheme : public InputTest {
protected:
    std::shared_ptr<controlScheme_kbm> scheme;
    void SetUp() override {
        InputTest::SetUp();
        std::ifstream in(engine::Assets::Resolve("input/controlScheme_kbm.json"));
        std::stringstream ss;
        ss << in.rdbuf();
        scheme = controlScheme_kbm::FromJson(ss.str(), "controlScheme_kbm.json");
        scheme->Init();
    }
    // A binding file holding these records, as the game writes one.
    void writeBindings(std::vector<controlScheme::SerializedBinding> records) {
        auto bytes = controlScheme::EncodeBindings(controlScheme::BindingList::FromRecords(std::move(records)));
        engine::files::WriteAll(bindingsPath(), engine::gzip::Compress(bytes));
    }
    // Replaces the whole record, its action name included, so a test can also drop an action by
    // giving its record another name.
    std::vector<controlScheme::SerializedBinding> defaultsWith(const std::string& ia,
                                                               controlScheme::SerializedBinding b) {
        auto records = scheme->defaultBindings;
        for (auto& r : records)
            if (r.ia == ia) r = b;
        return records;
    }
    // Throws when the action has no entry instead of adding one, as operator[] would.
    controlScheme_kbm::MappedInput bound(InputAction a) { return scheme->currentBindings.at(a); }
};

TEST_F(KbmScheme, TheAssetHoldsFortyEightDefaultsAndLoadsThemWithoutAFile) {
    ASSERT_EQ(scheme->defaultBindings.size(), 48u);
    EXPECT_EQ(scheme->m_deviceName, "KBM");
    EXPECT_FLOAT_EQ(scheme->panSpeed, 0.2f);
    LogCapture log;
    // Activation loads the bindings by itself; there is no file, so the defaults are used.
    scheme->OnActivate();
    EXPECT_TRUE(scheme->IsActive());
    EXPECT_EQ(scheme->currentBindings.size(), 48u);
    // The fields not given stay None, so this also checks that there is no second key and no
    // secondary pair.
    EXPECT_EQ(bound(InputAction::Gameplay_LiftAndPlace), (controlScheme_kbm::MappedInput{KeyCode::Mouse0}));
    EXPECT_EQ(bound(InputAction::Menu_PrevPage), (controlScheme_kbm::MappedInput{KeyCode::PageUp}));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    // Falling back to the defaults does not write them to disk.
    EXPECT_FALSE(engine::files::Exists(bindingsPath()));
}

TEST_F(KbmScheme, TheGoldenFileReplacesTheDefaults) {
    engine::files::WriteAll(bindingsPath(), readFile(TARROWICK_TEST_DATA "/input/bindings_kbm.sav"));
    LogCapture log;
    scheme->Load();
    EXPECT_TRUE(log.Contains(bindingsPath() + " loaded successfully", LogLevel::Info));
    // The order is the primary pair, then the secondary pair. The texts below follow it: index 0
    // gives Tab + Left Shift and index 1 gives Page Up.
    EXPECT_EQ(bound(InputAction::Menu_PrevPage),
              (controlScheme_kbm::MappedInput{KeyCode::Tab, KeyCode::LeftShift, KeyCode::PageUp, KeyCode::None}));
    EXPECT_EQ(scheme->GetBindingString(InputAction::Menu_PrevPage, 0), "Tab + Left Shift");
    EXPECT_EQ(scheme->GetBindingString(InputAction::Menu_PrevPage, 1), "Page Up");
    EXPECT_EQ(scheme->GetBindingString(InputAction::Album_CopyAlbum, 0), "C + Left Ctrl");
}

TEST_F(KbmScheme, AFileListsWhatItBindsAndNamesThatParseNothingAreUnbound) {
    // Renames the Menu_Choice1 record, so the file holds an action that does not exist and lacks
    // one that does.
    auto records = defaultsWith("Menu_Choice1", {"Menu_Nothing", "E", "None", "None", "None"});
    // Three ways to name no key: an unknown name, a lower-case p, as names are case-sensitive, and
    // an empty text. F12 in the last place still loads, so one bad name does not spoil its record.
    for (auto& r : records)
        if (r.ia == "Gameplay_PhotoMode") r = {"Gameplay_PhotoMode", "NoSuchKey", "p", "", "F12"};
    writeBindings(records);
    scheme->Load();
    EXPECT_EQ(bound(InputAction::Menu_Choice1), controlScheme_kbm::MappedInput{});  // missing: unbound, not default
    EXPECT_EQ(bound(InputAction::Gameplay_PhotoMode),
              (controlScheme_kbm::MappedInput{KeyCode::None, KeyCode::None, KeyCode::None, KeyCode::F12}));
    EXPECT_EQ(scheme->GetBindingString(InputAction::Gameplay_PhotoMode, 0), "None");
    EXPECT_EQ(bound(InputAction::Menu_Accept).p1, KeyCode::Return);
}

TEST_F(KbmScheme, ADamagedFileKeepsTheDefaultsAndIsLeftOnDisk) {
    const std::vector<std::uint8_t> damaged = {0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 0, 3, 'x', 'y', 'z'};
    // The three files fail at different depths: one breaks off while unpacking, one unpacks into
    // something that is not a binding list, and one is not gzip at all. The outcome must be the
    // same.
    const std::vector<std::vector<std::uint8_t>> files = {damaged,
                                                          engine::gzip::Compress(std::vector<std::uint8_t>{1, 2, 3}),
                                                          {'n', 'o', 't', ' ', 'g', 'z'}};
    for (const auto& bytes : files) {
        engine::files::WriteAll(bindingsPath(), bytes);
        LogCapture log;
        scheme->Load();
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        ASSERT_FALSE(log.lines().empty());
        // rfind with position 0 matches at the start alone, so the message must begin with this
        // text and the path.
        EXPECT_EQ(log.lines().back().message.rfind("Load : " + bindingsPath(), 0), 0u) << log.lines().back().message;
        EXPECT_EQ(bound(InputAction::Menu_Back).p1, KeyCode::Escape);
        // Loading leaves the damaged file where it is.
        EXPECT_EQ(readFile(bindingsPath()), bytes);
    }
}

// Such a file would lock the player out of the menus; it is kept aside for them, never deleted.
TEST_F(KbmScheme, AFileGivingThePointerButtonAndBackOneKeyIsKeptAside) {
    // The next lines give Menu_Back the same key, so both actions end up on Space.
    auto records = defaultsWith("Gameplay_LiftAndPlace", {"Gameplay_LiftAndPlace", "Space", "None", "None", "None"});
    for (auto& r : records)
        if (r.ia == "Menu_Back") r.p1 = "Space";
    writeBindings(records);
    // Read before the load, because the load itself moves the file away.
    const auto bytes = readFile(bindingsPath());
    LogCapture log;
    scheme->Load();
    EXPECT_FALSE(engine::files::Exists(bindingsPath()));
    EXPECT_EQ(readFile(bindingsPath() + ".clash"), bytes);
    EXPECT_TRUE(log.Contains(bindingsPath() + " gives Gameplay_LiftAndPlace and Menu_Back one primary key; kept as " +
                                 bindingsPath() + ".clash",
                             LogLevel::Warning));
    // The file is refused as a whole: neither action keeps Space.
    EXPECT_EQ(bound(InputAction::Gameplay_LiftAndPlace).p1, KeyCode::Mouse0);
    EXPECT_EQ(bound(InputAction::Menu_Back).p1, KeyCode::Escape);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(KbmScheme, ClashingDefaultsEndWithOneErrorInsteadOfRevertingForever) {
    // Unbound equals unbound: an empty default list clashes too.
    const std::vector<std::vector<controlScheme::SerializedBinding>> defaults = {
        {}, {{"Gameplay_LiftAndPlace", "Q", "None", "None", "None"}, {"Menu_Back", "Q", "None", "None", "None"}}};
    for (const auto& d : defaults) {
        // Load reads this list each time it needs the defaults, so replacing it after Init is
        // enough.
        scheme->defaultBindings = d;
        // Neither Gameplay_LiftAndPlace nor Menu_Back is listed, so both are unbound and count as
        // having the same key. The file is rejected, and the defaults it falls back to clash as
        // well.
        writeBindings({{"Menu_Accept", "Return", "None", "None", "None"}});  // clashes as well
        LogCapture log;
        scheme->Load();
        // A single error shows that the fallback ran once and stopped.
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains("keeping the defaults", LogLevel::Error));
        EXPECT_FALSE(engine::files::Exists(bindingsPath()));
        // The lists hold no records or two, yet the table has 48 entries: actions that are not
        // listed get an unbound entry.
        EXPECT_EQ(scheme->currentBindings.size(), 48u);
        EXPECT_EQ(bound(InputAction::Menu_Accept).p1, KeyCode::None);  // the defaults, not the file
    }
}

// A binding file that cannot be deleted (a folder that takes no changes) is reported with its path,
// and the defaults hold for the rest of the run, whatever the file says.
TEST_F(KbmScheme, RevertingWhenTheFileCannotBeDeletedUsesTheDefaults) {
    scheme->Load();
    const auto defaults = scheme->currentBindings;
    // Q is not the default for Menu_Back, so the table shows whether the file or the defaults are
    // in force.
    writeBindings(defaultsWith("Menu_Back", {"Menu_Back", "Q", "None", "None", "None"}));
    scheme->Load();
    ASSERT_EQ(bound(InputAction::Menu_Back).p1, KeyCode::Q);
    // Deleting a file needs write access to its folder, which is withheld here. Others may still
    // read and enter it, so that the child can see the file after changing its user.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                          std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    // Giving up root cannot be undone within a process, so it happens in a child and the test
    // itself keeps its rights.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // A failed check in the child would not reach the parent's results, so its exit code tells
    // which step failed, from 10 to 13. It leaves through _exit to skip the cleanup that belongs
    // to the parent. The group is changed before the user, as the right to do so is lost
    // afterwards.
    if (pid == 0) {
        // Root deletes whatever the folder's mode says: the child gives its rights up first.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(77);
        LogCapture log;
        scheme->RevertToDefault();
        if (!engine::files::Exists(bindingsPath())) _exit(10);  // the folder let it go after all
        if (!log.Contains("RevertToDefault : cannot delete " + bindingsPath(), LogLevel::Error)) _exit(11);
        if (scheme->currentBindings != defaults) _exit(12);
        scheme->OnActivate();  // the next activation reads no file either
        if (scheme->currentBindings != defaults) _exit(13);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Restored once the child has ended, so that the folder can be cleaned up.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    // A child killed by a signal has no exit code to read.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no unprivileged user to run as";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(KbmScheme, SavedBindingsLoadBackTheSameTable) {
    scheme->Load();
    // Uses keys whose stored and displayed names differ: Alpha1 is written to the file but shown
    // as 1.
    scheme->currentBindings[InputAction::Gameplay_Focus] = {KeyCode::LeftShift, KeyCode::Alpha1, KeyCode::RightCommand,
                                                            KeyCode::None};
    const auto table = scheme->currentBindings;
    LogCapture log;
    scheme->Save();
    EXPECT_TRUE(log.Contains(bindingsPath() + " saved successfully", LogLevel::Info));
    // Decodes the file without the scheme, to check the stored names themselves. An unbound key is
    // written as the word None.
    const auto list = controlScheme::DecodeBindings(engine::gzip::Decompress(readFile(bindingsPath())));
    ASSERT_EQ(list.size, 48);
    EXPECT_EQ(list.Records()[47].p2, "Alpha1");
    EXPECT_EQ(list.Records()[47].s1, "RightCommand");
    EXPECT_EQ(list.Records()[0].p1, "None");
    // Emptied first, so an equal table afterwards can only have come from the file.
    scheme->currentBindings.clear();
    scheme->Load();
    EXPECT_EQ(scheme->currentBindings, table);
    EXPECT_EQ(scheme->GetBindingString(InputAction::Gameplay_Focus, 0), "Left Shift + 1");
    EXPECT_EQ(scheme->GetBindingString(InputAction::Gameplay_Focus, 2), "");
}

TEST_F(KbmScheme, AFailedSaveKeepsTheBindingsAndWhatWasOnDisk) {
    scheme->Load();
    std::filesystem::create_directory(bindingsPath());  // nothing can be renamed over a folder
    scheme->currentBindings[InputAction::Menu_Accept].p1 = KeyCode::K;
    LogCapture log;
    scheme->Save();
    // The path and the word Exception are joined without a space, and the text must match exactly.
    EXPECT_TRUE(log.Contains(bindingsPath() + "Exception: ", LogLevel::Error));
    // The failed save does not undo the player's change; it stays in use for the run.
    EXPECT_EQ(scheme->currentBindings[InputAction::Menu_Accept].p1, KeyCode::K);
    EXPECT_TRUE(std::filesystem::is_directory(bindingsPath()));
}

TEST_F(KbmScheme, AnUnreadableFileKeepsTheDefaultsAndIsNeverWrittenOver) {
    scheme->Load();  // no file yet: the defaults
    const auto defaults = scheme->currentBindings;
    std::filesystem::create_symlink("bindings_kbm.sav", bindingsPath());  // a link to itself: no read gets through
    // Moves the table away from the defaults, so the failed load is seen to put them back.
    scheme->currentBindings[InputAction::Menu_Back].p1 = KeyCode::J;
    LogCapture log;
    scheme->Load();
    EXPECT_TRUE(log.Contains("Load : cannot read " + bindingsPath(), LogLevel::Warning));
    EXPECT_EQ(scheme->currentBindings, defaults);
    // A changed binding gives the save something to write; without it, leaving the link alone
    // would prove nothing.
    scheme->currentBindings[InputAction::Menu_Accept].p1 = KeyCode::K;
    scheme->Save();
    // A save renames a new file into place, which would have replaced the link.
    EXPECT_TRUE(std::filesystem::is_symlink(bindingsPath()));
    EXPECT_EQ(std::filesystem::read_symlink(bindingsPath()), "bindings_kbm.sav");
}

TEST_F(KbmScheme, KeyNamesComeFromTheDisplayListElseTheMemberName) {
    EXPECT_EQ(scheme->GetKeyName(KeyCode::Mouse0), "Left Mouse Button");
    // The display list has no entry for this key, so the enum's own name is used.
    EXPECT_EQ(scheme->GetKeyName(KeyCode::Clear), "Clear");
    EXPECT_EQ(scheme->GetKeyName(KeyCode::None), "None");
    // Four pairs become two entries: Clear appears twice, NoSuchKey names no key and is dropped,
    // and LeftApple is another name for LeftCommand.
    scheme->m_keyNamePairs = {{"Clear", "Clr"}, {"NoSuchKey", "x"}, {"Clear", "Clear key"}, {"LeftApple", "Cmd"}};
    // Init rebuilds the names from the pairs, and the size of 2 shows that those from the asset
    // are gone.
    scheme->Init();
    EXPECT_EQ(scheme->GetKeyName(KeyCode::Clear), "Clear key");  // a later pair replaces an earlier one
    EXPECT_EQ(scheme->GetKeyName(KeyCode::LeftCommand), "Cmd");
    EXPECT_EQ(scheme->m_keyDisplayNames.size(), 2u);
}

TEST_F(KbmScheme, PanVectorMouseAxesAndTheAnyTests) {
    scheme->Load();
    backend.InjectKey(KeyCode::A, true);
    backend.InjectKey(KeyCode::D, true);
    backend.InjectKey(KeyCode::W, true);
    // The first position is the starting point; the second poll measures the movement from it.
    backend.InjectMouseMove({500, 500});
    Poll();
    backend.InjectMouseMove({600, 450});
    Poll();
    scheme->Poll();
    scheme->Update();
    // A and D cancel out, and W gives 1 times the pan speed of 0.2.
    EXPECT_EQ(scheme->GetAxis2DRaw(InputAction::Gameplay_ScreenPanMove), engine::Vector2(0, 0.2f));
    // The pointer moved by 100 and -50, which scales to 1 and -0.5.
    EXPECT_EQ(scheme->GetAxis2DRaw(InputAction::Gameplay_CursorMove), engine::Vector2(1, -0.5f));
    EXPECT_EQ(scheme->GetAxis2D(InputAction::Gameplay_CursorMove), engine::Vector2(1, -0.5f));
    // The pan from the keys shows up in the raw axis alone.
    EXPECT_EQ(scheme->GetAxis2D(InputAction::Gameplay_ScreenPanMove), engine::Vector2(0, 0));
    EXPECT_TRUE(scheme->AnyAxisMoved());
    EXPECT_TRUE(scheme->AnyKeyOrButtonDown());
    // The keys went down in the first poll, so by the second they are held but no longer newly
    // pressed.
    EXPECT_FALSE(scheme->AnyKeyOrButtonPressed());
    EXPECT_EQ(scheme->GetVerticalAxis(), 1.0f);
    EXPECT_EQ(scheme->GetHorizontalAxis(), 0.0f);
    backend.InjectKey(KeyCode::Return, true);
    Poll();
    scheme->Poll();
    EXPECT_TRUE(scheme->IsSubmitButtonPressed());
    EXPECT_TRUE(scheme->AnyKeyOrButtonPressed());
    // The pointer did not move in this poll, and W, though still held, does not count as a moved
    // axis.
    EXPECT_FALSE(scheme->AnyAxisMoved());
}

}  // namespace
