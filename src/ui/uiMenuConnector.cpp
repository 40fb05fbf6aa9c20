/*
 * At Start each option row gets listeners for whichever interfaces are set, and each apply button
 * is handed the rows it governs. ResetToDefault goes through the apply buttons alone, so it makes
 * no direct call on any row.
 */
#include "ui/uiMenuConnector.h"

#include "ui/frontendUIScript.h"
#include "ui/gameUIScript.h"
#include "ui/uiApply.h"
#include "ui/uiResolutionSelect.h"
#include "ui/uiStringSelect.h"

ENGINE_REGISTER_COMPONENT(uiMenuConnector)

void uiMenuConnector::ApplySet::fields(engine::Fields& f) {
    f("m_apply", m_apply);
    f("m_stringSelects", m_stringSelects);
    f("m_resolutionSelects", m_resolutionSelects);
}

void uiMenuConnector::fields(engine::Fields& f) {
    f("m_uiScript", m_uiScript);
    f("m_gameUI", m_gameUI);
    f("m_stringSelects", m_stringSelects);
    f("m_applySets", m_applySets);
}

void uiMenuConnector::bindings(engine::Bindings& b) { b.method("ResetToDefault", &uiMenuConnector::ResetToDefault); }

void uiMenuConnector::Start() {
    for (auto& row : m_stringSelects) {
        if (!row) continue;
        // The two checks are independent: with both interfaces set, a row is wired to both.
        if (m_uiScript) row->SetEvents(m_uiScript.get());
        if (m_gameUI) row->SetEvents(m_gameUI.get());
    }
    for (auto& set : m_applySets)
        if (set.m_apply) set.m_apply->SetOptions(set.m_resolutionSelects, set.m_stringSelects);
}

void uiMenuConnector::ResetToDefault() {
    for (auto& set : m_applySets)
        if (set.m_apply) set.m_apply->Reset();
}
