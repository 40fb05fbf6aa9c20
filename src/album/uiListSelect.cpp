/*
 * Keeps an index into a list of text ids and shows the string of the entry it points to. SetList
 * starts over at the first entry, and SetSelect steps with wraparound and passes the new index to
 * the owner.
 */
#include "album/uiListSelect.h"

#include "album/photoModeScript.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "state/gameStateScript.h"

ENGINE_REGISTER_COMPONENT(uiListSelect)

void uiListSelect::SetList(std::vector<std::string> list, photoModeScript* script, int32_t listID) {
    m_selectList = std::move(list);
    m_selectScript = script;
    m_selectListID = listID;
    m_selectIndex = 0;
    // A change of 0 only refreshes the text; the owner is not told of this first choice.
    SetSelect(0);
}

void uiListSelect::SetSelect(int32_t change) {
    // An empty list has no entry to step to or show.
    if (m_selectList.empty()) {
        engine::Log::Warning("uiListSelect : the list is empty", this);
        return;
    }
    const int32_t count = static_cast<int32_t>(m_selectList.size());
    if (change != 0) {
        m_selectIndex += change;
        // Overshoot goes to the opposite end, however large the step. With 5 entries, -1 from 0
        // gives 4, and both +1 and +3 from 4 give 0.
        if (m_selectIndex < 0) m_selectIndex = count - 1;
        if (m_selectIndex >= count) m_selectIndex = 0;
        if (photoModeScript* owner = m_selectScript.get()) owner->SetSelect(m_selectListID, m_selectIndex);
    }
    if (engine::ui::Text* text = m_select.get())
        text->set_text(gameStateScript::GetString(m_selectList[static_cast<size_t>(m_selectIndex)]));
}

void uiListSelect::fields(engine::Fields& f) {
    f("m_select", m_select);
    f("m_selectListID", m_selectListID);
    f("m_buttons", m_buttons);
}

void uiListSelect::bindings(engine::Bindings& b) { b.method("SetSelect", &uiListSelect::SetSelect); }
