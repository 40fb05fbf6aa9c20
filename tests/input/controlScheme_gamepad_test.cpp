// The gamepad scheme and both binding files: the files as one table of cases (golden, damaged,
// clashing, unknown, unreadable, undeletable), the profile choice, the derived triggers, the
// stick roles, and the controller read through the device layer.
#include <fstream>
#include <iterator>
#include <filesystem>
#include <sstream>

#include "../engine/io/nrbf_fixtures.h"
#include "engine/io/files.h"
#include "engine/io/gzip.h"
#include "input/controlScheme_gamepad.h"
#include "input/controlScheme_kbm.h"
#include "input_fixture.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::PadControl;
using GI = controlScheme_gamepad::GamepadInput;
namespace fs = std::filesystem;

namespace {

// Reads the whole file in binary, so the bytes compare exactly. A path that cannot be opened gives
// an empty vector rather than an error, so a missing file shows up as a mismatch.
std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::string assetText(const std::string& name) {
    std::ifstream in(engine::Assets::Resolve(name));
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Both schemes are built afresh for a test from the real assets and initialised, but SetUp does
// not call Load: a test puts its file on disk first and then loads. The members are public because
// the FileCase lambdas work on a Schemes& from outside the class.
class Schemes : public InputTest {
public:
    // Gives those lambdas the keyboard file's path; it is the same path as bindingsPath().
    std::string kbmPath() const { return bindingsPath(); }
    std::shared_ptr<controlScheme_gamepad> pad;
    std::shared_ptr<controlScheme_kbm> kbm;
    void SetUp() override {
        InputTest::SetUp();
        pad = controlScheme_gamepad::FromJson(assetText("input/controlScheme_gamepad.json"), "gamepad");
        pad->Init();
        kbm = controlScheme_kbm::FromJson(assetText("input/controlScheme_kbm.json"), "kbm");
        kbm->Init();
    }
    std::string padPath() const { return dir + "/bindings_gamepad.sav"; }
    // Builds a gamepad file from pairs of profile name and records, in the order given: records
    // become a binding list, the lists are encoded together, and the result is gzipped. Names are
    // not checked here, so a case can write a profile the asset does not have.
    void writeGamepad(const std::vector<std::pair<std::string, std::vector<controlScheme::SerializedBinding>>>& p) {
        std::vector<controlScheme::DeviceBindings> profiles;
        for (const auto& [name, records] : p)
            profiles.push_back({name, controlScheme::BindingList::FromRecords(records)});
        engine::files::WriteAll(padPath(), engine::gzip::Compress(controlScheme::EncodeGamepadBindings(profiles)));
    }
    // Returns the default records with the primary input of one action replaced. The value is
    // text, so a name that no input has, such as Paddle4, can be written too. An action name that
    // matches no record gives the defaults unchanged.
    std::vector<controlScheme::SerializedBinding> padDefaultsWith(const std::string& ia, const std::string& p1) {
        // A copy: the scheme's own defaults must stay intact, since the cases expect a rejected
        // file to fall back to them.
        auto records = pad->m_defaultBindings;
        for (auto& r : records)
            if (r.ia == ia) r.p1 = p1;
        return records;
    }
    // at() throws for an action without an entry, where operator[] would quietly insert an empty
    // one and change the table under test.
    controlScheme_gamepad::MappedInput padBound(InputAction a) { return pad->m_currentBindings.at(a); }
};

TEST_F(Schemes, TheAssetHoldsTheGoldenDefaultsTwoProfilesAndThirtyEntriesEach) {
    // The sizes are asserted, not just expected, because the lines below index into these lists.
    ASSERT_EQ(pad->m_defaultBindings.size(), 48u);
    ASSERT_EQ(pad->m_deviceProfiles.size(), 2u);
    // The fallback is the first profile object itself, not a second one with equal contents.
    EXPECT_EQ(pad->m_defaultFallback, pad->m_deviceProfiles[0]);
    for (const auto& p : pad->m_deviceProfiles) {
        ASSERT_EQ(p->m_inputManifest.size(), 30u);
        EXPECT_EQ(p->m_inputManifest[3]->m_name, "ActionBottomRow1");
        EXPECT_TRUE(p->m_inputManifest[3]->m_icon);
        EXPECT_TRUE(p->m_inputManifest[3]->m_iconTutorial);
    }
    // The golden file's bindings are the defaults: loading it changes nothing.
    pad->Load();
    // Taken after a load with no file on disk, so this copy holds the plain defaults to compare
    // the golden file with.
    const auto defaults = pad->m_currentBindings;
    engine::files::WriteAll(padPath(), testing_nrbf::Fixture("bindings_gamepad.sav"));
    pad->Load();
    EXPECT_EQ(pad->m_currentBindings, defaults);
    // Index 0 names the primary pair, with its two inputs joined by a plus sign.
    EXPECT_EQ(pad->GetBindingString(InputAction::Album_DeleteAlbum, 0), "ActionTopRow1 + LeftShoulder1");
    auto icons = pad->GetIcons(InputAction::Album_DeleteAlbum, 0, true);
    ASSERT_TRUE(icons);
    ASSERT_EQ(icons->size(), 2u);
    // Manifest entries 6 and 9 belong to the two inputs named above, in the same order. The
    // tutorial flag is set for the whole call, yet the second icon is checked against the entry's
    // plain m_icon.
    EXPECT_EQ((*icons)[0], pad->m_currentDeviceProfile->m_inputManifest[6]->m_iconTutorial);
    EXPECT_EQ((*icons)[1], pad->m_currentDeviceProfile->m_inputManifest[9]->m_icon);
    // Index 1 is the secondary pair, which reads None when unbound. Index 2 is past the last pair
    // and gives an empty text instead, so callers can tell the two apart.
    EXPECT_EQ(pad->GetBindingString(InputAction::Menu_Cursor, 1), "None");
    EXPECT_EQ(pad->GetBindingString(InputAction::Menu_Cursor, 2), "");
}

TEST_F(Schemes, GoldenFilesAreWrittenBackAsTheReferenceWroteThem) {
    engine::files::WriteAll(padPath(), testing_nrbf::Fixture("bindings_gamepad.sav"));
    pad->Load();
    pad->Save();
    // The comparison is made on the unpacked bytes, because gzip can pack the same content in more
    // than one way.
    EXPECT_EQ(engine::gzip::Decompress(readFile(padPath())), testing_nrbf::Fixture("bindings_gamepad.nrbf"));
    engine::files::WriteAll(bindingsPath(), testing_nrbf::Fixture("bindings_kbm.sav"));
    kbm->Load();
    kbm->Save();
    EXPECT_EQ(engine::gzip::Decompress(readFile(bindingsPath())), testing_nrbf::Fixture("bindings_kbm.nrbf"));
    // A file without profiles reads nothing and is no error.
    engine::files::WriteAll(padPath(), testing_nrbf::Fixture("bindings_gamepad_empty.sav"));
    // The capture starts after the golden loads, so the count covers just the file without
    // profiles.
    LogCapture log;
    pad->Load();
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(padBound(InputAction::Menu_Accept).p1, GI::ActionBottomRow1);
}

TEST_F(Schemes, SavingBindingsTheFileAlreadyHoldsWritesNothing) {
    // The first save creates the file; a hard link needs an existing one to point to.
    pad->Save();
    // A second name for the file as it is: a rewrite renames a new file over the first name only.
    const std::string held = padPath() + ".held";
    // Comparing contents could not show a needless rewrite, since the bytes would be equal. The
    // link can: both names lead to one file until a save renames a new file over the first, and
    // then they part.
    std::filesystem::create_hard_link(padPath(), held);
    pad->Save();
    EXPECT_TRUE(std::filesystem::equivalent(padPath(), held)) << "the same bindings were written again";
    // A change in memory makes the table differ from the file, so the next save has something to
    // write.
    pad->m_currentBindings[InputAction::Menu_Accept].p1 = GI::ActionBottomRow2;
    pad->Save();
    EXPECT_FALSE(std::filesystem::equivalent(padPath(), held)) << "a changed binding was not written";
    pad->Load();
    EXPECT_EQ(padBound(InputAction::Menu_Accept).p1, GI::ActionBottomRow2);
}

// Every file the player could have, for both schemes: what the log says, which bindings hold, and
// what is on disk afterwards, once loaded and once saved over.
struct FileCase {
    // Becomes the suffix of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    bool gamepad;
    // Runs inside the test, after SetUp, so it can build its file from the defaults already read
    // from the asset.
    std::function<void(Schemes&)> write;  // the file on disk before the load
    const char* line;                     // a log line the load (or save) must give
    LogLevel level;
    InputAction action;  // a binding to check after the load
    // Kept as an int because the two schemes use different enums for their codes.
    int expected;        // its primary code
    const char* keptAs;  // the suffix the file is kept under after the save ("" none)
    bool rewritten;      // the save wrote a new file
};

class BindingFiles : public Schemes, public ::testing::WithParamInterface<FileCase> {};

// The order matters: the file's bytes are taken before the load, the binding is checked before the
// save, and the log and the kept file are checked after both, since either step may write the line
// or move the file.
TEST_P(BindingFiles, LoadThenSave) {
    const FileCase& c = GetParam();
    c.write(*this);
    const std::string path = c.gamepad ? padPath() : bindingsPath();
    // symlink_status looks at the link itself. A link that points to itself therefore counts as
    // existing, though following it leads nowhere.
    const bool existed = fs::exists(fs::symlink_status(path));
    // The bytes are needed later to compare with the kept file, and by then the original name may
    // hold a new one. A link is skipped because it has no readable bytes.
    const auto before = existed && !fs::is_symlink(path) ? readFile(path) : std::vector<std::uint8_t>{};
    LogCapture log;
    controlScheme& s = c.gamepad ? static_cast<controlScheme&>(*pad) : static_cast<controlScheme&>(*kbm);
    s.Load();
    const int code = c.gamepad ? static_cast<int>(padBound(c.action).p1)
                               : static_cast<int>(kbm->currentBindings.at(c.action).p1);
    EXPECT_EQ(code, c.expected);
    s.Save();
    EXPECT_TRUE(log.Contains(c.line, c.level)) << c.line;
    // A non-empty suffix means the old file must survive byte for byte under it; an empty one
    // means that none of the three suffixes may appear.
    if (*c.keptAs) {
        EXPECT_EQ(readFile(path + c.keptAs), before) << "kept aside whole";
    } else {
        EXPECT_FALSE(fs::exists(path + ".damaged") || fs::exists(path + ".unknown") || fs::exists(path + ".clash"));
    }
    if (c.rewritten) {
        // Unpacking proves that the save replaced the damaged or rejected content with a real gzip
        // file.
        EXPECT_NO_THROW(engine::gzip::Decompress(readFile(path)));
        s.Load();
        const int again = c.gamepad ? static_cast<int>(padBound(c.action).p1)
                                    : static_cast<int>(kbm->currentBindings.at(c.action).p1);
        EXPECT_EQ(again, c.expected) << "the saved file loads back";
    } else if (existed) {
        // Again asked of the link itself, so the self-pointing link passes as long as it has not
        // been removed.
        EXPECT_TRUE(fs::exists(fs::symlink_status(path))) << "left where it was";
    }
}

// Fails at the first step, unpacking, so no binding is decoded from it. Both damaged-file cases
// share it.
const std::vector<std::uint8_t> c_notGzip = {'n', 'o', 't', ' ', 'g', 'z'};

INSTANTIATE_TEST_SUITE_P(
    Cases, BindingFiles,
    ::testing::Values(
        FileCase{"GamepadUnknownProfile", true,
                 [](Schemes& t) {
                     // The file's one profile is unknown, so its DPadUp must not reach the table
                     // and Menu_Accept stays at ActionBottomRow1.
                     t.writeGamepad({{"Gone", t.padDefaultsWith("Menu_Accept", "DPadUp")}});
                 },
                 "Could not find DeviceProfile 'Gone'", LogLevel::Warning, InputAction::Menu_Accept,
                 static_cast<int>(GI::ActionBottomRow1), ".unknown", true},
        FileCase{"GamepadOneKnownProfile", true,
                 [](Schemes& t) {
                     // The two profiles bind Menu_Accept differently, so the result shows which
                     // was read: DPadUp comes from Alternate Layout, while DPadDown from the
                     // unknown profile is passed over. One usable profile is enough for the file
                     // not to be kept aside.
                     t.writeGamepad({{"Gone", t.padDefaultsWith("Menu_Accept", "DPadDown")},
                                     {"Alternate Layout", t.padDefaultsWith("Menu_Accept", "DPadUp")}});
                 },
                 "Could not find DeviceProfile 'Gone'", LogLevel::Warning, InputAction::Menu_Accept,
                 static_cast<int>(GI::DPadUp), "", true},
        FileCase{"GamepadUnknownInput", true,
                 [](Schemes& t) {
                     // The profile is known but the input is not. The action loads as None, not as
                     // its default, and the file is kept because a save could no longer write the
                     // name Paddle4.
                     t.writeGamepad({{"Standard Gamepad", t.padDefaultsWith("Menu_Accept", "Paddle4")}});
                 },
                 "names inputs this build does not know", LogLevel::Warning, InputAction::Menu_Accept,
                 static_cast<int>(GI::None), ".unknown", true},
        FileCase{"GamepadDamaged", true, [](Schemes& t) { engine::files::WriteAll(t.padPath(), c_notGzip); }, "Load : ",
                 LogLevel::Error, InputAction::Menu_Accept, static_cast<int>(GI::ActionBottomRow1), ".damaged", true},
        FileCase{"GamepadUnreadable", true, [](Schemes& t) { fs::create_symlink("bindings_gamepad.sav", t.padPath()); },
                 "Load : cannot read", LogLevel::Warning, InputAction::Menu_Accept,
                 static_cast<int>(GI::ActionBottomRow1), "", false},
        FileCase{"KeyboardDamaged", false, [](Schemes& t) { engine::files::WriteAll(t.kbmPath(), c_notGzip); },
                 "Load : ", LogLevel::Error, InputAction::Menu_Back, static_cast<int>(engine::KeyCode::Escape),
                 ".damaged", true},
        FileCase{"KeyboardUnknownKey", false,
                 [](Schemes& t) {
                     // The same rule for the keyboard: an unknown key name loads as code 0 rather
                     // than falling back to the default key.
                     auto records = t.kbm->defaultBindings;
                     for (auto& r : records)
                         if (r.ia == "Menu_Choice1") r.p1 = "Keypad99";
                     // A keyboard file holds one flat binding list, without the profile level of
                     // the gamepad file.
                     engine::files::WriteAll(t.kbmPath(), engine::gzip::Compress(controlScheme::EncodeBindings(
                                                              controlScheme::BindingList::FromRecords(records))));
                 },
                 "names keys this build does not know", LogLevel::Warning, InputAction::Menu_Choice1, 0, ".unknown",
                 true},
        // Both primaries missing count as one key: the whole file is kept aside at once.
        FileCase{"KeyboardClashByMissingPrimaries", false,
                 [](Schemes& t) {
                     // F13x names no key, so both actions load unbound and their primaries are
                     // equal. That takes the clash path instead of the unknown-key path, and
                     // Menu_Back returns to Escape.
                     auto records = t.kbm->defaultBindings;
                     for (auto& r : records)
                         if (r.ia == "Menu_Back" || r.ia == "Gameplay_LiftAndPlace") r.p1 = "F13x";
                     engine::files::WriteAll(t.kbmPath(), engine::gzip::Compress(controlScheme::EncodeBindings(
                                                              controlScheme::BindingList::FromRecords(records))));
                 },
                 "one primary key; kept as", LogLevel::Warning, InputAction::Menu_Back,
                 static_cast<int>(engine::KeyCode::Escape), ".clash", true}),
    [](const ::testing::TestParamInfo<FileCase>& i) { return std::string(i.param.name); });

// Load wants to move the clashing file aside and cannot. The file must then outlast the save as
// well, or the player's bindings would be lost.
TEST_F(Schemes, AClashingFileThatCannotBeMovedStaysAndIsNotWrittenOver) {
    auto records = kbm->defaultBindings;
    // Mouse0 is already the primary of Gameplay_LiftAndPlace, so giving it to Menu_Back makes the
    // clash.
    for (auto& r : records)
        if (r.ia == "Menu_Back") r.p1 = "Mouse0";
    engine::files::WriteAll(bindingsPath(), engine::gzip::Compress(controlScheme::EncodeBindings(
                                                controlScheme::BindingList::FromRecords(records))));
    const auto bytes = readFile(bindingsPath());
    fs::create_directory(bindingsPath() + ".clash");  // taken, and so are its numbered names
    // Makes .clash.2 and .clash.3, so the first numbered names are taken too.
    for (int k = 2; k < 4; ++k) fs::create_directory(bindingsPath() + ".clash." + std::to_string(k));
    // A folder that takes no new names: the move fails.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    LogCapture log;
    kbm->Load();
    kbm->Save();
    // Write access comes back before the checks, so that an early return still leaves a folder
    // that can be cleaned up.
    fs::permissions(dir, fs::perms::owner_all);
    // A user such as root is not held back by the folder's mode. The file was then moved after
    // all, and the case cannot be tested.
    if (readFile(bindingsPath()) != bytes) GTEST_SKIP() << "the folder's mode does not hold for this user";
    EXPECT_TRUE(log.Contains("it stays and is not written over this run", LogLevel::Warning));
    EXPECT_EQ(kbm->currentBindings.at(InputAction::Menu_Back).p1, engine::KeyCode::Escape);
}

// Both schemes go through the same steps. The error must name the path, and what lies there must
// be untouched.
TEST_F(Schemes, ARevertThatCannotDeleteIsAnErrorAndTheDefaultsHold) {
    for (bool gamepad : {true, false}) {
        const std::string path = gamepad ? padPath() : bindingsPath();
        // A folder with something in it cannot be deleted as a file.
        fs::create_directories(path + "/inside");
        controlScheme& s = gamepad ? static_cast<controlScheme&>(*pad) : static_cast<controlScheme&>(*kbm);
        LogCapture log;
        s.RevertToDefault();
        EXPECT_TRUE(log.Contains("RevertToDefault : cannot delete " + path, LogLevel::Error)) << gamepad;
        EXPECT_TRUE(fs::exists(path + "/inside"));
        // Clears the folder by hand, contents included, before the next round and the fixture's
        // own cleanup.
        fs::remove_all(path);
    }
    EXPECT_EQ(padBound(InputAction::Menu_Accept).p1, GI::ActionBottomRow1);
}

// The device name is searched for the tags of each profile in list order, and a name without a
// match takes the default profile and logs a line.
TEST_F(Schemes, TheProfileIsTheFirstWhoseTagTheNameContains) {
    struct Case {
        const char* device;
        const char* profile;
        bool fallbackLine;
    };
    const Case cases[] = {
        {"Xbox Wireless Controller", "Standard Gamepad", false},
        {"Nintendo Switch Pro Controller", "Alternate Layout", false},
        {"nintendo switch pro controller", "Standard Gamepad", true},  // tags are case-sensitive
        {"Nintendo Switch Xbox Adapter", "Standard Gamepad", false},   // list order wins, not the longer tag
        {"", "Standard Gamepad", true},
    };
    for (const Case& c : cases) {
        // Set before Load, because Load is what picks the profile from the name.
        pad->m_deviceName = c.device;
        LogCapture log;
        pad->Load();
        ASSERT_TRUE(pad->m_currentDeviceProfile) << c.device;
        EXPECT_EQ(pad->m_currentDeviceProfile->m_name, c.profile) << c.device;
        // Compared with the flag rather than just expected, so the matching names also prove that
        // the fallback line is absent.
        EXPECT_EQ(log.Contains("No Device Profile found with device name '" + std::string(c.device) +
                               "'. Using default device profile 'Standard Gamepad'."),
                  c.fallbackLine)
            << c.device;
    }
    // Without a fallback an unmatched name loads nothing: icons and texts give none after a warning.
    auto bare = controlScheme_gamepad::FromJson(assetText("input/controlScheme_gamepad.json"), "gamepad");
    // Changed before Init, which looks the name up among the profiles and logs the error when it
    // finds none.
    bare->m_defaultFallbackName = "Missing";
    LogCapture log;
    bare->Init();
    EXPECT_TRUE(log.Contains("No default fallback device profile has been set! Unable to find 'Missing' profile.",
                             LogLevel::Error));
    // Contains no profile's tag, so with the fallback gone there is nothing left to choose.
    bare->m_deviceName = "Generic Pad";
    EXPECT_EQ(bare->GetBindingString(InputAction::Menu_Accept, 0), "");
    EXPECT_EQ(bare->GetIcons(InputAction::Menu_Accept, 0, false), nullptr);
    EXPECT_TRUE(log.Contains("No current device or fallback profile.", LogLevel::Warning));
    EXPECT_TRUE(bare->m_currentBindings.empty());
}

// The secondary of a zone change is worked out from the rest of the table. With LeftShoulder1 as
// primary it gets LeftShoulder2, unless an action such as Gameplay_ZoomIn has that trigger; with
// ActionTopRow3 as primary it gets None.
TEST_F(Schemes, ZoneChangesTakeTheirTriggerWhileNoGameplayActionHasIt) {
    pad->Load();
    struct Case {
        GI leftPrimary;
        InputAction other;  // a gameplay action rebound to the left trigger, or Menu_Navigate for none
        GI leftSecondary;
    };
    const Case cases[] = {
        {GI::LeftShoulder1, InputAction::Menu_Navigate, GI::LeftShoulder2},
        {GI::LeftShoulder1, InputAction::Gameplay_ZoomIn, GI::None},
        {GI::LeftShoulder1, InputAction::Gameplay_Focus, GI::LeftShoulder2},  // Focus does not count
        {GI::ActionTopRow3, InputAction::Menu_Navigate, GI::None},
    };
    for (const Case& c : cases) {
        // Reloads the defaults, as no file is on disk, so one case's edits do not leak into the
        // next.
        pad->Load();
        pad->m_currentBindings[InputAction::Gameplay_ChangeZoneLeft].p1 = c.leftPrimary;
        if (c.other != InputAction::Menu_Navigate) pad->m_currentBindings[c.other].p1 = GI::LeftShoulder2;
        // The table was edited directly, so the derived secondaries must be refreshed by hand
        // before they are read.
        pad->RefreshDerivedTriggers();
        EXPECT_EQ(padBound(InputAction::Gameplay_ChangeZoneLeft).s1, c.leftSecondary);
        // The right side keeps its trigger in all four cases: the two sides are worked out
        // separately.
        EXPECT_EQ(padBound(InputAction::Gameplay_ChangeZoneRight).s1, GI::RightShoulder2);
    }
}

// Adds a world, the input handler and one connected controller, so that injected input reaches the
// scheme the way it does in a running frame.
class GamepadDevice : public Schemes {
protected:
    std::unique_ptr<engine::World> world;
    inputHandler* handler = nullptr;
    void SetUp() override {
        Schemes::SetUp();
        world = std::make_unique<engine::World>();
        handler = inputHandler::CreatePersistent(*world);
        // The handler drives the very object the tests inspect, so changes it makes show up in
        // pad.
        handler->m_gamepadControlScheme = pad;
        backend.InjectController(0, "Xbox Wireless Controller", true);
    }
    void TearDown() override {
        // The world goes before the base fixture is taken down, since it was built on top of it.
        world.reset();
        Schemes::TearDown();
    }
    // Input is gathered first and the world stepped after, so what a test injects beforehand takes
    // effect within this same frame.
    void Frame() {
        Poll();
        world->Step(1.0f / 60.0f);
    }
};

TEST_F(GamepadDevice, ReversedSticksSwapTheFiveRolesWithoutWritingTheFile) {
    // A button press makes the gamepad the current input type, which the assertion below requires
    // before the sticks are swapped.
    backend.InjectControllerButton(0, PadControl::South, true);
    Frame();
    ASSERT_EQ(inputHandler::CurrentControllerInputType(), input_types::ControllerInputType::Gamepad);
    // The swap takes hold at once, without another frame, and switching it off restores the first
    // layout.
    inputHandler::set_AreAnalogSticksReversed(true);
    EXPECT_EQ(padBound(InputAction::Gameplay_CursorMove).p1, GI::RightStick);
    EXPECT_EQ(padBound(InputAction::Menu_Navigate).p1, GI::RightStick);
    EXPECT_EQ(padBound(InputAction::Gameplay_ScreenPanMove).p1, GI::LeftStick);
    EXPECT_EQ(padBound(InputAction::Floorplan_Up).p1, GI::LeftStickUp);
    EXPECT_EQ(padBound(InputAction::Floorplan_Down).p1, GI::LeftStickDown);
    // The table changed but nothing was saved: the swap is a setting of its own, not a rebinding
    // by the player.
    EXPECT_FALSE(fs::exists(padPath()));
    inputHandler::set_AreAnalogSticksReversed(false);
    EXPECT_EQ(padBound(InputAction::Gameplay_CursorMove).p1, GI::LeftStick);
}

TEST_F(GamepadDevice, ButtonsSticksAndAPadPulledOutMidHold) {
    Frame();
    // Slots count from 1 while the backend counts controllers from 0, so slot 0 means that no
    // controller is active yet.
    EXPECT_EQ(pad->CurrentActiveGamepadSlot(), 0);  // connected, never used
    backend.InjectControllerButton(0, PadControl::South, true);
    Frame();
    EXPECT_EQ(pad->CurrentActiveGamepadSlot(), 1);
    EXPECT_EQ(inputHandler::CurrentControllerInputType(), input_types::ControllerInputType::Gamepad);
    EXPECT_EQ(pad->m_currentDeviceProfile->m_name, "Standard Gamepad");
    EXPECT_TRUE(pad->IsInputActionPressed(InputAction::Menu_Accept));
    // A second frame with no new input: the button is still down, but the press was reported for
    // one frame.
    Frame();
    EXPECT_TRUE(pad->IsInputActionDown(InputAction::Menu_Accept));
    EXPECT_FALSE(pad->IsInputActionPressed(InputAction::Menu_Accept));

    // A stick direction is held while the processed stick leans that way; y is up.
    backend.InjectControllerAxis(0, PadControl::LeftY, 0.8f);
    backend.InjectControllerAxis(0, PadControl::RightX, -0.1f);  // within the dead zone
    Frame();
    EXPECT_TRUE(pad->IsInputActionDown(InputAction::Menu_NavigateUp));  // s1 = LeftStickUp
    // The processed value may differ a little from the 0.8 put in, so a lower bound is checked
    // instead of equality.
    EXPECT_GT(pad->GetAxis2D(InputAction::Gameplay_CursorMove).y, 0.7f);
    EXPECT_EQ(pad->GetAxis2D(InputAction::Gameplay_ScreenPanMove), engine::Vector2{});
    EXPECT_FLOAT_EQ(pad->GetAxis2DRaw(InputAction::Gameplay_ScreenPanMove).x, -0.1f);  // raw keeps it
    // The stick stands at 0.8, yet this axis gives a full 1: it reports the direction as held, not
    // how far the stick leans.
    EXPECT_FLOAT_EQ(pad->GetVerticalAxis(), 1.0f);
    // Triggers are buttons beyond half travel.
    backend.InjectControllerAxis(0, PadControl::LeftTrigger, 0.4f);
    // 0.4 is below half travel and must not count; the 0.6 that follows must.
    Frame();
    EXPECT_FALSE(pad->IsInputActionDown(InputAction::Sticker_ScaleDec));
    backend.InjectControllerAxis(0, PadControl::LeftTrigger, 0.6f);
    Frame();
    EXPECT_TRUE(pad->IsInputActionDown(InputAction::Sticker_ScaleDec));

    // Pulled out mid-hold: everything goes up once, the sticks centre, nothing stays held.
    backend.InjectController(0, "", false);
    // The button and the left stick were never let go by the test, so the release and the centring
    // seen here come from the disconnect alone.
    Frame();
    EXPECT_TRUE(pad->IsInputActionReleased(InputAction::Menu_Accept));
    EXPECT_FALSE(pad->IsInputActionDown(InputAction::Menu_Accept));
    EXPECT_FALSE(pad->AnyAxisMoved());
    // One frame later the release is over too, so it cannot be acted on twice.
    Frame();
    EXPECT_FALSE(pad->IsInputActionReleased(InputAction::Menu_Accept));
    EXPECT_FALSE(pad->AnyKeyOrButtonDown());
}

// Both controllers press a button in the same frame and slot 1 becomes active. When that one is
// pulled out, slot 2 takes over along with its name, its profile and its button still held.
TEST_F(GamepadDevice, TheMostRecentControllerLeftTakesOverAndFocusLossReleases) {
    backend.InjectController(1, "Nintendo Switch Pro Controller", true);
    backend.InjectControllerButton(1, PadControl::East, true);
    backend.InjectControllerButton(0, PadControl::South, true);
    Frame();
    EXPECT_EQ(pad->CurrentActiveGamepadSlot(), 1);
    backend.InjectController(0, "", false);
    Frame();
    EXPECT_EQ(pad->CurrentActiveGamepadSlot(), 2);
    EXPECT_EQ(pad->m_deviceName, "Nintendo Switch Pro Controller");
    EXPECT_TRUE(pad->IsInputActionDown(InputAction::Menu_Back));
    EXPECT_EQ(pad->m_currentDeviceProfile->m_name, "Alternate Layout");
    // Losing focus lets go of a button that the player still holds on the controller.
    backend.InjectFocus(false);
    Frame();
    EXPECT_FALSE(pad->IsInputActionDown(InputAction::Menu_Back));
    // AnyKeyOrButtonPressed ignores the sticks.
    backend.InjectFocus(true);
    // Neither the returning focus nor a stick at full tilt counts as a button press, though the
    // stick does count as a moved axis.
    backend.InjectControllerAxis(1, PadControl::LeftX, 1);
    Frame();
    EXPECT_FALSE(pad->AnyKeyOrButtonPressed());
    EXPECT_TRUE(pad->AnyAxisMoved());
}

}  // namespace
