// Marks its item as a proximity item (plush toys): the zone awards a sticker when two of them touch.
// With a variant name only the item in that variant counts; the answer is taken once, at the first
// question, and kept even when the variant changes later.
#pragma once

#include <string>

#include "grid/attachmentBaseScript.h"

class proximityScript : public attachmentBaseScript {
    ENGINE_COMPONENT(proximityScript)
public:
    bool proximity() override;
    void fields(engine::Fields& f) override;

    std::string m_variantName;  // empty: any variant
    bool m_init = false;
    bool m_proximity = false;
};
