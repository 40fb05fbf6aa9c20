/*
 * Answers from a cached flag that the first call fills, either with true for an empty
 * m_variantName or by comparing it with the name of the item's current variant.
 */
#include "props/proximityScript.h"

ENGINE_REGISTER_COMPONENT(proximityScript)

bool proximityScript::proximity() {
    if (!m_init) {
        m_init = true;
        if (m_variantName.empty()) {
            m_proximity = true;
        } else {
            const itemScript* it = item();
            // A missing item or an index outside the variant list gives false, which is then kept
            // as well.
            const bool hasVariant = it && it->m_currentVariant >= 0 &&
                                    it->m_currentVariant < static_cast<int32_t>(it->m_variants.size());
            m_proximity = hasVariant && it->m_variants[static_cast<size_t>(it->m_currentVariant)].name == m_variantName;
        }
    }
    return m_proximity;
}

void proximityScript::fields(engine::Fields& f) { f("m_variantName", m_variantName); }
