// Writes RGBA frames as a lossless video (FFV1 in Matroska), byte for byte the same for the same
// frames: the intro tool and the decoder's tests use it.
#pragma once

#include <memory>
#include <string>

#include "engine/render/framebuffer.h"

namespace engine {

class VideoEncoder {
public:
    VideoEncoder();
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // False with the reason in error().
    bool Open(const std::string& path, int width, int height, int framesPerSecond);
    bool Write(const Framebuffer& frame);
    // Flushes and closes the file; false when it could not be finished.
    bool Close();
    const std::string& error() const { return m_error; }

private:
    struct Impl;
    std::unique_ptr<Impl> m;
    std::string m_error;
};

}  // namespace engine
