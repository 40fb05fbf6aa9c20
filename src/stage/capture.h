// The GIF capture of a replay. The stage controller asks for a frame after each replayed step in the
// photo's room and, after the last, for the file. Frames go to the GIF writer's worker as they are
// captured; the finished file is written under the day's next GIF name and reported to the stage
// controller on the same object (no path when nothing was captured or the file could not be written).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/core.h"
#include "engine/media/gif_writer.h"
#include "engine/render/framebuffer.h"

class capture : public engine::Component {
    ENGINE_COMPONENT(capture)
public:
    static constexpr int kFrameSize = 800;
    static constexpr float kCaptureSize = 5.12f;  // world units of half a 1024-pixel shot's height

    void CaptureNext() {
        m_captureNextFrame = true;
        ++m_framesRequested;
    }
    void Encode(float _framerate);
    void Update() override;
    void OnRenderObject() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

    // The 800 x 800 block in the middle of a 1024 x 1024 shot of the stage camera at size 5.12,
    // without UI; empty without a camera on this object.
    engine::Framebuffer CaptureFrame() const;
    // For tests: the writer's settings (the frame cap and the memory budget), before the first frame.
    void set_settings(const engine::GifSettings& s) { m_settings = s; }
    // For tests: where the file goes, instead of the player's GIF folder.
    void set_folder(std::string folder) { m_folder = std::move(folder); }

    bool m_captureNextFrame = false;
    float m_framerate = 15;
    int32_t m_framesRequested = 0;  // CaptureNext calls
    int32_t m_framesCaptured = 0;   // frames handed to the writer
    bool m_encoding = false;
    bool m_finished = false;  // the file was reported (m_path: its path, empty when none)
    std::string m_path;

private:
    void Complete(const std::string& path);
    engine::GifSettings m_settings;
    std::string m_folder;
    std::unique_ptr<engine::GifWriter> m_writer;
};
