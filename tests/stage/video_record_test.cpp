// The replay recorder in a small world: the loop's rate and vertical sync while recording and after,
// the video read back (size rounded down to even, length by the clock), a move that fails, and a
// recorder that cannot start.
#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "../ui/ui_fixture.h"
#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/platform/app.h"
#include "engine/platform/vsync.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "stage/videoRecordScript.h"

namespace {

// An unreadable file leaves every field at zero, so streams == 0 doubles as the sign that the file
// could not be opened. Size and length come from the first stream only.
struct Probe {
    int streams = 0, width = 0, height = 0;
    double seconds = 0;
};

Probe Read(const std::string& path) {
    Probe p;
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) != 0) return p;
    avformat_find_stream_info(fmt, nullptr);
    p.streams = static_cast<int>(fmt->nb_streams);
    if (p.streams > 0) {
        p.width = fmt->streams[0]->codecpar->width;
        p.height = fmt->streams[0]->codecpar->height;
        // The stream's duration counts ticks of its time base, so the product is in seconds: 23040
        // ticks of 1/15360 give 1.5.
        p.seconds = fmt->streams[0]->duration * av_q2d(fmt->streams[0]->time_base);
    }
    avformat_close_input(&fmt);
    return p;
}

class VideoRecord : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Both sides are odd on purpose: only then can the 1280 by 720 read back show the rounding
        // down to even.
        engine::Graphics::SetSize(1281, 721);
        Load(R"({"objects": [{"name": "Game", "components": [{"type": "Camera", "orthographicSize": 3.6}]}]})");
        rec = Find("Game")->AddComponent<videoRecordScript>();
        // The recorder reads the fixture's own clock through the captured pointer, so the length
        // of a video follows the steps of Record and not how fast the test runs.
        rec->set_clock([this] { return clock; });
        // Neither value is the one used while recording (30 and 0), so both the change at the
        // start and the return at the end can be seen.
        engine::Time::targetFrameRate = 150;
        engine::VSync::count = 1;
    }
    void TearDown() override {
        // Screen size, frame rate and vertical sync are static state that outlives the fixture, so
        // they are put back here for the tests that follow.
        engine::Graphics::SetSize(engine::Graphics::kDefaultWidth, engine::Graphics::kDefaultHeight);
        engine::Time::targetFrameRate = -1;
        engine::VSync::count = 0;
        UiTest::TearDown();
    }
    // Records `frames` frames a 30th of a second apart on the clock, then waits for the file. The
    // frames run through the frame loop, so the headless presenter is handed the vertical sync count.
    void Record(int frames, int rateBefore = 150) {
        engine::Time::targetFrameRate = rateBefore;
        engine::AppConfig config;
        config.fixedDt = 1 / 30.0f;
        engine::App app(*world, *backend, config);
        // One step before the start hands the presenter the count of 1; without it the later zero
        // would not prove a change.
        app.Step();
        EXPECT_EQ(backend->vsyncCount(), 1);
        rec->StartRecording();
        EXPECT_EQ(engine::Time::targetFrameRate, 30);
        EXPECT_EQ(engine::VSync::count, 0);
        for (int i = 0; i < frames; ++i) {
            app.Step();
            EXPECT_EQ(backend->vsyncCount(), 0) << "presenting at once while recording";
            // The clock moves after each step, so the first frame falls at 100 and 45 frames move
            // it on by 1.5 seconds.
            clock += 1 / 30.0;
        }
        rec->StopRecording();
        EXPECT_FALSE(rec->isActive());
        // Stopping clears isActive at once, but the file is finished during later steps. The wait
        // sleeps at least 10 seconds in all (5000 times 2 ms) before it gives up, and ends as soon
        // as m_finished is set.
        for (int i = 0; i < 5000 && !rec->m_finished; ++i) {
            app.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(rec->m_finished);
        EXPECT_EQ(engine::Time::targetFrameRate, rateBefore) << "the rate held before";
        EXPECT_EQ(engine::VSync::count, 1);
        // The count is already back in VSync, but the presenter receives it only with the next
        // step.
        app.Step();
        EXPECT_EQ(backend->vsyncCount(), 1) << "the presenter follows the count put back";
    }
    videoRecordScript* rec = nullptr;
    double clock = 100;
};

TEST_F(VideoRecord, TheVideoIsTheScreenRoundedToEvenTimedByTheClockAndMovedToTheFolder) {
    rec->set_folder(dir + "/Videos/Tarrowick/");
    Record(45);
    const std::string name = std::filesystem::path(rec->m_path).filename().string();
    EXPECT_EQ(std::filesystem::path(rec->m_path).parent_path(), std::filesystem::path(dir + "/Videos/Tarrowick"));
    // The date depends on the day of the run, so only the length of the name is compared; the part
    // from index 9, after eight characters and the underscore, must match exactly.
    EXPECT_EQ(name.size(), std::string("20260703_0001.mp4").size());
    EXPECT_EQ(name.substr(9), "0001.mp4");
    const Probe p = Read(rec->m_path);
    EXPECT_EQ(p.streams, 1);
    EXPECT_EQ(p.width, 1280);
    EXPECT_EQ(p.height, 720);
    // 45 frames at 1/30 second make 1.5; the tolerance is about two frames.
    EXPECT_NEAR(p.seconds, 1.5, 0.07);
    // Nothing is left in the data folder.
    for (const auto& e : std::filesystem::directory_iterator(engine::files::PersistentDataPath()))
        EXPECT_NE(e.path().extension(), ".mp4") << e.path();
}

TEST_F(VideoRecord, AVideoThatCannotBeMovedStaysUnderAKeptNameInTheDataFolder) {
    // A plain file stands where the folder should be, so no video can be moved into it.
    std::ofstream(dir + "/not-a-folder") << "x";
    rec->set_folder(dir + "/not-a-folder/");
    engine::LogCapture log;
    Record(10);
    ASSERT_FALSE(rec->m_path.empty());
    EXPECT_EQ(std::filesystem::path(rec->m_path).parent_path(),
              std::filesystem::path(engine::files::PersistentDataPath()));
    EXPECT_FALSE(engine::files::IsTemporaryName(std::filesystem::path(rec->m_path).filename().string()));
    EXPECT_EQ(Read(rec->m_path).streams, 1);
    bool warned = false;
    // rfind with position 0 matches only at the start of the message, so this is a prefix test.
    for (const auto& l : log.lines()) warned |= l.message.rfind("video move failed : ", 0) == 0;
    EXPECT_TRUE(warned);
    // This video stays in the data folder by design, and the test above expects to find no .mp4
    // there.
    std::filesystem::remove(rec->m_path);
}

TEST_F(VideoRecord, AnUncappedLoopStaysUncappedAfterTheRecording) {
    rec->set_folder(dir + "/Videos/Tarrowick/");
    // Here -1 has to come back as it was, not as the fixture's 150; Record checks that itself.
    Record(3, -1);
    EXPECT_FALSE(rec->m_path.empty());
}

TEST_F(VideoRecord, ARecorderThatCannotStartWarnsAndReportsNoFile) {
    rec->set_size(1, 1);
    engine::LogCapture log;
    // Record's checks hold for a failed start too: the rate and count still change and return, and
    // m_finished is still set. The failure shows only in the empty path and the warning.
    Record(3);
    EXPECT_EQ(rec->m_path, "");
    bool warned = false;
    for (const auto& l : log.lines()) warned |= l.message.rfind("video recording failed : ", 0) == 0;
    EXPECT_TRUE(warned);
}

}  // namespace
