// A video on a scene object: decoded a few frames ahead on a worker, shown by the game clock and
// drawn over its target camera's image, whole-number scaled and centred, at targetCameraAlpha. A
// file that is missing or cannot be decoded warns and never plays.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/core.h"
#include "engine/media/video_decoder.h"
#include "engine/render/phases.h"

namespace engine {

class Camera;

class VideoPlayer final : public Component {
    ENGINE_COMPONENT(VideoPlayer)
public:
    // Runs without a window take every frame as it falls due, waiting for a late one, so that what
    // they show does not depend on the machine's speed. Set by the app for headless runs.
    static inline bool s_waitForLateFrames = false;

    std::string url;  // below the data folder ("video/intro.mkv"), or an absolute path
    bool playOnAwake = true;
    Ref<Camera> targetCamera;
    float targetCameraAlpha = 1;

    // Preparing or playing.
    bool isPlaying() const { return m_playing; }
    bool isPrepared() const { return m_prepared; }
    // The index of the frame shown; -1 before the first.
    int64_t frame() const { return m_frame; }
    // Frames in the clip; -1 while unknown.
    int64_t frameCount() const { return m_info.frameCount; }
    int width() const { return m_info.width; }
    int height() const { return m_info.height; }
    const Framebuffer& image() const { return m_image; }

    void Play();
    void Stop();
    // Draws the frame shown over an image of the camera's size.
    void DrawOver(Framebuffer& target) const;

    void fields(Fields& f) override;  // "url", "playOnAwake", "targetCamera", "targetCameraAlpha"
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void fail(const std::string& why);
    void advance(bool wait);
    std::unique_ptr<VideoDecoder> m_decoder;
    VideoDecoder::Info m_info;
    Framebuffer m_image;
    bool m_playing = false, m_prepared = false, m_started = false, m_failed = false;
    double m_clock = 0;
    int64_t m_frame = -1;
    uint64_t m_version = 0, m_drawnVersion = ~0ull;
    float m_drawnAlpha = -1;
    RenderPhases::Handle m_phase = 0;
    bool m_hasPhase = false;
};

}  // namespace engine
