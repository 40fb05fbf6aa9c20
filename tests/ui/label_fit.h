// Whether the labels under a screen fit their boxes in every language: no line wider than the box, no
// more lines than its height holds, no id left without a text. Shared by the screens' layout tests.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "state/gameStateScript.h"
#include "state/languageData.h"
#include "state/stringIdScript.h"

struct LabelFit {
    // A single line taller than its box overhangs it evenly and is read as laid out (the title's big
    // lettering on its rows); wrapping beyond the box is still a misfit.
    bool lineMayOverhang = false;
    int checked = 0;
    std::vector<std::string> misfits;

    void Check(const std::string& language, const std::string& what, const engine::ui::Text& text) {
        const engine::ui::Rect r = text.GetComponent<engine::ui::RectTransform>()->rect();
        const auto lines = text.Layout(r.width);
        int widest = 0;
        for (const auto& l : lines) widest = std::max(widest, l.width);
        const float height = static_cast<float>(lines.size() * text.lineHeight());
        const bool tooTall = height > r.height && !(lineMayOverhang && lines.size() <= 1);
        if (widest > r.width || tooTall || text.text().find('[') == 0)
            misfits.push_back(language + " " + what + " \"" + text.text() + "\": " + std::to_string(widest) + " x " +
                              std::to_string(int(height)) + " in " + std::to_string(int(r.width)) + " x " +
                              std::to_string(int(r.height)));
        ++checked;
    }
    // Every label with a string id under root, in each of the 16 languages; `more` checks labels of
    // its own after each language change. English is the language afterwards.
    void EveryLanguage(engine::Object& root, const std::function<void(const std::string&)>& more = {}) {
        for (int l = 0; l < 16; ++l) {
            const auto language = static_cast<languageData::languageId>(l);
            gameStateScript::ChangeLanguage(language, false);
            const std::string name = languageData::MemberName(language);
            for (stringIdScript* s : root.GetComponentsInChildren<stringIdScript>(true)) {
                if (s->m_stringID.empty()) continue;  // a template's label, given its id when copied
                if (auto* text = s->GetComponent<engine::ui::Text>()) Check(name, s->m_stringID, *text);
            }
            if (more) more(name);
        }
        gameStateScript::ChangeLanguage(languageData::languageId::en_US, false);
    }
    std::string First() const { return misfits.empty() ? "" : misfits.front(); }
};
