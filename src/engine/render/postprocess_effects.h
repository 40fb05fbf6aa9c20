// The settings classes of the shipped effects (postprocess.h describes what each does) and the
// colour-adjust pass they share with the benchmark.
#pragma once

#include <array>
#include <cstdint>

#include "engine/render/postprocess.h"

namespace engine {

class ColorGrading final : public PostProcessEffectSettings {
    ENGINE_POST_SETTINGS(ColorGrading, "ColorGrading")
public:
    FloatParameter postExposure{0};
    FloatParameter contrast{0};
    ColorParameter colorFilter{Color::white()};
    FloatParameter hueShift{0};
    FloatParameter saturation{0};
    void parameters(PostParameterList& p) override {
        p("postExposure", postExposure), p("contrast", contrast), p("colorFilter", colorFilter);
        p("hueShift", hueShift), p("saturation", saturation);
    }
};

class Vignette final : public PostProcessEffectSettings {
    ENGINE_POST_SETTINGS(Vignette, "Vignette")
public:
    FloatParameter intensity{0};
    FloatParameter smoothness{0.2f};
    ColorParameter color{Color::black()};
    void parameters(PostParameterList& p) override {
        p("intensity", intensity), p("smoothness", smoothness), p("color", color);
    }
};

class Bloom final : public PostProcessEffectSettings {
    ENGINE_POST_SETTINGS(Bloom, "Bloom")
public:
    FloatParameter intensity{0};
    FloatParameter threshold{0.8f};
    ColorParameter color{Color::white()};
    void parameters(PostParameterList& p) override {
        p("intensity", intensity), p("threshold", threshold), p("color", color);
    }
};

class GradRamp final : public PostProcessEffectSettings {
    ENGINE_POST_SETTINGS(GradRamp, "Custom/GradRamp")
public:
    FloatParameter blend{0};
    TextureParameter rampTex;
    void parameters(PostParameterList& p) override { p("blend", blend), p("rampTex", rampTex); }
};

class PaletteMatch final : public PostProcessEffectSettings {
    ENGINE_POST_SETTINGS(PaletteMatch, "Custom/PaletteMatch")
public:
    FloatParameter blend{0};
    TextureParameter rampTex;
    void parameters(PostParameterList& p) override { p("blend", blend), p("rampTex", rampTex); }
};

class SimpleLUT final : public PostProcessEffectSettings {
    ENGINE_POST_SETTINGS(SimpleLUT, "Custom/SimpleLUT")
public:
    FloatParameter blend{0};
    TextureParameter lutTex;
    void parameters(PostParameterList& p) override { p("blend", blend), p("lutTex", lutTex); }
};

// The colour-grading map baked when the blend changes: out = clamp(round(m * in + offset)) per
// channel, values in 0..255 (m row-major, rows are output channels).
struct ColorAdjustTable {
    std::array<float, 9> m{1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::array<float, 3> offset{0, 0, 0};
    bool identity() const;
    static ColorAdjustTable Bake(const ColorGrading& settings);
};
// Applies the table to every pixel in place (or those of rect); alpha is kept.
void ApplyColorAdjust(const ColorAdjustTable& table, Framebuffer& image, const RectInt* rect = nullptr);

}  // namespace engine
