// The video libraries are opened at their first use, not at the process's start: loading them and
// the hundred-odd libraries they bring (every codec's) took most of the time the game needed to
// start, and a game that shows no video and records none never needs them. The game calls these
// functions by their own names, and each opens its library (once, on any thread) and calls on.
// Where a library cannot be opened the calls fail as the libraries' own calls fail (null, or an
// error code), and the recorder and the video player take their failure paths.
//
// A new call into the libraries needs its line here (the link names any that is missing).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "engine/core/lazy_library.h"
#include "engine/core/log.h"

namespace {

#define TARROWICK_STR2(x) #x
#define TARROWICK_STR(x) TARROWICK_STR2(x)

enum Library { kAvUtil, kAvCodec, kAvFormat, kSwScale, kLibraries };

// The names the linker would have recorded: each library's major version is its file's.
const char* const kNames[kLibraries] = {
    "libavutil.so." TARROWICK_STR(LIBAVUTIL_VERSION_MAJOR),
    "libavcodec.so." TARROWICK_STR(LIBAVCODEC_VERSION_MAJOR),
    "libavformat.so." TARROWICK_STR(LIBAVFORMAT_VERSION_MAJOR),
    "libswscale.so." TARROWICK_STR(LIBSWSCALE_VERSION_MAJOR),
};

void LogOpenFailure(const std::string& why) { engine::Log::Error("video: " + why); }

engine::LazyLibrary& Lib(Library lib) {
    static engine::LazyLibrary libs[kLibraries] = {engine::LazyLibrary(kNames[kAvUtil], LogOpenFailure),
                                                   engine::LazyLibrary(kNames[kAvCodec], LogOpenFailure),
                                                   engine::LazyLibrary(kNames[kAvFormat], LogOpenFailure),
                                                   engine::LazyLibrary(kNames[kSwScale], LogOpenFailure)};
    return libs[lib];
}

void* Find(Library lib, const char* name) {
    void* f = Lib(lib).find(name);
    if (!f && Lib(lib).handle()) engine::Log::Error(std::string("video: ") + kNames[lib] + " has no " + name);
    return f;
}

// What a call returns when its library is missing: what the library returns when it fails.
template <class R> R Missing() {
    if constexpr (std::is_pointer_v<R>) return nullptr;
    else if constexpr (std::is_same_v<R, int>)
        return AVERROR(ENOSYS);
    else
        static_assert(std::is_void_v<R>);
}

}  // namespace

