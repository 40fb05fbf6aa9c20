// Decodes a video file to RGBA frames on a worker thread, a few frames ahead of the reader.
// The only engine code besides engine/platform that sees libav*.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/framebuffer.h"

namespace engine {

class VideoDecoder {
public:
    enum class State { Idle, Preparing, Ready, Ended, Failed };
    struct Info {
        int width = 0, height = 0;
        double frameRate = 0;
        // -1 while unknown (until the end when the file does not say).
        int64_t frameCount = -1;
    };
    struct Frame {
        int64_t index = 0;
        Framebuffer image;
    };

    explicit VideoDecoder(int framesAhead = 4);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Opens the file and decodes on a worker; what happened is read through state() and error().
    void Start(const std::string& path);
    void Stop();
    State state() const;
    std::string error() const;
    Info info() const;
    // The next frame in order; with wait, blocks until it is decoded or the stream ends or fails.
    std::optional<Frame> Take(bool wait);
    // Blocks while the file is being opened.
    void WaitPrepared();

    // Every frame of a file at once (tools, tests); false with the reason in error.
    static bool DecodeAll(const std::string& path, std::vector<Framebuffer>& frames, Info& info, std::string& error);

private:
    struct Impl;
    void run(std::string path);
    const int m_ahead;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    State m_state = State::Idle;
    std::string m_error;
    Info m_info;
    std::deque<Frame> m_queue;
    bool m_stop = false;
    std::thread m_thread;
};

}  // namespace engine
