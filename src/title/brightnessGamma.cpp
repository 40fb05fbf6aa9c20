#include "title/brightnessGamma.h"

#include <algorithm>
#include <cmath>
#include <cstring>

std::array<uint8_t, 256> brightnessGamma::Table(float brightness, float gamma) {
    std::array<uint8_t, 256> t{};
    // A gamma of 0 or less would divide by it: such a pass leaves the colours as they are.
    const float inv = gamma > 0 ? 1.0f / gamma : 1.0f;
    for (int i = 0; i < 256; ++i) {
        const float c = std::clamp(static_cast<float>(i) / 255.0f + brightness / 100.0f, 0.0f, 1.0f);
        t[i] = static_cast<uint8_t>(std::lround(std::pow(c, inv) * 255.0f));
    }
    return t;
}

void brightnessGamma::Run(const engine::Framebuffer& src, engine::Framebuffer& dst, float brightness, float gamma) {
    const std::array<uint8_t, 256> t = Table(brightness, gamma);
    if (dst.width() != src.width() || dst.height() != src.height()) dst.Resize(src.width(), src.height());
    const size_t w = static_cast<size_t>(src.width()), h = static_cast<size_t>(src.height());
    if (w == 0 || h == 0) return;
    // Frames are pixel art or video drawn at whole scales: a row equal to the one above takes its
    // answer whole (not in place, where the row above holds answers already), and a pixel equal to the
    // one before takes its answer without the three lookups.
    const bool apart = &src != &dst;
    for (size_t y = 0; y < h; ++y) {
        const uint32_t* in = src.data() + y * w;
        uint32_t* out = dst.data() + y * w;
        if (apart && y > 0 && std::memcmp(in, in - w, w * sizeof(uint32_t)) == 0) {
            std::memcpy(out, out - w, w * sizeof(uint32_t));
            continue;
        }
        uint32_t last = ~in[0], done = 0;
        for (size_t i = 0; i < w; ++i) {
            const uint32_t p = in[i];
            if (p != last) {
                last = p;
                done = uint32_t(t[p & 0xFF]) | uint32_t(t[(p >> 8) & 0xFF]) << 8 | uint32_t(t[(p >> 16) & 0xFF]) << 16 |
                       (p & 0xFF000000u);
            }
            out[i] = done;
        }
    }
}

namespace {
struct brightnessGammaRenderer final : engine::PostProcessEffectRendererOf<brightnessGamma> {
    void Render(engine::PostProcessRenderContext& ctx, const brightnessGamma& s) override {
        brightnessGamma::Run(*ctx.source, *ctx.destination, s.brightness.value, s.gamma.value);
    }
};
const bool s_registered = [] {
    engine::PostProcessing::RegisterEffect<brightnessGamma, brightnessGammaRenderer>(
        engine::PostProcessEvent::AfterStack);
    return true;
}();
}  // namespace