#define TARROWICK_LAZY(lib, ret, name, params, args)                \
    extern "C" ret name params {                                    \
        using Fn = ret(*) params;                                   \
        static const Fn f = reinterpret_cast<Fn>(Find(lib, #name)); \
        if (!f) return Missing<ret>();                              \
        return f args;                                              \
    }

// libavutil
TARROWICK_LAZY(kAvUtil, void, av_dict_free, (AVDictionary * *m), (m))
TARROWICK_LAZY(kAvUtil, int, av_dict_set, (AVDictionary * *pm, const char* key, const char* value, int flags),
               (pm, key, value, flags))
TARROWICK_LAZY(kAvUtil, AVFrame*, av_frame_alloc, (void), ())
TARROWICK_LAZY(kAvUtil, void, av_frame_free, (AVFrame * *frame), (frame))
TARROWICK_LAZY(kAvUtil, int, av_frame_get_buffer, (AVFrame * frame, int align), (frame, align))
TARROWICK_LAZY(kAvUtil, int, av_frame_make_writable, (AVFrame * frame), (frame))
TARROWICK_LAZY(kAvUtil, void, av_frame_unref, (AVFrame * frame), (frame))
TARROWICK_LAZY(kAvUtil, int, av_opt_set, (void* obj, const char* name, const char* val, int search_flags),
               (obj, name, val, search_flags))

// Messages are read from the buffer whatever the call returned: it always holds a text.
extern "C" int av_strerror(int errnum, char* errbuf, size_t errbuf_size) {
    using Fn = int (*)(int, char*, size_t);
    static const Fn f = reinterpret_cast<Fn>(Find(kAvUtil, "av_strerror"));
    if (f) return f(errnum, errbuf, errbuf_size);
    if (errbuf_size > 0) std::snprintf(errbuf, errbuf_size, "error %d (the video libraries are missing)", errnum);
    return AVERROR(ENOSYS);
}

// libavcodec
TARROWICK_LAZY(kAvCodec, AVPacket*, av_packet_alloc, (void), ())
TARROWICK_LAZY(kAvCodec, void, av_packet_free, (AVPacket * *pkt), (pkt))
TARROWICK_LAZY(kAvCodec, void, av_packet_rescale_ts, (AVPacket * pkt, AVRational tb_src, AVRational tb_dst),
               (pkt, tb_src, tb_dst))
TARROWICK_LAZY(kAvCodec, void, av_packet_unref, (AVPacket * pkt), (pkt))
TARROWICK_LAZY(kAvCodec, AVCodecContext*, avcodec_alloc_context3, (const AVCodec* codec), (codec))
TARROWICK_LAZY(kAvCodec, const AVCodec*, avcodec_find_encoder, (enum AVCodecID id), (id))
TARROWICK_LAZY(kAvCodec, const AVCodec*, avcodec_find_encoder_by_name, (const char* name), (name))
TARROWICK_LAZY(kAvCodec, void, avcodec_free_context, (AVCodecContext * *avctx), (avctx))
TARROWICK_LAZY(kAvCodec, int, avcodec_open2, (AVCodecContext * avctx, const AVCodec* codec, AVDictionary** options),
               (avctx, codec, options))
TARROWICK_LAZY(kAvCodec, int, avcodec_parameters_from_context, (AVCodecParameters * par, const AVCodecContext* codec),
               (par, codec))
TARROWICK_LAZY(kAvCodec, int, avcodec_parameters_to_context, (AVCodecContext * codec, const AVCodecParameters* par),
               (codec, par))
TARROWICK_LAZY(kAvCodec, int, avcodec_receive_frame, (AVCodecContext * avctx, AVFrame* frame), (avctx, frame))
TARROWICK_LAZY(kAvCodec, int, avcodec_receive_packet, (AVCodecContext * avctx, AVPacket* avpkt), (avctx, avpkt))
TARROWICK_LAZY(kAvCodec, int, avcodec_send_frame, (AVCodecContext * avctx, const AVFrame* frame), (avctx, frame))
TARROWICK_LAZY(kAvCodec, int, avcodec_send_packet, (AVCodecContext * avctx, const AVPacket* avpkt), (avctx, avpkt))

// libavformat
TARROWICK_LAZY(kAvFormat, int, av_find_best_stream,
               (AVFormatContext * ic, enum AVMediaType type, int wanted_stream_nb, int related_stream,
                const AVCodec** decoder_ret, int flags),
               (ic, type, wanted_stream_nb, related_stream, decoder_ret, flags))
TARROWICK_LAZY(kAvFormat, int, av_interleaved_write_frame, (AVFormatContext * s, AVPacket* pkt), (s, pkt))
TARROWICK_LAZY(kAvFormat, int, av_read_frame, (AVFormatContext * s, AVPacket* pkt), (s, pkt))
TARROWICK_LAZY(kAvFormat, int, av_write_trailer, (AVFormatContext * s), (s))
TARROWICK_LAZY(kAvFormat, int, avformat_alloc_output_context2,
               (AVFormatContext * *ctx, const AVOutputFormat* oformat, const char* format_name, const char* filename),
               (ctx, oformat, format_name, filename))
TARROWICK_LAZY(kAvFormat, void, avformat_close_input, (AVFormatContext * *s), (s))
TARROWICK_LAZY(kAvFormat, int, avformat_find_stream_info, (AVFormatContext * ic, AVDictionary** options), (ic, options))
TARROWICK_LAZY(kAvFormat, void, avformat_free_context, (AVFormatContext * s), (s))
TARROWICK_LAZY(kAvFormat, AVStream*, avformat_new_stream, (AVFormatContext * s, const AVCodec* c), (s, c))
TARROWICK_LAZY(kAvFormat, int, avformat_open_input,
               (AVFormatContext * *ps, const char* url, const AVInputFormat* fmt, AVDictionary** options),
               (ps, url, fmt, options))
TARROWICK_LAZY(kAvFormat, int, avformat_write_header, (AVFormatContext * s, AVDictionary** options), (s, options))
TARROWICK_LAZY(kAvFormat, int, avio_closep, (AVIOContext * *s), (s))
TARROWICK_LAZY(kAvFormat, int, avio_open, (AVIOContext * *s, const char* url, int flags), (s, url, flags))

// libswscale
TARROWICK_LAZY(kSwScale, void, sws_freeContext, (struct SwsContext * swsContext), (swsContext))
TARROWICK_LAZY(kSwScale, struct SwsContext*, sws_getCachedContext,
               (struct SwsContext * context, int srcW, int srcH, enum AVPixelFormat srcFormat, int dstW, int dstH,
                enum AVPixelFormat dstFormat, int flags, SwsFilter* srcFilter, SwsFilter* dstFilter,
                const double* param),
               (context, srcW, srcH, srcFormat, dstW, dstH, dstFormat, flags, srcFilter, dstFilter, param))
TARROWICK_LAZY(kSwScale, struct SwsContext*, sws_getContext,
               (int srcW, int srcH, enum AVPixelFormat srcFormat, int dstW, int dstH, enum AVPixelFormat dstFormat,
                int flags, SwsFilter* srcFilter, SwsFilter* dstFilter, const double* param),
               (srcW, srcH, srcFormat, dstW, dstH, dstFormat, flags, srcFilter, dstFilter, param))
TARROWICK_LAZY(kSwScale, int, sws_scale,
               (struct SwsContext * c, const uint8_t* const srcSlice[], const int srcStride[], int srcSliceY,
                int srcSliceH, uint8_t* const dst[], const int dstStride[]),
               (c, srcSlice, srcStride, srcSliceY, srcSliceH, dst, dstStride))
