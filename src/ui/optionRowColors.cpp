/*
 * Makes four colour sets from an option row's first two buttons and paints the row with one pair
 * of them: 0 and 1 for the applied look, 2 and 3 for the unapplied one. Nothing is kept between
 * calls, so the caller holds the sets from Build and hands them to Apply.
 */
#include "ui/optionRowColors.h"

#include "engine/core/log.h"
#include "engine/ui/graphic.h"

namespace optionRowColors {

Sets Build(const std::vector<engine::Ref<engine::ui::Button>>& buttons, const std::vector<engine::Color>& unapplied,
           const engine::Object& row) {
    Sets sets{};
    auto colorsOf = [&buttons](size_t i) {
        // A missing or null button gives a default ColorBlock, so a short button list is never
        // read past its end.
        return i < buttons.size() && buttons[i] ? buttons[i]->colors() : engine::ui::ColorBlock{};
    };
    sets[0] = sets[2] = colorsOf(1);
    sets[1] = sets[3] = colorsOf(0);
    if (unapplied.size() < 2) {
        engine::Log::Warning("option row: " + std::to_string(unapplied.size()) +
                                 " unapplied colour(s), two are needed; the unapplied look keeps the buttons' colours",
                             &row);
        return sets;
    }
    sets[2].normalColor = unapplied[0];
    sets[3].normalColor = unapplied[1];
    // With two or three colours only the normal colour is tinted; a third without a fourth is
    // ignored.
    if (unapplied.size() >= 4) {
        sets[2].highlightedColor = sets[2].pressedColor = sets[2].selectedColor = unapplied[2];
        sets[3].highlightedColor = sets[3].pressedColor = sets[3].selectedColor = unapplied[3];
    }
    return sets;
}

void Apply(const Sets& sets, const std::vector<engine::Ref<engine::ui::Button>>& buttons, engine::Object& row,
           bool unapplied) {
    for (size_t i = 0; i < buttons.size() && i < 3; ++i) {
        if (!buttons[i]) continue;
        const bool value = i == 1;
        buttons[i]->set_colors(value ? sets[unapplied ? 2 : 0] : sets[unapplied ? 3 : 1]);
    }
    if (auto* text = row.GetComponent<engine::ui::Text>()) text->set_color(sets[unapplied ? 2 : 0].normalColor);
}

}  // namespace optionRowColors
