// An analogue clock on an item: hands drawn with sprites chosen per hour and per five minutes of
// the level clock, one frame set per item pose.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "grid/attachmentBaseScript.h"

namespace engine {
class SpriteRenderer;
}

class clockScript : public attachmentBaseScript {
    ENGINE_COMPONENT(clockScript)
public:
    // The sprites of one pose: hour i shows i + 1 o'clock, minute i shows 5 (i + 1) minutes.
    struct handFrames {
        itemScript::itemState m_state = itemScript::itemState::normal;
        std::vector<std::shared_ptr<engine::Sprite>> m_hours;
        std::vector<std::shared_ptr<engine::Sprite>> m_minutes;
        std::vector<std::shared_ptr<engine::Sprite>> m_misc;
        bool m_flip = false;
        void fields(engine::Fields& f);
    };

    void ChangePlaced(bool _value) override;
    void ChangeState(itemScript::itemState _state) override;

    // The sprite indexes of the hands at a time, before clamping to a set's sprites (0..11).
    static int32_t HourIndex(int32_t _hour, int32_t _minute);
    static int32_t MinuteIndex(int32_t _minute);
    // Draws the hands of m_hour and m_minute with the current frame set.
    void SetTime();
    // The item's sorting order and colour on every renderer of the clock.
    void SetArt();

    void Update() override;
    void fields(engine::Fields& f) override;

    engine::Ref<engine::SpriteRenderer> m_handHours, m_handMinutes;
    std::vector<engine::Ref<engine::SpriteRenderer>> m_misc;
    std::vector<handFrames> m_frameSets;
    int32_t m_currentSet = 0;
    int32_t m_hour = -1, m_minute = -1;

private:
    // Sets the data left without hand sprites are skipped, with one warning.
    const handFrames* CurrentSet();
    bool m_warned = false;
};
