// What a PostProcessLayer keeps between frames; shared by the post-processing sources only.
#pragma once

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/postprocess.h"
#include "engine/render/postprocess_effects.h"

namespace engine {

struct PostProcessLayer::State {
    // Per registered effect (by type): the blended settings of the last frame, and the renderer.
    struct Slot {
        std::string type;
        std::unique_ptr<PostProcessEffectSettings> blended, defaults;
        std::unique_ptr<PostProcessEffectRenderer> renderer;
        bool active = false;
    };
    std::vector<Slot> slots;
    std::vector<PostProcessVolume*> volumes;  // this frame's live ones, kept so the blend allocates nothing
    // The frame whose signature blended the volumes already (with whether any effect is on), else -1.
    int64_t blendFrame = -1;
    bool blendAny = false;
    PropertySheetFactory sheets;
    Framebuffer scratch;
    // Built-in state baked when the blend changes.
    ColorAdjustTable grading;
    std::array<float, 7> gradingKey{};
    bool gradingBaked = false;
    // Per pixel, 0..256, rows of the top half only: the picture is mirrored about its middle row.
    std::vector<uint16_t> vignette;
    std::vector<int> vignetteRing;        // per row of the quarter: how many pixels from the edge are weighted
    std::vector<float> vignetteDistance;  // one quarter of the frame: distance from the centre over the corner's
    std::array<float, 2> vignetteKey{};
    std::vector<uint32_t> gradedRow;    // the fused pass's graded pixels of the row before
    std::vector<uint32_t> finishedRow;  // and its finished pixels
    // Per row of the source last finished whole (sameRowsOf, null when unknown), whether it repeats
    // the row above; kept while callers say the source holds.
    std::vector<uint8_t> sameRows;
    const uint32_t* sameRowsOf = nullptr;
    int sameRowsWidth = 0;
    int vignetteW = 0, vignetteH = 0;

    // Row y's weights (0 <= y < vignetteH).
    const uint16_t* vignetteRow(int y) const {
        return vignette.data() + size_t(std::min(y, vignetteH - 1 - y)) * size_t(vignetteW);
    }

    Slot& slot(const PostProcessing::Effect& e) {
        for (auto& s : slots)
            if (s.type == e.type) return s;
        slots.push_back({e.type, nullptr, nullptr, e.makeRenderer ? e.makeRenderer() : nullptr, false});
        return slots.back();
    }
};

// Bloom, colour grading and vignette in that order; null settings are skipped. With a rect only its
// pixels are worked, and bloom (which spreads light) must be off. With a source (the image's size)
// the effects read it and write the image, which needs no copy of it first; grading and vignette
// run as one pass over each pixel. Held says the source is the one of the last call and unchanged
// since (what was learnt of its rows then still holds). With a wash (one colour a row, straight alpha), each finished
// pixel gets its row's colour blended "over" it as it is written. With also (the image's size), the
// finished pixels are copied there too, each row while it is still in the cache.
void ApplyBuiltIns(PostProcessLayer::State& state, const PostProcessEffectSettings* bloom,
                   const PostProcessEffectSettings* grading, const PostProcessEffectSettings* vignette,
                   Framebuffer& image, const RectInt* rect = nullptr, const Framebuffer* source = nullptr,
                   Framebuffer* also = nullptr, const uint32_t* wash = nullptr, bool held = false);
// The source's pixels of rect copied into the image (none without a source, or when it is the image),
// and each row's wash blended over them (none without one).
void CopyWashed(Framebuffer& image, const Framebuffer* source, RectInt rect, const uint32_t* wash);
// Whether the fused grading and vignette run eight pixels a step (AVX2, chosen at start when the
// CPU has it) or four (SSE2); the pixels are the same. False, and nothing changed, when the CPU
// lacks AVX2.
bool SetPostProcessWide(bool wide);

}  // namespace engine
