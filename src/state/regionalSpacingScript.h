// Character spacing for one language: when the label is created in that language, its text gets
// the spacing (scripts whose glyphs need more or less room than the label was laid out for).
#pragma once

#include "engine/core/core.h"
#include "state/languageData.h"

class regionalSpacingScript : public engine::Component {
    ENGINE_COMPONENT(regionalSpacingScript)
public:
    languageData::languageId m_language = languageData::languageId::en_US;
    float m_spacing = 0.0f;

    // Applied once; a later language change does not undo or redo it.
    void Awake() override;
    void fields(engine::Fields& f) override;
};
