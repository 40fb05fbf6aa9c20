// Replay videos: H.264 (libx264, high profile, yuv420p, preset veryfast) in MP4 with its index first,
// no audio. Frames are stamped by the caller's clock to the nearest frame of the rate; a stamp not
// above the last one is dropped. The hand-off converts the frame to yuv420p straight into one of the
// recorder's own pictures (no copy of the frame waits); encoding runs on the recorder's own thread behind
// that bounded queue (a hand-off waits while every picture is taken), and so does the finish.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/framebuffer.h"

namespace engine {

struct Mp4Settings {
    int width = 0;  // made even (rounded down)
    int height = 0;
    int framesPerSecond = 30;
    int64_t bitRate = 10'000'000;
    int keyFrameInterval = 60;  // frames
    int queueFrames = 6;        // pictures in flight: converted and waiting, or being encoded
    int threads = 0;            // the encoder's own threads; 0 lets it choose
};

namespace mp4 {
// Even-sized RGBA (rows top first, packed R | G << 8 | B << 16, `rgbaStride` pixels apart, 0 for the
// width) to the three planes of yuv420p.
void RgbaToYuv420(const uint32_t* rgba, int width, int height, uint8_t* const planes[3], const int strides[3],
                  int rgbaStride = 0);
// The same one pixel pair at a time, with no vector path: what the fast path must equal.
void RgbaToYuv420Reference(const uint32_t* rgba, int width, int height, uint8_t* const planes[3], const int strides[3]);
}  // namespace mp4

class Mp4Recorder {
public:
    Mp4Recorder();
    // Stops the thread, waiting for it; an unfinished file is removed.
    ~Mp4Recorder();
    Mp4Recorder(const Mp4Recorder&) = delete;
    Mp4Recorder& operator=(const Mp4Recorder&) = delete;

    // Opens the file and the encoder. False with the reason in error().
    bool Start(const std::string& path, const Mp4Settings& settings);
    // A frame (rows top first) shown at `seconds` on the recording's clock. Larger frames give their
    // top-left block of the recording's size. False when dropped (stamp not new, not started, finished).
    bool Add(const Framebuffer& frame, double seconds);
    // No more frames: the thread finishes the file. done() says when.
    void Finish();
    bool done() const;
    // Once done: empty when the file is whole, else why it is not (the file is then removed).
    std::string error() const;
    const std::string& path() const;
    int width() const;
    int height() const;
    // Frames encoded so far (after done: all of them).
    int64_t framesWritten() const;

    struct State;

private:
    std::unique_ptr<State> m;
};

}  // namespace engine
