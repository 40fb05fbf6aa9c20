/*
 * Plays a clip by the game clock and blends its current picture over one camera's image. Play
 * creates a VideoDecoder, Update moves m_clock on and has advance take the frames that have fallen
 * due into m_image, and the phase registered in OnEnable calls DrawOver for the target camera.
 * m_version rises with each change of picture, which lets the phase tell whether there is anything
 * new to draw. After Stop, a failure or the clip's end the last picture stays in m_image until the
 * next Play.
 */
#include "engine/media/video_player.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>

#include "engine/core/assets.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "engine/render/render_world.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(VideoPlayer)

void VideoPlayer::fields(Fields& f) {
    f("url", url);
    f("playOnAwake", playOnAwake);
    f("targetCamera", targetCamera);
    f("targetCameraAlpha", targetCameraAlpha);
}

void VideoPlayer::OnEnable() {
    if (m_hasPhase) return;
    World* w = gameObject().world();
    if (!w) return;
    Ref<VideoPlayer> self(this);
    m_phase = RenderWorld::Of(*w).phases.AddAfterCamera(
        [self](Camera& camera, Framebuffer& target) {
            const VideoPlayer* p = self.get();
            if (p && p->isActiveAndEnabled() && p->targetCamera.get() == &camera) p->DrawOver(target);
        },
        100,
        [self] {
            // Asking also records the answer: version and alpha are stored as drawn, so a second
            // call without a change returns false. The first call returns true, as m_drawnVersion
            // starts at a value m_version does not have.
            VideoPlayer* p = self.get();
            if (!p) return false;
            const bool changed = p->m_version != p->m_drawnVersion || p->targetCameraAlpha != p->m_drawnAlpha;
            p->m_drawnVersion = p->m_version;
            p->m_drawnAlpha = p->targetCameraAlpha;
            return changed;
        });
    m_hasPhase = true;
}

void VideoPlayer::OnDisable() {
    if (m_hasPhase)
        if (World* w = gameObject().world()) RenderWorld::Of(*w).phases.Remove(m_phase);
    m_hasPhase = false;
    Stop();
}

void VideoPlayer::OnDestroy() { Stop(); }

void VideoPlayer::Start() {
    // A Play called before Start has already set m_started, and the clip is not begun again.
    if (playOnAwake && !m_started) Play();
}

void VideoPlayer::fail(const std::string& why) {
    Log::Warning("VideoPlayer: " + why + "; the video does not play", this);
    m_failed = true;
    m_playing = false;
    m_prepared = false;
    if (m_decoder) m_decoder->Stop();
}

void VideoPlayer::Play() {
    m_started = true;
    m_failed = false;
    m_clock = 0;
    m_frame = -1;
    m_image = Framebuffer();
    // The picture is gone, which the phase has to notice as a change too.
    ++m_version;
    if (url.empty()) {
        fail("no file named");
        return;
    }
    // Below the data folder; an absolute path (a tool's or a test's own clip) as it stands.
    const std::string path = url[0] == '/' ? url : Assets::DataRoot() + "/" + url;
    m_decoder = std::make_unique<VideoDecoder>(4);
    m_decoder->Start(path);
    m_playing = true;
    m_prepared = false;
}

void VideoPlayer::Stop() {
    if (m_decoder) m_decoder->Stop();
    m_playing = false;
    m_prepared = false;
}

void VideoPlayer::advance(bool wait) {
    // The frame due at this point of the clip's own clock.
    const int64_t due = static_cast<int64_t>(std::floor(m_clock * m_info.frameRate));
    // At 30 frames a second a clock of 0.11 s makes frame 3 due; from frame 0 this takes 1, 2 and
    // 3 and leaves 3 in m_image. Without wait a frame not yet decoded ends the loop, the older
    // picture stays and a later Update catches up.
    while (m_frame < due) {
        std::optional<VideoDecoder::Frame> f = m_decoder->Take(wait);
        if (!f) break;
        m_frame = f->index;
        m_image = std::move(f->image);
        ++m_version;
    }
}

void VideoPlayer::Update() {
    if (!m_playing || !m_decoder) return;
    const VideoDecoder::State state = m_decoder->state();
    if (state == VideoDecoder::State::Failed) {
        fail(m_decoder->error());
        return;
    }
    if (!m_prepared) {
        if (state == VideoDecoder::State::Preparing) {
            if (!s_waitForLateFrames) return;
            // Headless: the first frame is due now; wait for the file like for any late frame.
            m_decoder->WaitPrepared();
            if (m_decoder->state() == VideoDecoder::State::Failed) {
                fail(m_decoder->error());
                return;
            }
        }
        m_info = m_decoder->info();
        m_prepared = true;
        // The clock starts with the first Update after opening, so the time spent opening skips no
        // frames.
        m_clock = 0;
    } else {
        m_clock += Time::deltaTime;
    }
    advance(s_waitForLateFrames);
    // Decoding may have failed since the check at the top, for instance while advance waited.
    if (m_decoder->state() == VideoDecoder::State::Failed) {
        fail(m_decoder->error());
        return;
    }
    // Read anew each time, as the worker corrects the count at the end of the stream.
    m_info.frameCount = m_decoder->info().frameCount;
    const bool ended = m_decoder->state() == VideoDecoder::State::Ended;
    // The last frame gets its full time: with 90 frames at 30 a second, frame 89 is due at about
    // 2.97 s, but playing ends at 3 s.
    if (ended && m_info.frameCount >= 0 && m_frame >= m_info.frameCount - 1 &&
        m_clock * m_info.frameRate >= static_cast<double>(m_info.frameCount)) {
        m_playing = false;
        m_decoder->Stop();
    }
}

