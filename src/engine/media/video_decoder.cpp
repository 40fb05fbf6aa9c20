/*
 * Opens a video file with libav and turns its pictures into RGBA framebuffers, either ahead of a
 * reader on a worker thread or all at once. Source does the libav work in both cases: Open sets it
 * up, then Next is called until it returns false. Start launches run, which fills m_queue up to
 * m_ahead frames, and Take empties it from the front. m_mutex guards state, error, info, queue and
 * stop flag, and m_cv signals changes in both directions; a Source stays on the thread that made
 * it.
 */
#include "engine/media/video_decoder.h"

#include "engine/media/av_output.h"

#include <cmath>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace engine {

namespace {

using av::Error;

// One open file: demuxer, decoder and converter to RGBA, freed together.
struct Source {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* sws = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    bool flushed = false;
    VideoDecoder::Info info;

    ~Source() {
        sws_freeContext(sws);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    bool Open(const std::string& path, std::string& error) {
        int rc = avformat_open_input(&format, path.c_str(), nullptr, nullptr);
        if (rc < 0) {
            error = path + ": " + Error(rc);
            return false;
        }
        if ((rc = avformat_find_stream_info(format, nullptr)) < 0) {
            error = path + ": " + Error(rc);
            return false;
        }
        const AVCodec* decoder = nullptr;
        stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (stream < 0 || !decoder) {
            error = path + ": no video stream that can be decoded";
            return false;
        }
        AVStream* s = format->streams[stream];
        codec = avcodec_alloc_context3(decoder);
        if (!codec || avcodec_parameters_to_context(codec, s->codecpar) < 0) {
            error = path + ": the decoder cannot be set up";
            return false;
        }
        codec->thread_count = 1;
        if ((rc = avcodec_open2(codec, decoder, nullptr)) < 0) {
            error = path + ": " + Error(rc);
            return false;
        }
        if (codec->width <= 0 || codec->height <= 0 || codec->width > 8192 || codec->height > 8192) {
            error = path + ": a frame size of " + std::to_string(codec->width) + " x " + std::to_string(codec->height);
            return false;
        }
        info.width = codec->width;
        info.height = codec->height;
        const AVRational rate = s->avg_frame_rate.num > 0 ? s->avg_frame_rate : s->r_frame_rate;
        info.frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 30.0;
        // The container's own count comes first; otherwise it is estimated from the duration in
        // microseconds: 2,500,000 at 30 frames a second gives 75. With neither it stays -1 until
        // run reaches the end.
        if (s->nb_frames > 0) {
            info.frameCount = s->nb_frames;
        } else if (format->duration > 0) {
            info.frameCount = std::llround(static_cast<double>(format->duration) / AV_TIME_BASE * info.frameRate);
        }
        packet = av_packet_alloc();
        frame = av_frame_alloc();
        return packet && frame;
    }

    // The next picture, converted; false at the end. A decoding error ends it with the reason.
    bool Next(Framebuffer& out, std::string& error) {
        for (;;) {
            int rc = avcodec_receive_frame(codec, frame);
            if (rc == 0) return Convert(out, error);
            if (rc == AVERROR_EOF) return false;
            if (rc != AVERROR(EAGAIN)) {
                error = "decoding: " + Error(rc);
                return false;
            }
            if (flushed) return false;
            rc = av_read_frame(format, packet);
            if (rc < 0) {
                // The null packet starts the drain: pictures the decoder held back for reordering
                // come out in the next rounds, until AVERROR_EOF. Without it the last ones of the
                // clip would be lost.
                flushed = true;
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (packet->stream_index == stream) {
                rc = avcodec_send_packet(codec, packet);
                av_packet_unref(packet);
                if (rc < 0 && rc != AVERROR(EAGAIN)) {
                    error = "decoding: " + Error(rc);
                    return false;
                }
            } else {
                av_packet_unref(packet);
            }
        }
    }

    bool Convert(Framebuffer& out, std::string& error) {
        // The size announced in info holds for the whole clip, so a picture of another size is an
        // error and is not scaled.
        if (frame->width != info.width || frame->height != info.height) {
            error = "the frame size changed in the stream";
            av_frame_unref(frame);
            return false;
        }
        sws = sws_getCachedContext(sws, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                   info.width, info.height, AV_PIX_FMT_RGBA, SWS_POINT, nullptr, nullptr, nullptr);
        if (!sws) {
            error = "no conversion to RGBA";
            av_frame_unref(frame);
            return false;
        }
        out.Resize(info.width, info.height);
        uint8_t* dst[4] = {reinterpret_cast<uint8_t*>(out.data()), nullptr, nullptr, nullptr};
        // Rows are written width * 4 bytes apart, which relies on the framebuffer's rows lying
        // without gaps.
        int stride[4] = {info.width * 4, 0, 0, 0};
        sws_scale(sws, frame->data, frame->linesize, 0, info.height, dst, stride);
        av_frame_unref(frame);
        return true;
    }
};

}  // namespace

// At least 1: with 0 the queue would never count as having room and run would wait until stopped.
VideoDecoder::VideoDecoder(int framesAhead) : m_ahead(framesAhead < 1 ? 1 : framesAhead) {}

VideoDecoder::~VideoDecoder() { Stop(); }

void VideoDecoder::Start(const std::string& path) {
    // Ends the former worker first: assigning to a thread that is still joinable terminates the
    // program. The state is Preparing before the new thread exists, so a WaitPrepared right after
    // Start really waits for the file.
    Stop();
    {
        std::lock_guard lock(m_mutex);
        m_state = State::Preparing;
        m_error.clear();
        m_info = {};
        m_queue.clear();
        m_stop = false;
    }
    m_thread = std::thread([this, path] { run(path); });
}

// Waits for the worker, which looks at m_stop only between frames, so an opening or a decode under
// way is completed first. The lock is let go before the join because the worker needs it to get
// out. Ended and Failed survive a Stop, so the outcome can still be read.
void VideoDecoder::Stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_cv.notify_all();
    if (m_thread.joinable()) m_thread.join();
    std::lock_guard lock(m_mutex);
    m_queue.clear();
    if (m_state == State::Preparing || m_state == State::Ready) m_state = State::Idle;
}

void VideoDecoder::run(std::string path) {
    Source src;
    std::string error;
    if (!src.Open(path, error)) {
        std::lock_guard lock(m_mutex);
        m_state = State::Failed;
        m_error = error;
        m_cv.notify_all();
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        // Info and Ready change under one lock, so whoever sees Ready also sees the size and rate.
        m_info = src.info;
        m_state = State::Ready;
    }
    m_cv.notify_all();
    for (int64_t index = 0;; ++index) {
        {
            std::unique_lock lock(m_mutex);
            m_cv.wait(lock, [this] { return m_stop || static_cast<int>(m_queue.size()) < m_ahead; });
            if (m_stop) return;
        }
        // Decoded without the lock, so the reader can take frames meanwhile. The room found above
        // is still there afterwards, as this thread alone adds to the queue.
        Frame f{index, {}};
        if (!src.Next(f.image, error)) {
            std::lock_guard lock(m_mutex);
            if (!error.empty()) {
                m_state = State::Failed;
                m_error = error;
            } else {
                m_state = State::Ended;
                // index now equals the number of frames delivered: after 0 to 89 it is 90. This
                // replaces a count that was missing or only estimated.
                if (m_info.frameCount < 0 || m_info.frameCount != index) m_info.frameCount = index;
            }
            m_cv.notify_all();
            return;
        }
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(f));
        m_cv.notify_all();
    }
}

