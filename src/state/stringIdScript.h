// A label's string id and font style: the label shows the current language's text for the id in
// the style's font of the current font set, and follows every language change.
#pragma once

#include <string>

#include "engine/core/core.h"
#include "state/languageData.h"

class stringIdScript : public engine::Component {
    ENGINE_COMPONENT(stringIdScript)
public:
    enum class fontStyle : int32_t { noneSet = 0, small = 1, large = 2, outline = 3, cover = 4, smallAlt = 5 };

    std::string m_stringID;
    fontStyle m_style = fontStyle::noneSet;

    // Shows the id's text followed by one space ("" for an empty id) and returns the text's
    // preferred width; 0 when the object has no text.
    float SetString();
    float SetString(const std::string& id);
    // Gives the text the style's font (a label with noneSet keeps its own).
    void SetStyle();
    void SetSpacing(float spacing);
    // Reveals the text up to round(length x value) characters, keeping the rest in place but
    // invisible, so the text does not reflow while it appears.
    void Fade(float value);

    void Start() override;
    void fields(engine::Fields& f) override;
};

ENGINE_ENUM(stringIdScript::fontStyle, noneSet, small, large, outline, cover, smallAlt)
