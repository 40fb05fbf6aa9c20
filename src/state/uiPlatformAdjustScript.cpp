#include "state/uiPlatformAdjustScript.h"

#include "engine/ui/selectable.h"
#include "grid/flagField.h"

ENGINE_REGISTER_COMPONENT(uiPlatformAdjustScript)

bool uiPlatformAdjustScript::Acts(platform flags, bool inverse) { return HasFlag(flags, c_thisPlatform) != inverse; }

void uiPlatformAdjustScript::Start() {
    if (!Acts(m_platform, m_inverse)) return;
    if (m_action == adjust::shift) {
        engine::Vector3 p = transform().localPosition();
        p.y += m_shift;
        transform().set_localPosition(p);
        return;
    }
    gameObject().SetActive(false);
    // Every control under the element leaves vertical navigation: the control above that names it
    // as its down link takes its down link, the one below that names it as its up link its up link.
    using engine::ui::Selectable;
    for (Selectable* control : GetComponentsInChildren<Selectable>(true)) {
        control->set_interactable(false);
        const engine::ui::Navigation own = control->navigation();
        if (auto* above = dynamic_cast<Selectable*>(own.selectOnUp.get())) {
            engine::ui::Navigation n = above->navigation();
            if (n.selectOnDown.get() == control) {
                n.selectOnDown = own.selectOnDown;
                above->set_navigation(n);
            }
        }
        if (auto* below = dynamic_cast<Selectable*>(own.selectOnDown.get())) {
            engine::ui::Navigation n = below->navigation();
            if (n.selectOnUp.get() == control) {
                n.selectOnUp = own.selectOnUp;
                below->set_navigation(n);
            }
        }
    }
}

void uiPlatformAdjustScript::fields(engine::Fields& f) {
    FlagField(f, "m_platform", m_platform);
    f("m_inverse", m_inverse);
    f("m_action", m_action);
    f("m_shift", m_shift);
}