VideoDecoder::State VideoDecoder::state() const {
    std::lock_guard lock(m_mutex);
    return m_state;
}

std::string VideoDecoder::error() const {
    std::lock_guard lock(m_mutex);
    return m_error;
}

VideoDecoder::Info VideoDecoder::info() const {
    std::lock_guard lock(m_mutex);
    return m_info;
}

// Frames queued before the end of the stream are still handed out after it; nullopt comes once the
// queue is empty. The notify tells the worker there is room again.
std::optional<VideoDecoder::Frame> VideoDecoder::Take(bool wait) {
    std::unique_lock lock(m_mutex);
    if (wait)
        m_cv.wait(lock, [this] {
            return !m_queue.empty() || m_state == State::Ended || m_state == State::Failed || m_state == State::Idle;
        });
    if (m_queue.empty()) return std::nullopt;
    Frame f = std::move(m_queue.front());
    m_queue.pop_front();
    m_cv.notify_all();
    return f;
}

void VideoDecoder::WaitPrepared() {
    std::unique_lock lock(m_mutex);
    m_cv.wait(lock, [this] { return m_state != State::Preparing; });
}

// Runs Source on the calling thread, without queue or worker. Next reuses f, so each picture is
// copied into the list. The result is judged by error, which the caller has to pass in empty.
bool VideoDecoder::DecodeAll(const std::string& path, std::vector<Framebuffer>& frames, Info& info,
                             std::string& error) {
    Source src;
    frames.clear();
    if (!src.Open(path, error)) return false;
    Framebuffer f;
    while (src.Next(f, error)) frames.push_back(f);
    info = src.info;
    info.frameCount = static_cast<int64_t>(frames.size());
    return error.empty();
}

}  // namespace engine
