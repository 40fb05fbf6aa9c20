/*
 * Turns pointer events on the sticker tab and the modifier buttons into calls on the photo-mode
 * script, which Start looks up in the world if no reference was set. The tab reports enter and
 * exit directly, except that a finger lifted over it only arms a flag, which Update watches until
 * the next press. The modifier buttons report their action number and keep no state.
 */
#include "album/uiStickerTabHover.h"

#include <algorithm>

#include "album/photoModeScript.h"
#include "engine/core/registry.h"
#include "input/inputHandler.h"

ENGINE_REGISTER_COMPONENT(uiStickerTabHover)
ENGINE_REGISTER_COMPONENT(uiStickerModifierHover)

namespace {
bool TouchActive() { return inputHandler::CurrentControllerInputType() == input_types::ControllerInputType::Touch; }
}  // namespace

void uiStickerTabHover::Start() {
    if (!m_script)
        if (engine::World* w = gameObject().world()) m_script = w->FindObjectOfType<photoModeScript>(true);
}

void uiStickerTabHover::OnPointerEnter(engine::PointerEventData&) {
    m_checkForOutsideTouchDown = false;
    if (photoModeScript* s = m_script.get()) s->StickerTabHover(true);
}

void uiStickerTabHover::OnPointerExit(engine::PointerEventData&) {
    // A lifted finger leaves the tab open until the next press elsewhere.
    if (TouchActive() && inputHandler::IsPointerReleased()) {
        m_checkForOutsideTouchDown = true;
    } else if (photoModeScript* s = m_script.get()) {
        s->StickerTabHover(false);
    }
}

void uiStickerTabHover::Update() {
    if (!m_checkForOutsideTouchDown) return;
    if (!TouchActive()) {
        // Another input type took over: the wait ends without retracting the sheet.
        m_checkForOutsideTouchDown = false;
    } else if (inputHandler::IsPointerPressed()) {
        m_checkForOutsideTouchDown = false;
        if (photoModeScript* s = m_script.get()) s->StickerTabHover(false);
    }
}

void uiStickerModifierHover::Start() {
    if (!m_script)
        if (engine::World* w = gameObject().world()) m_script = w->FindObjectOfType<photoModeScript>(true);
}

void uiStickerModifierHover::OnPointerEnter(engine::PointerEventData&) {
    // Raised to at least 0 because -1 is what leaving the button sends.
    if (photoModeScript* s = m_script.get()) s->StickerActionHover(std::max(0, m_action));
}

void uiStickerModifierHover::OnPointerExit(engine::PointerEventData&) {
    if (photoModeScript* s = m_script.get()) s->StickerActionHover(-1);
}

void uiStickerModifierHover::fields(engine::Fields& f) {
    f("m_script", m_script);
    f("m_action", m_action);
}
