// Animated GIFs of replays: frames stream to a worker thread as they are captured and are kept there as
// compressed changed rectangles over one full base frame; at the end the worker writes the file.
//
// The file: one global colour table from the last frame (its colours exactly when it has at most 255,
// else 255 chosen by the quantiser at its finest, no dithering); entry 255 is transparent and used by
// exact pure green (0, 255, 0) alone; every other colour takes its nearest entry (squared RGB
// distance, the lower index on ties). Endless loop, disposal "leave in place", each frame the
// rectangle that changed, delays as rounded cumulative centiseconds, and the last frame held 133 cs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/framebuffer.h"

namespace engine {

struct GifSettings {
    int width = 800;
    int height = 800;
    // The oldest frames are folded into the base beyond either bound.
    int maxFrames = 900;
    size_t byteBudget = size_t{512} << 20;
    // Frames handed over and not yet taken by the worker; a hand-off waits while it is full.
    int queueFrames = 4;
};

namespace gif {
constexpr uint32_t kTransparentKey = 0x00FF00;  // pure green as R | G << 8 | B << 16
constexpr int kTransparentIndex = 255;
constexpr int kClosingDelay = 133;  // centiseconds: the last frame again, about 1.33 s
// The display time of frame `index` at a rate: the rounded start of the next minus that of this one,
// so 15 fps gives 7, 6, 7, ...
int DelayCentiseconds(int index, float framesPerSecond);
// The colour table for a frame (packed R | G << 8 | B << 16 | A << 24, alpha ignored): its own colours
// when it has at most 255 besides pure green, else the quantiser's 255. Up to 255 entries; pure green
// never among them.
std::vector<uint32_t> Palette(const uint32_t* pixels, size_t count);
}  // namespace gif

class GifWriter {
public:
    explicit GifWriter(const GifSettings& settings = {});
    // Stops the worker between two frames and waits for it.
    ~GifWriter();
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    // Hands over a frame of the settings' size (rows top first, alpha ignored); waits while the queue is
    // full. False (the frame dropped) for another size, or once finished or stopped.
    bool Add(const Framebuffer& frame);
    // No more frames: the worker writes the file at this rate.
    void Finish(float framesPerSecond);
    // The worker is done: the file is ready, or failed.
    bool done() const;
    // Once done: the file's bytes, empty when no frame was given or the writing failed (see error()).
    std::vector<uint8_t> TakeBytes();
    std::string error() const;
    // Ends the work early: the worker stops before its next frame.
    void Stop();

    // What the worker holds now (for the memory budget's tests and benchmarks).
    int framesKept() const;
    size_t bytesHeld() const;
    bool budgetReached() const;

    struct State;

private:
    std::unique_ptr<State> m;
};

}  // namespace engine
