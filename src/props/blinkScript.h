// The four-digit display of an appliance (a microwave or a clock radio). Like a real appliance
// after a power cut it blinks 12:00 once placed; each tap shows the next step of entering the time,
// and once set it shows the live game time with a blinking colon.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "grid/attachmentBaseScript.h"

namespace engine {
class SpriteRenderer;
}

class blinkScript : public attachmentBaseScript {
    ENGINE_COMPONENT(blinkScript)
public:
    enum class blinkStyle : int32_t { microwave = 0, clockRadio = 1 };
    static constexpr size_t c_colon = 4;

    // ---- plug-in overrides ----
    int32_t attachmentValues() override { return 1; }
    bool canPlacedInteract() override { return m_display && m_mode < 2; }
    std::vector<int32_t> GetAttachmentValues() override { return {m_progress}; }
    void SetAttachmentValues(const std::vector<int32_t>& _values) override;
    void ChangeValidity(bool _valid) override;
    void ChangeState(itemScript::itemState _state) override;
    bool PlacedInteract(bool _instant) override;
    int32_t PlacedInteractFull() override;
    void StartValid() override { m_startSet = true; }

    // One tap: false once the display is set.
    bool Interact(bool _playSound);
    // Digits 0..3 show these glyphs.
    void SetNumber(const std::vector<int32_t>& _numbers);
    // The four digits of the live game time, 12-hour form.
    static std::vector<int32_t> TimeDigits(int32_t _hour, int32_t _minute);
    // The taps a display needs: five for a microwave (the fifth confirms), four for a clock radio.
    int32_t tapsToSet() const { return m_style == blinkStyle::microwave ? 5 : 4; }
    // The glyph each digit shows, -1 for none yet.
    int32_t shown(size_t _digit) const { return _digit < 4 ? m_shown[_digit] : -1; }

    void Start() override;
    void Update() override;
    void fields(engine::Fields& f) override;

    blinkStyle m_style = blinkStyle::microwave;
    std::vector<engine::Ref<engine::SpriteRenderer>> m_renderers;
    engine::Ref<engine::SpriteRenderer> m_dot;
    std::vector<std::shared_ptr<engine::Sprite>> m_numbers, m_numbersFlipped;
    std::vector<engine::Vector3> m_positions;
    bool m_invert = false;
    bool m_startFlipped = false;
    float m_time = 1;
    std::string m_audioBeep = "Play_Microwave_Beeps";
    std::string m_audioBeepComplete = "Play_Microwave_Beeps_Twice";
    bool m_startSet = false;
    int32_t m_mode = 0;
    int32_t m_progress = 0;
    bool m_display = false;
    bool m_blink = false;
    bool m_flipped = false;
    float m_timer = 0;

private:
    void ShowAll(bool _shown);
    void ShowDot(bool _shown);
    void Layout(bool _flipped);
    // Data short of renderers, glyphs or positions is warned of once; the missing parts are skipped.
    void CheckData();
    int32_t m_shown[4] = {-1, -1, -1, -1};
    bool m_checked = false;
    bool m_started = false;
};

ENGINE_ENUM(blinkScript::blinkStyle, microwave, clockRadio)
