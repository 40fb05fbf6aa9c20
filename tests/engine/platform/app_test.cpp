/*
 * Drives the engine's frame loop, screen queries and command-line parser from tests without
 * opening a window. The loop tests join a world, a backend and a config, then run the whole loop
 * or step it frame by frame, and judge it by what the backend recorded: presents, sleeps, sync
 * counts. The fake backend's clock moves only when it sleeps, so pacing can be checked as plain
 * arithmetic. Frame rate, sync count, screen backend and parsed options are shared by the whole
 * process, so a test that changes one has to put it back or clear it, or later tests inherit the
 * change.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/core/core.h"
#include "engine/io/png.h"
#include "engine/platform/app.h"
#include "engine/platform/command_line.h"
#include "engine/platform/screen.h"
#include "engine/platform/vsync.h"
#include "../../temp_path.h"

using namespace engine;

namespace {

// A scriptable stand-in for the window: counts presents, closes or presses Escape on a given frame.
class FakeBackend final : public Backend {
public:
    // The first PollEvents makes polls 1, so -1 matches no poll. closeAt and escapeAt are compared
    // for equality, so each flag is up for one poll and down again at the next.
    int polls = 0, presents = 0, closeAt = -1, escapeAt = -1;
    // Seconds, as Now() reports them. Only SleepFor moves this, so a frame's own work takes no
    // time here.
    double clock = 0;
    double slept = 0;
    std::string name() const override { return "fake"; }
    bool headless() const override { return false; }
    void PollEvents() override { ++polls; }
    bool closeRequested() const override { return polls == closeAt; }
    bool escapePressed() const override { return polls == escapeAt; }
    void Present(const PixelSource&) override { ++presents; }
    double Now() const override { return clock; }
    void SleepFor(double s) override {
        // slept keeps what was asked for, while the clock also takes the oversleep, like a timer
        // that wakes late: 0.02 asked with 0.005 over adds 0.02 to slept and 0.025 to clock.
        slept += s;
        clock += s + oversleep;
    }
    double oversleep = 0;
    int screenWidth() const override { return width; }
    int screenHeight() const override { return 360; }
    // Public and plain, so that a test can resize the window between two steps.
    int width = 640;
    float dpi() const override { return 144; }
    bool focused() const override { return false; }
    FullScreenMode fullScreenMode() const override { return mode; }
    std::vector<Resolution> resolutions() const override { return {{640, 360, 60}}; }
    Resolution currentResolution() const override { return {1920, 1080, hz}; }
    int hz = 60;
    // Vertical sync: the counts it was given, and how many blanks its Present would wait for.
    int SetVSync(int count) override {
        vsyncs.push_back(count);
        // The answer is how many of the asked blanks Present covers, never more than were asked:
        // count 2 with waits 1 gives 1, and the other blank is left for the loop to sleep out.
        return std::min(count, waits);
    }
    std::vector<int> vsyncs;
    int waits = 0;
    void SetResolution(int w, int h, FullScreenMode m) override {
        // Only records the request. screenWidth() goes on answering from width, so asking for 800
        // does not resize the fake window.
        lastW = w;
        lastH = h;
        mode = m;
    }
    FullScreenMode mode = FullScreenMode::Windowed;
    int lastW = 0, lastH = 0;
};

// Counts its updates and asks to quit on a given one. The counts are static: the world frees the
// component when it quits.
class Quitter : public Component {
    ENGINE_COMPONENT(Quitter)
public:
    static inline int updates = 0;
    static inline bool quitSeen = false;
    int quitAt = -1;
    // A new Quitter restarts the shared counts, so one table case does not leak into the next. Two
    // alive at once would count into the same number.
    Quitter() { updates = 0, quitSeen = false; }
    void Update() override {
        // Counts before comparing: quitAt 3 quits during the third update, and -1 never matches.
        if (++updates == quitAt) Application::Quit();
    }
    void OnApplicationQuit() override { quitSeen = true; }
};

// Takes the global frame rate and sync count when it is built and restores them at the end of the
// scope, also when a failed ASSERT leaves the test early. Declare it before changing either value,
// because the member initializers read them at that moment.
struct TimeGuard {
    int rate = Time::targetFrameRate;
    int vsync = VSync::count;
    ~TimeGuard() {
        Time::targetFrameRate = rate;
        VSync::count = vsync;
    }
};

// Four frames of a small picture, on the real clock (the backend's).
void RunFourFrames(World& world, FakeBackend& b) {
    RgbaImage frame(2, 2);
    AppConfig cfg;
    cfg.frames = 4;
    // The source points straight into the local image, so the image has to outlive the run. Run()
    // is over before this function returns.
    cfg.frame = [&] { return PixelSource{frame.pixels.data(), 2, 2, 0, false}; };
    App app(world, b, cfg);
    app.Run();
}

}  // namespace

ENGINE_REGISTER_COMPONENT(Quitter)

TEST(App, RunsTheFrameBudgetOnAFixedStepAndQuitsTheWorld) {
    TimeGuard tg;
    Time::targetFrameRate = -1;
    World world;
    world.CreateObject("q")->AddComponent<Quitter>();
    auto backend = CreateHeadlessBackend();
    RgbaImage frame(8, 4, {1, 2, 3, 255});
    AppConfig cfg;
    cfg.frames = 5;
    // Five steps of 0.1 bring Time::time to 0.5 however fast the machine is.
    cfg.fixedDt = 0.1f;
    cfg.frame = [&] { return PixelSource{frame.pixels.data(), 8, 4, 0, false}; };
    App app(world, *backend, cfg);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.framesRun(), 5);
    EXPECT_EQ(Quitter::updates, 5);
    EXPECT_NEAR(Time::time, 0.5f, 1e-5);
    // Running out of frames also has to tell the components: quitAt is still -1 here, so no update
    // asked to quit.
    EXPECT_TRUE(Quitter::quitSeen);
}

TEST(App, StopsOnQuitCloseOrEscapeWhenAsked) {
    TimeGuard tg;
    Time::targetFrameRate = -1;
    // -1 turns a trigger off, and frames is the count expected at the end. A quit in update 3
    // still completes that frame and gives 3. A close seen at poll 4 ends the loop before the
    // fourth frame counts, which gives 3 too, and Escape at poll 2 leaves 1.
    struct Case {
        const char* name;
        int quitAt, closeAt, escapeAt;
        bool escapeQuits;
        int frames;
    } cases[] = {
        {"game quits", 3, -1, -1, false, 3},
        {"window closed", -1, 4, -1, false, 3},
        {"escape quits the sample", -1, -1, 2, true, 1},
        {"escape ignored otherwise", -1, -1, 2, false, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        auto* q = world.CreateObject("q")->AddComponent<Quitter>();
        q->quitAt = c.quitAt;
        FakeBackend b;
        b.closeAt = c.closeAt;
        b.escapeAt = c.escapeAt;
        AppConfig cfg;
        // The budget lies above each early stop in the table, so 6 frames can only mean that
        // nothing ended the loop.
        cfg.frames = 6;
        cfg.fixedDt = 0.01f;
        cfg.escapeQuits = c.escapeQuits;
        App app(world, b, cfg);
        app.Run();
        EXPECT_EQ(app.framesRun(), c.frames);
        EXPECT_EQ(b.presents, 0);  // no frame source: nothing to present
    }
}

TEST(App, CapsTheFrameRateOnTheRealClock) {
    TimeGuard tg;
    // 50 frames a second is a period of 0.02. Four frames have three gaps, so 0.06 is slept, while
    // unscaled time reaches 0.08.
    Time::targetFrameRate = 50;
    World world;
    FakeBackend b;
    RunFourFrames(world, b);
    EXPECT_EQ(b.presents, 4);
    EXPECT_NEAR(b.slept, 3 * 0.02, 1e-9);              // the last frame does not wait
    EXPECT_NEAR(Time::unscaledTime, 0.02f * 4, 1e-5);  // the first frame takes the cap's period

    // Sleeping too long once does not push every later frame back.
    World world2;
    FakeBackend late;
    // Each sleep now ends 0.005 late, but the deadlines stay at 0.02, 0.04 and 0.06. The clock
    // reads 0.025, then 0.045, then 0.065, because the later sleeps are shortened to 0.015.
    // Counting each wait from the late wake-up would end at 0.075.
    late.oversleep = 0.005;
    RunFourFrames(world2, late);
    EXPECT_NEAR(late.clock, 3 * 0.02 + 0.005, 1e-9);
}

TEST(App, VerticalSyncPacesByTheDisplayAndSleepsOutWhatThePresenterDoesNotWait) {
    TimeGuard tg;
    Time::targetFrameRate = 150;  // not used while vertical sync is on
    // With sync on, the period is the blanks the presenter leaves over, divided by the display
    // rate: count 2 with 1 waited at 60 Hz leaves 1/60, and count 1 with 1 waited leaves nothing
    // to sleep. With count 0 the target frame rate of 150 decides.
    const struct {
        const char* name;
        int count, waits, hz;
        double period;  // what the loop sleeps between frames
    } cases[] = {
        {"a presenter that waits for nothing", 1, 0, 60, 1 / 60.0},
        {"every second blank, nothing waited", 2, 0, 60, 2 / 60.0},
        {"a faster display", 1, 0, 144, 1 / 144.0},
        {"a display that gives no rate counts as 60", 1, 0, 0, 1 / 60.0},
        {"a presenter that waits for each blank", 1, 1, 60, 0},
        {"every second blank, the presenter waits one", 2, 1, 60, 1 / 60.0},
        {"off: the target frame rate", 0, 0, 60, 1 / 150.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VSync::count = c.count;
        World world;
        FakeBackend b;
        b.hz = c.hz;
        b.waits = c.waits;
        RunFourFrames(world, b);
        // Four frames but one entry: the backend hears the count on the first frame, even when it
        // is 0, and not again while it stays the same.
        EXPECT_EQ(b.vsyncs, std::vector<int>{c.count});
        EXPECT_NEAR(b.slept, 3 * c.period, 1e-9);  // the last frame does not wait
    }
}

TEST(App, ThePresenterIsToldTheCountWhenItChangesAndABadOneIsBounded) {
    TimeGuard tg;
    World world;
    FakeBackend b;
    AppConfig cfg;
    cfg.fixedDt = 0.01f;
    App app(world, b, cfg);
    VSync::count = 1;
    app.Step();
    app.Step();
    VSync::count = 0;
    app.Step();
    LogCapture log;
    // 9 reaches the presenter as kMaxCount and -2 as 0. The second step with 9 may repeat neither
    // the call nor the warning.
    VSync::count = 9;
    app.Step();
    app.Step();
    VSync::count = -2;
    app.Step();
    EXPECT_EQ(b.vsyncs, (std::vector<int>{1, 0, VSync::kMaxCount, 0}));
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);  // once for each bad count
}

TEST(App, TellsWhenTheWindowChangesSize) {
    TimeGuard tg;
    Time::targetFrameRate = -1;
    World world;
    FakeBackend b;
    std::vector<int> widths;
    AppConfig cfg;
    cfg.frames = 4;
    cfg.fixedDt = 0.01f;
    cfg.resize = [&](int w, int h) {
        widths.push_back(w);
        EXPECT_EQ(h, 360);
    };
    App app(world, b, cfg);
    // The first step reports the starting size of 640 although nothing has changed yet, so the
    // callback learns the size without asking. The second step is silent, and so is the one after
    // the change to 800 has been told.
    app.Step();
    app.Step();
    b.width = 800;
    app.Step();
    app.Step();
    EXPECT_EQ(widths, (std::vector<int>{640, 800}));
}

TEST(App, WritesTheScreenshotOfTheLastFrame) {
    TimeGuard tg;
    Time::targetFrameRate = -1;
    const std::string path = testing_temp::UniquePath("tarrowick_app_shot", ".png");
    World world;
    auto backend = CreateHeadlessBackend();
    RgbaImage frame(3, 2, {9, 8, 7, 255});
    int calls = 0;
    AppConfig cfg;
    cfg.frames = 2;
    cfg.fixedDt = 0.02f;
    cfg.screenshot = path;
    cfg.frame = [&] {
        ++calls;
        // The call number goes into the red of one pixel, so the file shows which call its picture
        // came from. The other pixels keep their colour and show that the rest of the image
        // arrives intact.
        frame.set(0, 0, {static_cast<uint8_t>(calls), 0, 0, 255});
        return PixelSource{frame.pixels.data(), 3, 2, 0, false};
    };
    App app(world, *backend, cfg);
    EXPECT_EQ(app.Run(), 0);
    RgbaImage shot = Png::DecodeFile(path);
    EXPECT_EQ(shot.width, 3);
    EXPECT_EQ(shot.at(0, 0).r, 3);  // presented twice, then read once more for the file
    EXPECT_EQ(shot.at(2, 1), (Color32{9, 8, 7, 255}));
    std::filesystem::remove(path);

    // An unwritable target fails the run with exit code 1.
    World world2;
    LogCapture log;
    // The config is used again with the same picture source, and the run should fail because of
    // the target path.
    cfg.frames = 1;
    cfg.screenshot = "/nonexistent-folder/x.png";
    App bad(world2, *backend, cfg);
    EXPECT_EQ(bad.Run(), 1);
    EXPECT_TRUE(log.Contains("Screenshot : ", LogLevel::Error));
}

TEST(Screen, AnswersFromTheRunningBackend) {
    // This holds only while no App is alive: building one makes its backend the one Screen asks,
    // and destroying it takes that away again.
    EXPECT_EQ(Screen::width(), 1280);  // no backend: defaults
    World world;
    FakeBackend b;
    {
        App app(world, b, {});
        EXPECT_EQ(Screen::width(), 640);
        EXPECT_EQ(Screen::height(), 360);
        EXPECT_FLOAT_EQ(Screen::dpi(), 144);
        EXPECT_FALSE(Screen::focused());
        EXPECT_EQ(Screen::currentResolution().width, 1920);
        EXPECT_FALSE(Screen::fullScreen());
        Screen::SetResolution(800, 600, true);  // the flag form picks a full-screen window
        EXPECT_EQ(b.mode, FullScreenMode::FullScreenWindow);
        EXPECT_EQ(b.lastW, 800);
        // The flag form of SetResolution picks a kind only when the window is not yet full screen.
        // From Windowed, true gives FullScreenWindow; from ExclusiveFullScreen it changes nothing
        // but the size.
        Screen::set_fullScreenMode(FullScreenMode::ExclusiveFullScreen);
        Screen::SetResolution(1024, 768, true);  // keeps the exclusive kind
        EXPECT_EQ(b.mode, FullScreenMode::ExclusiveFullScreen);
        Screen::set_fullScreen(false);
        EXPECT_EQ(b.mode, FullScreenMode::Windowed);
    }
    EXPECT_EQ(Screen::backend(), nullptr);
}

TEST(CommandLine, AnAlbumIsOneDigitAndLoadingNeedsOne) {
    // An album of -1 means none. A refusal is a report and does not undo the switch: --load
    // without an album leaves load true. In "--album --load" the second word is used up as the
    // value, so load stays false and there is one refusal, not two.
    const struct {
        const char* name;
        std::vector<std::string> args;
        int album;
        bool load;
        size_t refused;
    } cases[] = {
        {"an album", {"--album", "3"}, 3, false, 0},
        {"an album and its stage loaded", {"--stage", "1_childRoom", "--load", "--album", "0"}, 0, true, 0},
        {"two digits", {"--album", "12"}, -1, false, 1},
        {"no number", {"--album"}, -1, false, 1},
        {"not a number", {"--album", "x"}, -1, false, 1},
        {"a negative number", {"--album", "-1"}, -1, false, 1},
        {"a switch taken for the number", {"--album", "--load"}, -1, false, 1},
        {"loading without an album", {"--load", "--stage", "1_childRoom"}, -1, true, 1},
        {"a bad album and loading", {"--album", "a", "--load"}, -1, true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        CommandLine::Set(c.args);
        EXPECT_EQ(CommandLine::options().album, c.album);
        EXPECT_EQ(CommandLine::options().load, c.load);
        EXPECT_EQ(CommandLine::options().refused.size(), c.refused);
        EXPECT_EQ(log.Count(LogLevel::Warning), static_cast<int>(c.refused));
    }
    // The parsed options are global, so an empty command line is set to keep this test's last case
    // from reaching others.
    CommandLine::Set(std::vector<std::string>{});
}

TEST(CommandLine, AReplayIsAModeOfAnAlbumsFinishedStage) {
    // A replay of 0 means none, and is what a bad mode leaves. The order of the switches does not
    // matter, since the album may come after --replay. Mode 2 without an album keeps its 2 but is
    // still refused once.
    const struct {
        const char* name;
        std::vector<std::string> args;
        int replay;
        size_t refused;
    } cases[] = {
        {"watched", {"--album", "1", "--stage", "2_studioApt", "--replay", "2"}, 2, 0},
        {"as GIF", {"--replay", "1", "--album", "0"}, 1, 0},
        {"no such mode", {"--album", "1", "--replay", "4"}, 0, 1},
        {"not a mode", {"--album", "1", "--replay", "x"}, 0, 1},
        {"without an album", {"--replay", "2"}, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        CommandLine::Set(c.args);
        EXPECT_EQ(CommandLine::options().replay, c.replay);
        EXPECT_EQ(CommandLine::options().refused.size(), c.refused);
    }
    CommandLine::Set(std::vector<std::string>{});
}

TEST(CommandLine, ParsesEngineOptionsAndKeepsEveryArgument) {
    // problems counts everything complained about, unknown only the words that were not
    // recognised. "--frame 10" gives 2 and 2, since the stray 10 is reported as well, while a bad
    // number after a known switch counts only as a problem.
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool headless;
        int frames;
        const char* screenshot;
        const char* scene;
        float fixedDt;
        size_t problems;
        size_t unknown;
    } cases[] = {
        {"defaults", {}, false, -1, "", "", 0, 0, 0},
        {"all flags",
         {"--headless", "--frames", "3", "--screenshot", "a.png", "--scene", "title", "--fixed-dt", "0.02"},
         true,
         3,
         "a.png",
         "title",
         0.02f,
         0,
         0},
        {"start-up words pass through", {"-safe", "uncapped", "--frames", "0", "xNoPulse"}, false, 0, "", "", 0, 0, 0},
        {"bad numbers keep defaults", {"--frames", "x3", "--fixed-dt", "-1"}, false, -1, "", "", 0, 2, 0},
        {"missing value", {"--frames"}, false, -1, "", "", 0, 1, 0},
        {"a scene is a name, not a path", {"--scene", "../../etc/passwd"}, false, -1, "", "", 0, 1, 0},
        {"a stage is left to the game to check", {"--stage", "8_house"}, false, -1, "", "", 0, 0, 0},
        {"an unknown switch is named", {"--frame", "10", "--headless"}, true, -1, "", "", 0, 2, 2},
        {"unknown words, dashed or bare", {"-frames", "safely", "--scene=x"}, false, -1, "", "", 0, 3, 3},
        {"what follows -- is the game's", {"--headless", "--", "--frames", "x", "-x"}, true, -1, "", "", 0, 0, 0},
        {"a value may look like a switch", {"--screenshot", "-x.png"}, false, -1, "-x.png", "", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        CommandLine::Set(c.args);
        const auto& o = CommandLine::options();
        EXPECT_EQ(o.headless, c.headless);
        EXPECT_EQ(o.frames, c.frames);
        EXPECT_EQ(o.screenshot, c.screenshot);
        EXPECT_EQ(o.scene, c.scene);
        EXPECT_FLOAT_EQ(o.fixedDt, c.fixedDt);
        EXPECT_EQ(CommandLine::problems().size(), c.problems);
        EXPECT_EQ(log.Count(LogLevel::Warning), static_cast<int>(c.problems));
        // The arguments are kept word for word, including refused ones, "--" and what follows it,
        // so the game can read them itself.
        EXPECT_EQ(CommandLine::args(), c.args);
        EXPECT_EQ(o.unknown.size(), c.unknown);
    }
    // stage is optional, which keeps "not given" apart from "given as empty".
    CommandLine::Set({"--stage", ""});
    EXPECT_EQ(CommandLine::options().stage, std::optional<std::string>(""));  // given, though empty
    CommandLine::Set({"--frame"});
    ASSERT_EQ(CommandLine::problems().size(), 1u);
    EXPECT_NE(CommandLine::problems()[0].find("\"--frame\""), std::string::npos);
    EXPECT_NE(CommandLine::problems()[0].find("--frames N"), std::string::npos);  // the known ones are listed
    const char* argv[] = {"/usr/bin/tarrowick", "-SAFE", "--scene", "album"};
    // This form takes argv[0] as the program's name and parses the rest.
    CommandLine::Set(4, argv);
    EXPECT_EQ(CommandLine::program(), "/usr/bin/tarrowick");
    // "-SAFE" matches "safe": the comparison looks at the end of a word and ignores case, so the
    // dash does not matter.
    EXPECT_TRUE(CommandLine::HasEnding("safe"));
    EXPECT_FALSE(CommandLine::HasEnding("exclusive"));
    EXPECT_TRUE(CommandLine::Has("--scene"));
    EXPECT_EQ(CommandLine::ValueOf("--scene"), "album");
    // --frames was not given, so the fallback comes back.
    EXPECT_EQ(CommandLine::ValueOf("--frames", "none"), "none");
    CommandLine::Set(std::vector<std::string>{});
}
