/*
 * Encodes RGBA frames to FFV1 in a Matroska file, one pts step per frame. Open builds the muxer,
 * the encoder and a reusable frame in m, Write packs each image into that frame and drains it, and
 * Close flushes and writes the trailer. m exists only between a successful Open and Close; without
 * it Write and Close return false, while m_error stays readable.
 */
#include "engine/media/video_encoder.h"

#include "engine/media/av_output.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace engine {

using av::Error;

struct VideoEncoder::Impl : av::Output {
    int64_t next = 0;
    bool headerWritten = false;
};

// Both are defined here because unique_ptr can only delete Impl where its type is complete.
VideoEncoder::VideoEncoder() = default;
VideoEncoder::~VideoEncoder() = default;

bool VideoEncoder::Open(const std::string& path, int width, int height, int fps) {
    m = std::make_unique<Impl>();
    auto fail = [this](const std::string& why) {
        m_error = why;
        m.reset();
        return false;
    };
    if (width <= 0 || height <= 0 || fps <= 0) return fail("a size or frame rate of 0");
    int rc = avformat_alloc_output_context2(&m->format, nullptr, "matroska", path.c_str());
    if (rc < 0 || !m->format) return fail(path + ": " + Error(rc));
    // Leaves out data that varies with the time or the library build, which keeps the output for
    // equal frames equal byte for byte.
    m->format->flags |= AVFMT_FLAG_BITEXACT;
    const AVCodec* ffv1 = avcodec_find_encoder(AV_CODEC_ID_FFV1);
    if (!ffv1) return fail("no FFV1 encoder in this libavcodec");
    m->stream = avformat_new_stream(m->format, nullptr);
    m->codec = avcodec_alloc_context3(ffv1);
    if (!m->stream || !m->codec) return fail("out of memory");
    m->codec->width = width;
    m->codec->height = height;
    m->codec->time_base = AVRational{1, fps};
    m->codec->framerate = AVRational{fps, 1};
    // Packed 8-bit RGB with alpha, native order: a pure reshuffle of our RGBA bytes, so lossless.
    m->codec->pix_fmt = AV_PIX_FMT_RGB32;
    m->codec->flags |= AV_CODEC_FLAG_BITEXACT;
    m->codec->thread_count = 1;
    // Matroska keeps the codec's setup data in its header, so the encoder must produce it in
    // avcodec_open2, before the parameters are copied to the stream.
    if (m->format->oformat->flags & AVFMT_GLOBALHEADER) m->codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if ((rc = avcodec_open2(m->codec, ffv1, nullptr)) < 0) return fail("FFV1: " + Error(rc));
    if ((rc = avcodec_parameters_from_context(m->stream->codecpar, m->codec)) < 0) return fail(Error(rc));
    m->stream->time_base = m->codec->time_base;
    m->stream->avg_frame_rate = AVRational{fps, 1};
    // Comes after the encoder's setup, so a failure there creates no file.
    if ((rc = avio_open(&m->format->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0) return fail(path + ": " + Error(rc));
    if ((rc = avformat_write_header(m->format, nullptr)) < 0) return fail(path + ": " + Error(rc));
    m->headerWritten = true;
    m->frame = av_frame_alloc();
    m->packet = av_packet_alloc();
    if (!m->frame || !m->packet) return fail("out of memory");
    m->frame->format = m->codec->pix_fmt;
    m->frame->width = width;
    m->frame->height = height;
    if ((rc = av_frame_get_buffer(m->frame, 0)) < 0) return fail(Error(rc));
    m_error.clear();
    return true;
}

bool VideoEncoder::Write(const Framebuffer& image) {
    if (!m) return false;
    if (image.width() != m->codec->width || image.height() != m->codec->height) {
        m_error = "a frame of another size";
        return false;
    }
    // The encoder may still refer to the buffer of the last frame; writing into it would change
    // that picture.
    if (av_frame_make_writable(m->frame) < 0) {
        m_error = "out of memory";
        return false;
    }
    for (int y = 0; y < image.height(); ++y) {
        const uint32_t* src = image.row(y);
        auto* dst = reinterpret_cast<uint32_t*>(m->frame->data[0] + static_cast<ptrdiff_t>(y) * m->frame->linesize[0]);
        for (int x = 0; x < image.width(); ++x) {
            const Color32 c = UnpackColor(src[x]);
            // RGB32 is 0xAARRGGBB as a number, whatever the byte order: opaque red becomes
            // 0xFFFF0000.
            dst[x] = uint32_t(c.a) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b);
        }
    }
    m->frame->pts = m->next++;
    if (const int rc = m->Drain(m->frame); rc < 0) {
        m_error = Error(rc);
        return false;
    }
    return true;
}

bool VideoEncoder::Close() {
    if (!m) return false;
    // What the encoder still holds must be in the file before the trailer, and a trailer may only
    // follow a written header.
    int rc = m->Drain(nullptr);
    if (rc >= 0 && m->headerWritten) rc = av_write_trailer(m->format);
    const bool ok = rc >= 0;
    if (!ok) m_error = Error(rc);
    m.reset();
    return ok;
}

}  // namespace engine
