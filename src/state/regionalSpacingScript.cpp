/*
 * Sets the spacing through the object's stringIdScript at Awake, and leaves the label alone in
 * other languages or without that component.
 */
#include "state/regionalSpacingScript.h"

#include "state/gameStateScript.h"
#include "state/stringIdScript.h"

ENGINE_REGISTER_COMPONENT(regionalSpacingScript)

void regionalSpacingScript::Awake() {
    if (gameStateScript::language() != m_language) return;
    if (auto* label = GetComponent<stringIdScript>()) label->SetSpacing(m_spacing);
}

void regionalSpacingScript::fields(engine::Fields& f) {
    f("m_language", m_language);
    f("m_spacing", m_spacing);
}
