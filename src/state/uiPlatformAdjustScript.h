// Adjusts an interface element per platform: moves it up, or hides it and takes its controls out
// of navigation. This game is the platform pc.
#pragma once

#include <cstdint>

#include "engine/core/core.h"

class uiPlatformAdjustScript : public engine::Component {
    ENGINE_COMPONENT(uiPlatformAdjustScript)
public:
    enum class platform : int32_t { none = 0, pc = 2, nx = 4, xb = 8, ps4 = 16, ps5 = 32 };
    enum class adjust : int32_t { hide = 0, shift = 1 };
    static constexpr platform c_thisPlatform = platform::pc;

    platform m_platform = platform::none;
    bool m_inverse = false;
    adjust m_action = adjust::hide;
    float m_shift = 0.0f;

    // True when an element with these settings acts on this platform: its flag set and not
    // inverse, or its flag clear and inverse.
    static bool Acts(platform flags, bool inverse);

    void Start() override;
    void fields(engine::Fields& f) override;
};

ENGINE_ENUM(uiPlatformAdjustScript::platform, none, pc, nx, xb, ps4, ps5)
ENGINE_ENUM(uiPlatformAdjustScript::adjust, hide, shift)
