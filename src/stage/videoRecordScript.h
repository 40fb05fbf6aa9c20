// The video recording of a watched replay: the main camera's image without UI at the screen's size
// (rounded down to even) goes to the MP4 recorder, stamped by a real-time clock. While recording the
// loop aims at 30 frames a second without vertical sync; both are put back as they were after.
// The finished file is moved under the day's next video name; a file that cannot be moved stays under
// its kept name in the data folder, and that path is reported.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/core.h"
#include "engine/media/mp4_recorder.h"

class videoRecordScript : public engine::Component {
    ENGINE_COMPONENT(videoRecordScript)
public:
    static constexpr int kFrameRate = 30;

    void StartRecording();
    // Returns at once; the file is finished on the recorder's thread and the rest follows in Update.
    void StopRecording();
    bool isActive() const { return m_active; }
    bool isRecording() const { return m_active; }
    void Update() override;
    void OnDestroy() override;

    // For tests: the recording's clock in seconds (a real-time clock unless set), where the video goes
    // instead of the player's video folder, and the recorded size instead of the screen's.
    void set_clock(std::function<double()> clock) { m_clock = std::move(clock); }
    void set_folder(std::string folder) { m_folder = std::move(folder); }
    void set_size(int width, int height) {
        m_width = width;
        m_height = height;
    }
    // The feed: one frame of the main camera without UI.
    void Feed(const engine::Framebuffer& frame);

    bool m_active = false;
    bool m_finished = false;  // the file was reported (m_path: its path, empty when none)
    std::string m_path;
    int32_t m_vsyncCount = 0;
    int32_t m_frameRate = -1;  // the loop's target before recording

private:
    void Restore();
    void Complete(std::string path);
    std::function<double()> m_clock;
    double m_clockStart = 0;
    std::string m_folder;
    int m_width = 0, m_height = 0;
    std::unique_ptr<engine::Mp4Recorder> m_recorder;
    int m_tempLock = -1;  // keeps the start-up clean-up of another copy away from the file being written
    int m_tap = 0;
    bool m_stopping = false;
    bool m_restored = true;
};
