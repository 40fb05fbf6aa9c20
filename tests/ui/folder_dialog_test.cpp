// Capture-folder rows through the real GIO code against a test portal on a private bus: a folder,
// a cancel, an error, an old portal, a row destroyed before the answer; with no bus at all the
// row warns and nothing changes.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/platform/folder_dialog.h"
#include "state/gameStateScript.h"
#include "ui/uiSavePathScript.h"
#include "test_portal.h"
#include "ui_fixture.h"

namespace {

// Each test puts one folder row in a small world, presses it through ChangePath and checks the
// stored path after a test portal has answered. The portal lives on its own bus, which SetUp
// starts and TearDown stops, and a test sets the portal's answer and version before the press.
// Answers arrive outside the frame loop, so Answer keeps stepping the world until the row's
// request is done, then runs one more frame in which the row takes the result. The bus owns the
// portal; the plain pointer is good only while the bus lives.
class FolderRows : public UiTest {
protected:
    std::unique_ptr<test_portal::PortalBus> bus;
    test_portal::TestPortal* portal = nullptr;
    void SetUp() override {
        UiTest::SetUp();
        bus = std::make_unique<test_portal::PortalBus>();
        portal = bus->portal.get();
    }
    void TearDown() override {
        world.reset();  // rows still waiting give up
        bus.reset();
        UiTest::TearDown();
    }
    // The kind goes into m_type and decides which stored path the row changes: video, image or
    // gif. The text is the same for every kind, and the portal receives it as the dialog's title.
    uiSavePathScript* Row(const char* kind = "video") {
        Load(
            std::string(
                R"({"objects": [{"name": "Row", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "Videos folder"},
          {"type": "uiSavePathScript", "m_type": ")") +
            kind + R"("}]}]})");
        Step();
        return Get<uiSavePathScript>("Row");
    }
    // A null warning means that no warning at all may be logged.
    void Refused(test_portal::TestPortal::Answer answer, unsigned version, const char* warning);
    // Runs frames until the row's answer came and was taken.
    void Answer(uiSavePathScript* row) {
        // Up to 5000 rounds with a 2 ms sleep give the portal at least ten seconds before the test
        // fails. Without the sleep the rounds could run out before an answer had time to arrive.
        for (int i = 0; i < 5000; ++i) {
            Step();
            if (row->pending() && row->pending()->done) {
                Step();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        FAIL() << "no answer";
    }
};

TEST_F(FolderRows, AChosenFolderBecomesTheRowsFolder) {
    const std::string before = gameStateScript::GetPathVideo();
    auto* row = Row();
    row->ChangePath();
    Answer(row);
    // The portal's folder has no slash at its end; the stored path gains one.
    EXPECT_EQ(gameStateScript::GetPathVideo(), portal->folder + "/");
    EXPECT_EQ(portal->lastTitle, "Videos folder");
    EXPECT_EQ(portal->lastStart, before);
    EXPECT_EQ(portal->lastParent, "");  // no window to name
    // Back to the default path, so the second request starts from the same state as the first.
    row->Reset();
    // With a window the dialog is its child.
    backend->InjectWindowHandle("x11:4a00007");
    row->ChangePath();
    Answer(row);
    EXPECT_EQ(portal->lastParent, "x11:4a00007");
    row->Reset();
    EXPECT_EQ(gameStateScript::GetPathVideo(), before);
}

// Nothing changes; the warning says why (none for a cancel).
void FolderRows::Refused(test_portal::TestPortal::Answer answer, unsigned version, const char* warning) {
    // Set before the press, because the portal answers from these values.
    portal->answer = answer;
    portal->version = version;
    const std::string before = gameStateScript::GetPathScreenshot();
    auto* row = Row("image");
    // The capture starts once the row is loaded, so only messages from the request itself are
    // counted.
    engine::LogCapture log;
    row->ChangePath();
    Answer(row);
    EXPECT_EQ(gameStateScript::GetPathScreenshot(), before);
    if (warning) {
        EXPECT_TRUE(log.Contains("path set failed : ", engine::LogLevel::Warning));
        EXPECT_TRUE(log.Contains(warning, engine::LogLevel::Warning));
    } else {
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    }
}

TEST_F(FolderRows, ACancelChangesNothing) { Refused(test_portal::TestPortal::Answer::cancel, 4, nullptr); }
TEST_F(FolderRows, AnErrorIsWarned) { Refused(test_portal::TestPortal::Answer::error, 4, "the test said no"); }
TEST_F(FolderRows, AnswersOtherThanLocalFoldersAreRefused) {
    Refused(test_portal::TestPortal::Answer::notLocal, 4, "not a local folder");
}
TEST_F(FolderRows, APortalOlderThanVersionThreeIsRefused) {
    // The portal would answer with a good folder, so its version alone is the reason for the
    // refusal.
    Refused(test_portal::TestPortal::Answer::folder, 2, "version 2");
}

TEST_F(FolderRows, ARowDestroyedBeforeTheAnswerNeverTakesIt) {
    portal->answer = test_portal::TestPortal::Answer::late;
    const std::string before = gameStateScript::GetPathGif();
    auto* row = Row("gif");
    row->ChangePath();
    Step();
    Step();
    // The test keeps its own copy of the request, so that done can still be read after the row is
    // gone.
    const auto pending = row->pending();
    ASSERT_TRUE(pending);
    engine::Destroy(&row->gameObject());
    Step();
    // Only time has to pass here, so the world isn't stepped until the late answer has arrived.
    // The three frames after it give the answer every chance to be taken by mistake.
    for (int i = 0; i < 5000 && !pending->done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    Step(3);
    EXPECT_EQ(gameStateScript::GetPathGif(), before);
}

// Built on UiTest directly, so no private bus is started for it.
class NoBus : public UiTest {};

TEST_F(NoBus, TheRowWarnsAndNothingChanges) {
    const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Copied into a string at once, since the pointer from getenv may not survive the setenv that
    // follows.
    const std::string saved = old ? old : "";
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + dir + "/no-bus").c_str(), 1);
    const std::string before = gameStateScript::GetPathScreenshot();
    Load(R"({"objects": [{"name": "Row", "components": [{"type": "uiSavePathScript"}]}]})");
    Step();
    auto* row = Get<uiSavePathScript>("Row");
    engine::LogCapture log;
    row->ChangePath();
    // The failure also comes back as a finished request, so the wait is the same as for a real
    // answer.
    for (int i = 0; i < 5000 && !(row->pending() && row->pending()->done); ++i) {
        Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Step();
    EXPECT_TRUE(log.Contains("path set failed : no session bus", engine::LogLevel::Warning));
    EXPECT_EQ(gameStateScript::GetPathScreenshot(), before);
    // The environment belongs to the whole process, so the old address is put back for the tests
    // that run later, or removed if there was none.
    saved.empty() ? (void)::unsetenv("DBUS_SESSION_BUS_ADDRESS")
                  : (void)::setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
}

}  // namespace
