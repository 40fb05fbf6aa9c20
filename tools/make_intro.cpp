// Draws the intro clip (800 x 400, 4 s at 30 frames a second: a box on a floor that opens, and
// things that rise out of it) and writes it losslessly with the engine's video encoder.
//   make_intro OUT.mkv
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/media/video_encoder.h"
#include "engine/render/framebuffer.h"

namespace {

constexpr int kWidth = 800, kHeight = 400, kFps = 30, kFrames = 4 * kFps;

using engine::Color32;
using engine::Framebuffer;

void Rect(Framebuffer& f, int x, int y, int w, int h, Color32 c) {
    for (int j = std::max(0, y); j < std::min(f.height(), y + h); ++j)
        for (int i = std::max(0, x); i < std::min(f.width(), x + w); ++i) f.SetPixel(i, j, c);
}

Color32 Mix(Color32 a, Color32 b, float t) {
    auto m = [t](uint8_t p, uint8_t q) { return static_cast<uint8_t>(std::lround(p + (q - p) * t)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), 255};
}

float Ease(float t) {
    t = std::fmin(1.0f, std::fmax(0.0f, t));
    return t * t * (3 - 2 * t);
}

Framebuffer Draw(int n) {
    const float t = static_cast<float>(n) / kFps;
    Framebuffer f(kWidth, kHeight, {0, 0, 0, 255});
    // A wall going from night blue to morning, in bands of whole pixels.
    const float dawn = Ease(t / 3.0f);
    for (int y = 0; y < 300; y += 4) {
        const Color32 top = Mix({28, 30, 58, 255}, {236, 196, 150, 255}, dawn);
        const Color32 low = Mix({48, 40, 70, 255}, {250, 226, 184, 255}, dawn);
        Rect(f, 0, y, kWidth, 4, Mix(top, low, y / 300.0f));
    }
    // The floor and its boards.
    Rect(f, 0, 300, kWidth, 100, Mix({60, 44, 40, 255}, {170, 120, 82, 255}, dawn));
    for (int x = (n * 2) % 80 - 80; x < kWidth; x += 80)
        Rect(f, x, 300, 2, 100, Mix({50, 36, 32, 255}, {150, 104, 70, 255}, dawn));
    // A window whose light grows.
    Rect(f, 560, 70, 150, 120, {40, 34, 44, 255});
    Rect(f, 566, 76, 138, 108, Mix({70, 90, 140, 255}, {255, 244, 214, 255}, dawn));
    Rect(f, 633, 76, 4, 108, {40, 34, 44, 255});
    // The box: a body, then its two flaps opening after a second.
    const Color32 card{196, 146, 92, 255}, dark{150, 104, 60, 255}, tape{232, 214, 170, 255};
    Rect(f, 320, 220, 160, 90, card);
    Rect(f, 320, 300, 160, 10, dark);
    Rect(f, 392, 220, 16, 90, tape);
    const float open = Ease((t - 1.0f) / 1.2f);
    const int lift = static_cast<int>(std::lround(open * 46));
    Rect(f, 320 - lift, 212 - lift / 2, 80, 10, dark);
    Rect(f, 400 + lift, 212 - lift / 2, 80, 10, dark);
    // Things rising out of the open box, one after another.
    const Color32 things[] = {{220, 80, 90, 255}, {90, 170, 120, 255}, {90, 130, 220, 255}};
    for (int i = 0; i < 3; ++i) {
        const float rise = Ease((t - 1.8f - 0.35f * i) / 0.8f);
        if (rise <= 0) continue;
        const int h = static_cast<int>(std::lround(rise * (60 + 20 * i)));
        Rect(f, 340 + 44 * i, 220 - h, 32, h, things[i]);
    }
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]) == "--help") {
        std::fputs("usage: make_intro OUT.mkv\n", argc == 2 ? stdout : stderr);
        return argc == 2 ? 0 : 2;
    }
    engine::VideoEncoder enc;
    if (!enc.Open(argv[1], kWidth, kHeight, kFps)) {
        std::fprintf(stderr, "make_intro: %s\n", enc.error().c_str());
        return 1;
    }
    for (int n = 0; n < kFrames; ++n)
        if (!enc.Write(Draw(n))) {
            std::fprintf(stderr, "make_intro: %s\n", enc.error().c_str());
            return 1;
        }
    if (!enc.Close()) {
        std::fprintf(stderr, "make_intro: %s\n", enc.error().c_str());
        return 1;
    }
    std::printf("make_intro: wrote %d frames of %d x %d to %s\n", kFrames, kWidth, kHeight, argv[1]);
    return 0;
}
