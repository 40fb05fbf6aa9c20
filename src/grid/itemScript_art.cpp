// Art variants and the art renderers of an item.
#include "grid/itemScript.h"

void itemScript::artVariant::fields(engine::Fields& f) {
    f("name", name);
    f("oldNames", oldNames);
    f("combineMaskOffsets", combineMaskOffsets);
    f("combineDepth", combineDepth);
    f("m_stackPixelSize", m_stackPixelSize);
    f("m_standPixelSize", m_standPixelSize);
    f("m_sweetener", m_sweetener);
}

