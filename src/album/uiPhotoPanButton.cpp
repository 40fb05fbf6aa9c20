/*
 * Turns pointer events on a button into pan calls. Every event goes through Hold, which sends the
 * direction on a press and 0 on a release, pointer exit or disable.
 */
#include "album/uiPhotoPanButton.h"

#include "album/photoModeScript.h"
#include "engine/core/registry.h"

ENGINE_REGISTER_COMPONENT(uiPhotoPanButton)

void uiPhotoPanButton::Start() {
    // The lookup runs only if the field was left empty.
    if (!m_script)
        if (engine::World* w = gameObject().world()) m_script = w->FindObjectOfType<photoModeScript>(true);
}

void uiPhotoPanButton::Hold(bool _down) {
    // Only the button holding the pan releases it, so letting go of one never stops another's.
    if (!_down && !m_held) return;
    // Recorded even without an owner, so press and release stay paired. After a release, a
    // following exit or disable finds nothing held and sends no second stop.
    m_held = _down;
    photoModeScript* s = m_script.get();
    if (!s) return;
    const int32_t d = _down ? m_direction : 0;
    if (m_horizontal) s->PanHorizontal(d);
    else
        s->PanVertical(d);
}

void uiPhotoPanButton::OnDisable() { Hold(false); }
void uiPhotoPanButton::OnPointerDown(engine::PointerEventData&) { Hold(true); }
void uiPhotoPanButton::OnPointerUp(engine::PointerEventData&) { Hold(false); }
void uiPhotoPanButton::OnPointerExit(engine::PointerEventData&) { Hold(false); }

void uiPhotoPanButton::fields(engine::Fields& f) {
    f("m_script", m_script);
    f("m_horizontal", m_horizontal);
    f("m_direction", m_direction);
}
