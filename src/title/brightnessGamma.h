// A full-screen brightness and gamma pass (profile type "Custom/BrightnessGamma"): each colour
// channel becomes clamp(c + brightness / 100) ^ (1 / gamma). The title's intro fades through it.
#pragma once

#include <array>
#include <cstdint>

#include "engine/render/framebuffer.h"
#include "engine/render/postprocess.h"

class brightnessGamma final : public engine::PostProcessEffectSettings {
    ENGINE_POST_SETTINGS(brightnessGamma, "Custom/BrightnessGamma")
public:
    engine::FloatParameter brightness{0};
    engine::FloatParameter gamma{1};
    void parameters(engine::PostParameterList& p) override { p("brightness", brightness), p("gamma", gamma); }

    // The channel table of the settings, and the pass itself (alpha is kept).
    static std::array<uint8_t, 256> Table(float brightness, float gamma);
    static void Run(const engine::Framebuffer& src, engine::Framebuffer& dst, float brightness, float gamma);
};
