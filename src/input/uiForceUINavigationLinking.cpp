/*
 * Keeps a chain of navigation links in step with which of the listed controls can be used. Start
 * copies the serialized list into a working one and builds the chain; Update then compares each
 * control's state with its place in the active list and rebuilds at the first mismatch.
 */
#include "input/uiForceUINavigationLinking.h"

#include <algorithm>

#include "input/UI.h"

using engine::ui::Navigation;
using engine::ui::Selectable;

ENGINE_REGISTER_COMPONENT(uiForceUINavigationLinking)

void uiForceUINavigationLinking::fields(engine::Fields& f) {
    f("m_direction", m_direction);
    f("m_selectableList", m_selectableList);
}

void uiForceUINavigationLinking::Start() {
    m_currentSelectableList = m_selectableList;
    Rebuild();
}

void uiForceUINavigationLinking::Rebuild() {
    m_activeList.clear();
    for (const auto& ref : m_currentSelectableList) {
        Selectable* s = ref.get();
        if (!s) continue;
        Navigation none;
        none.mode = Navigation::Mode::None;
        // Clears what an earlier build left, so a control that has dropped out keeps no links.
        s->set_navigation(none);
        if (s->IsInteractable()) m_activeList.emplace_back(s);
    }
    if (m_activeList.size() < 2) return;
    // With A, B and C listed and B not interactable, one link is made, from A to C.
    for (size_t i = 0; i + 1 < m_activeList.size(); ++i) {
        if (m_direction == Direction::Horizontal)
            UI::CreateHorizontalNavigationLink(m_activeList[i].get(), m_activeList[i + 1].get());
        else
            UI::CreateVerticalNavigationLink(m_activeList[i].get(), m_activeList[i + 1].get());
    }
}

void uiForceUINavigationLinking::Update() {
    for (const auto& ref : m_currentSelectableList) {
        Selectable* s = ref.get();
        const bool listed = s && std::any_of(m_activeList.begin(), m_activeList.end(),
                                             [&](const auto& a) { return a.get() == s; });
        if (!s || s->IsInteractable() != listed) {
            Rebuild();
            return;
        }
    }
}
