#include "state/uiPlatformAdjustScript.h"

#include "grid/flagField.h"

ENGINE_REGISTER_COMPONENT(uiPlatformAdjustScript)

bool uiPlatformAdjustScript::Acts(platform flags, bool inverse) {
    return HasFlag(flags, c_thisPlatform) != inverse;
}

void uiPlatformAdjustScript::Start() {
    if (!Acts(m_platform, m_inverse)) return;
    if (m_action == adjust::shift) {
        engine::Vector3 p = transform().localPosition();
        p.y += m_shift;
        transform().set_localPosition(p);
        return;
    }
    gameObject().SetActive(false);
    // LATER: UI selectables: every selectable under the element becomes non-interactable and leaves
    // vertical navigation (the control above it whose down link names it takes its down link; the
    // control below whose up link names it takes its up link).
}

void uiPlatformAdjustScript::fields(engine::Fields& f) {
    FlagField(f, "m_platform", m_platform);
    f("m_inverse", m_inverse);
    f("m_action", m_action);
    f("m_shift", m_shift);
}
