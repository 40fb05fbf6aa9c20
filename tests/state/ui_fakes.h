// A stand-in label that records what it is given and measures eight units a byte, so tests can
// tell what the localisation asked of a label without laying text out.
#pragma once

#include <memory>
#include <string>

#include "engine/core/core.h"
#include "state/fontAsset.h"
#include "state/uiTargets.h"

class fakeLabel : public engine::Component, public uiTextTarget {
    ENGINE_COMPONENT(fakeLabel)
public:
    void SetText(const std::string& t) override { text = t; }
    const std::string& GetText() const override { return text; }
    // Eight units a byte is enough to tell widths apart.
    float PreferredWidth() const override { return 8.0f * static_cast<float>(text.size()); }
    void SetFont(std::shared_ptr<fontAsset> f) override { font = std::move(f); }
    void SetCharacterSpacing(float s) override { spacing = s; }
    void SetPointFiltering() override { pointFiltered = true; }

    std::string text = "untouched";
    std::shared_ptr<fontAsset> font;
    float spacing = 0.0f;
    bool pointFiltered = false;
};
