// The look of a row that waits for the apply button (the window-mode row, the resolution rows):
// four colour sets made from the row's own buttons, two of them tinted with the unapplied colours.
#pragma once

#include <array>
#include <vector>

#include "engine/core/core.h"
#include "engine/ui/selectable.h"

namespace optionRowColors {

using Sets = std::array<engine::ui::ColorBlock, 4>;

// Sets 0 and 2 copy button 1's colours, sets 1 and 3 button 0's; set 2's normal colour becomes
// unapplied[0] and set 3's unapplied[1], and with four colours their highlighted, pressed and
// selected colours become unapplied[2] and [3]. With fewer than two colours the row warns and keeps
// the buttons' own colours for the unapplied look (a row cannot show a colour it was not given).
Sets Build(const std::vector<engine::Ref<engine::ui::Button>>& buttons, const std::vector<engine::Color>& unapplied,
           const engine::Object& row);

// Buttons 0 and 2 take set 3 while unapplied, else set 1; button 1 set 2, else set 0; the row's own
// text takes the normal colour of set 2 or set 0.
void Apply(const Sets& sets, const std::vector<engine::Ref<engine::ui::Button>>& buttons, engine::Object& row,
           bool unapplied);

}  // namespace optionRowColors
