/*
 * Records the main camera to an MP4 file in stages spread over frames. StartRecording swaps the
 * loop's rate, starts the recorder and adds a capture tap that hands frames to Feed; StopRecording
 * removes the tap and asks the recorder to finish; Update waits for it, restores the rate, moves
 * the file and reports through Complete. m_active marks the first stage and m_stopping the wait,
 * and a new start is refused during both. OnDestroy releases everything without reporting a path.
 */
#include "stage/videoRecordScript.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <exception>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/io/exportFile.h"
#include "engine/io/files.h"
#include "engine/platform/vsync.h"
#include "engine/render/render_world.h"
#include "engine/render/screen.h"
#include "stage/gameScript.h"
#include "state/gameStateScript.h"

ENGINE_REGISTER_COMPONENT(videoRecordScript)

namespace {
// A steady clock does not jump when the system time is set; only differences of its values are
// used.
double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }
}  // namespace

void videoRecordScript::StartRecording() {
    // A second start would save the recording's own 30 frames and disabled sync as the values to
    // restore.
    if (m_active || m_stopping) return;
    // 1.
    m_active = true;
    m_restored = false;
    m_frameRate = engine::Time::targetFrameRate;
    engine::Time::targetFrameRate = kFrameRate;
    m_vsyncCount = engine::VSync::count;
    engine::VSync::count = 0;
    // 2. The file is written as a temporary of the files layer in the data folder, locked meanwhile.
    if (!m_clock) m_clock = Now;
    m_clockStart = m_clock();
    const std::string folder = engine::files::PersistentDataPath();
    std::string temp = folder + "/.replay.mp4.tmp-XXXXXX";
    // mkstemp creates the file and writes its real name over the X characters in temp. The
    // descriptor is kept for the lock, while the recorder is given the path.
    m_tempLock = ::mkstemp(temp.data());
    engine::Mp4Settings settings;
    settings.width = m_width > 0 ? m_width : engine::Graphics::width();
    settings.height = m_height > 0 ? m_height : engine::Graphics::height();
    settings.framesPerSecond = kFrameRate;
    m_recorder = std::make_unique<engine::Mp4Recorder>();
    // A failure drops only the recorder: m_active stays set, so StopRecording and Update still run
    // their course and report an empty path.
    if (m_tempLock < 0) {
        engine::Log::Warning("video recording failed : no temporary file in " + folder, this);
        m_recorder.reset();
    } else {
        ::flock(m_tempLock, LOCK_EX | LOCK_NB);
        if (!m_recorder->Start(temp, settings)) {
            engine::Log::Warning("video recording failed : " + m_recorder->error(), this);
            m_recorder.reset();
            ::unlink(temp.c_str());
        }
    }
    // 3. The main camera's image without UI, each frame.
    if (m_recorder)
        if (engine::World* w = gameObject().world()) {
            // The tap holds a Ref and tests it for each frame, so it does not depend on this
            // component still being there.
            engine::Ref<videoRecordScript> self(this);
            m_tap = engine::RenderWorld::Of(*w).phases.AddCaptureTap(
                [self](const engine::Framebuffer& frame) {
                    if (videoRecordScript* r = self.get()) r->Feed(frame);
                },
                false);
        }
    // 4.
    engine::Log::Info("video recording", this);
}

void videoRecordScript::Feed(const engine::Framebuffer& frame) {
    // Frames carry the time since the start, so uneven frame times keep their real spacing: a
    // start at 100.0 and a frame at 102.5 give 2.5.
    if (m_active && m_recorder) m_recorder->Add(frame, m_clock() - m_clockStart);
}

void videoRecordScript::StopRecording() {
    if (!m_active) return;
    // 1.
    m_active = false;
    // The tap goes before Finish, so no frame is delivered to a recorder that is closing its file.
    if (m_tap)
        if (engine::World* w = gameObject().world()) engine::RenderWorld::Of(*w).phases.Remove(m_tap);
    m_tap = 0;
    m_stopping = true;
    if (m_recorder) m_recorder->Finish();
}

void videoRecordScript::Update() {
    // 2. Waits for the recorder without holding up the frame.
    if (!m_stopping || (m_recorder && !m_recorder->done())) return;
    m_stopping = false;
    // 3.
    Restore();
    std::string path;
    if (m_recorder) {
        const std::string failure = m_recorder->error();
        if (!failure.empty()) engine::Log::Warning("video recording failed : " + failure, this);
        else
            path = m_recorder->path();
        m_recorder.reset();
    }
    // Closing the descriptor also releases the lock; by now the recorder is done with the file.
    if (m_tempLock >= 0) ::close(m_tempLock);
    m_tempLock = -1;
    if (!path.empty()) {
        // Out of the temporary name at once, so that a video that cannot be moved is kept.
        try {
            // The path changes only when a move succeeds. If this one works and the next throws,
            // the kept name is what gets reported.
            if (auto kept = engine::exports::ExportFile(engine::files::PersistentDataPath(), ".mp4", path))
                path = *kept;
        } catch (const std::exception& e) {
            engine::Log::Warning(std::string("video move failed : ") + e.what(), this);
        }
        // 4. and 5.
        try {
            const std::string folder = m_folder.empty() ? gameStateScript::GetPathVideo() : m_folder;
            if (auto moved = engine::exports::ExportFile(folder, ".mp4", path)) path = *moved;
        } catch (const std::exception& e) {
            engine::Log::Warning(std::string("video move failed : ") + e.what(), this);
        }
        // 6.
        engine::Log::Info("video recorded to " + path, this);
    }
    // Called with an empty path as well, so the stage learns that a failed recording has ended.
    Complete(path);
}

void videoRecordScript::Restore() {
    // Both Update and OnDestroy come here. The flag lets the saved values be applied once per
    // recording, so a later change of rate is not overwritten, and a component that never recorded
    // changes nothing.
    if (m_restored) return;
    m_restored = true;
    engine::VSync::count = m_vsyncCount;
    // The rate held before (150 from the boot, or -1 uncapped), not the platform's default.
    engine::Time::targetFrameRate = m_frameRate;
}

void videoRecordScript::Complete(std::string path) {
    m_finished = true;
    m_path = path;
    // A stage controller on the same object is preferred to the one found globally.
    gameScript* game = GetComponent<gameScript>();
    if (!game) game = gameScript::Find();
    if (game) game->EncodeFinish(path);
}

void videoRecordScript::OnDestroy() {
    if (m_tap)
        if (engine::World* w = gameObject().world()) engine::RenderWorld::Of(*w).phases.Remove(m_tap);
    m_tap = 0;
    m_recorder.reset();  // stops its thread; an unfinished file is removed
    if (m_tempLock >= 0) ::close(m_tempLock);
    m_tempLock = -1;
    Restore();
}