namespace {

// dst over src at a / 256 per colour channel, alpha opaque: red and blue share one product (each
// channel's sum stays below 2^16, so neither carries into the other).
inline uint32_t fadeOver(uint32_t s, uint32_t d, uint32_t a) {
    const uint32_t na = 256 - a;
    // The weights add up to 256: a channel of 200 over 100 at a = 128 gives 38400 >> 8 = 150. The
    // mask after the shift removes the fraction of blue that lands above red.
    const uint32_t rb = (((d & 0x00FF00FFu) * na + (s & 0x00FF00FFu) * a) >> 8) & 0x00FF00FFu;
    const uint32_t g = (((d >> 8) & 0xFFu) * na + ((s >> 8) & 0xFFu) * a) >> 8;
    return 0xFF000000u | rb | g << 8;
}

}  // namespace

void VideoPlayer::DrawOver(Framebuffer& target) const {
    if (m_image.empty() || targetCameraAlpha <= 0) return;
    // Largest whole factor that fits: 640 x 360 on 1920 x 1080 gives 3. A picture larger than the
    // target gives 0, raised to 1; x0 or y0 is then negative and the edges are cut.
    const int scale = std::max(1, std::min(target.width() / m_image.width(), target.height() / m_image.height()));
    const int w = m_image.width() * scale, h = m_image.height() * scale;
    const int x0 = (target.width() - w) / 2, y0 = (target.height() - h) / 2;
    // 256 and not 255 stands for opaque, so the shift by 8 is exact and full alpha takes the
    // copying path.
    const uint32_t a = static_cast<uint32_t>(std::lround(Clamp01(targetCameraAlpha) * 256.0f));
    const int xs = std::max(0, x0), xe = std::min(target.width(), x0 + w);
    if (xe <= xs) return;
    // Texels are walked with a counter of the columns left in the current one: no division a pixel.
    const int firstTexel = (xs - x0) / scale, firstLeft = scale - (xs - x0) % scale;
    // -1 matches no texel row, so the first row drawn is never copied from the one above. Blended
    // rows are not copied at all, as each depends on what the target held.
    int lastSource = -1;
    for (int y = std::max(0, y0); y < std::min(target.height(), y0 + h); ++y) {
        const int sy = (y - y0) / scale;
        uint32_t* dst = target.row(y);
        if (a >= 256 && sy == lastSource) {
            // The same texel row as the row above, drawn opaque: the same pixels.
            std::copy(target.row(y - 1) + xs, target.row(y - 1) + xe, dst + xs);
            continue;
        }
        lastSource = sy;
        const uint32_t* src = m_image.row(sy) + firstTexel;
        int left = firstLeft;
        uint32_t s = *src | 0xFF000000u;
        if (a >= 256) {
            int x = xs;
            for (; left > 0 && x < xe; --left) dst[x++] = s;  // the first texel, perhaps cut by the edge
            ++src;                                            // the texel of column x
            if (scale == 2) {
                // The boot's case: four texels make eight pixels.
                const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
                for (; x + 8 <= xe; x += 8, src += 4) {
                    const __m128i t = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src)), opaque);
                    // Texels A B C D become A A B B here and C C D D in the next store.
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_unpacklo_epi32(t, t));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x + 4), _mm_unpackhi_epi32(t, t));
                }
            }
            while (x < xe) {
                s = *src++ | 0xFF000000u;
                const int n = std::min(scale, xe - x);
                for (int k = 0; k < n; ++k) dst[x + k] = s;
                x += n;
            }
            continue;
        }
        int x = xs;
        if (scale == 2 && left == 2) {
            const __m128i zero = _mm_setzero_si128(), opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
            const __m128i na = _mm_set1_epi16(static_cast<short>(256 - a)), sa = _mm_set1_epi16(static_cast<short>(a));
            // Each channel's sum stays below 2^16, so 16-bit lanes give fadeOver's answer exactly.
            auto fade4 = [&](__m128i sv, uint32_t* d) {
                const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
                // The shift must be logical: a sum may reach 255 * 256 = 65280, which a signed
                // lane would take as negative.
                const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(dv, zero), na),
                                                                _mm_mullo_epi16(_mm_unpacklo_epi8(sv, zero), sa)),
                                                  8);
                const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(dv, zero), na),
                                                                _mm_mullo_epi16(_mm_unpackhi_epi8(sv, zero), sa)),
                                                  8);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
            };
            for (; x + 8 <= xe; x += 8, src += 4) {
                const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
                fade4(_mm_unpacklo_epi32(t, t), dst + x);
                fade4(_mm_unpackhi_epi32(t, t), dst + x + 4);
            }
        }
        // left still belongs to the texel at src here, because the vector loop takes whole texels
        // only.
        for (; x < xe; ++x) {
            dst[x] = fadeOver(*src, dst[x], a);
            if (--left == 0) ++src, left = scale;
        }
    }
}

}  // namespace engine
