/*
 * Boots a desktop computer from separate parts standing in the room. Init picks the part set of
 * the stage and makes one slot per part name, AddItem and RemoveItem fill and empty those slots,
 * and CanStart looks at them. SetAll then sends a switch to the desktop's own display and to each
 * part present. The slots are indexed by the names in the set, so the two must keep the same order
 * and size.
 */
#include "props/computerDesktopScript.h"

#include <algorithm>

#include "props/computerDisplayScript.h"
#include "stage/stageServices.h"

ENGINE_REGISTER_COMPONENT(computerDesktopScript)

void computerDesktopScript::computerParts::fields(engine::Fields& f) {
    f("m_stage", m_stage);
    f("m_itemsRequired", m_itemsRequired);
    f("m_itemsStartup", m_itemsStartup);
    f("m_itemsOptional", m_itemsOptional);
}

void computerDesktopScript::Init() {
    if (m_init) return;
    m_init = true;
    m_itemsRequired.clear();
    m_itemsStartup.clear();
    m_itemsOptional.clear();
    if (stageServices* game = stageServices::Find()) {
        // The first set for this stage wins; with no match the m_index from the data stays.
        for (size_t i = 0; i < m_parts.size(); ++i)
            if (m_parts[i].m_stage == game->stageIndex()) {
                m_index = static_cast<int32_t>(i);
                break;
            }
        if (m_index >= static_cast<int32_t>(m_parts.size())) {
            engine::Log::Warning(gameObject().name + " : part set " + std::to_string(m_index) + " does not exist",
                                 this);
            m_index = -1;
        }
        if (m_index > -1) {
            const computerParts& set = m_parts[static_cast<size_t>(m_index)];
            // Slot i belongs to name i of the same list, and starts empty.
            m_itemsRequired.resize(set.m_itemsRequired.size());
            m_itemsStartup.resize(set.m_itemsStartup.size());
            m_itemsOptional.resize(set.m_itemsOptional.size());
            // A part no template makes can never stand here: say so once (the set stays as authored).
            if (!game->m_itemTypes.empty())
                for (const auto* names : {&set.m_itemsRequired, &set.m_itemsStartup, &set.m_itemsOptional})
                    for (const std::string& name : *names)
                        if (!game->GetItemType(name))
                            engine::Log::Warning(gameObject().name + " : part " + name + " names no item template",
                                                 this);
        }
    } else {
        // Without stage services there is no part set: AddItem ignores items, and CanStart is
        // false as m_itemsRequired is empty.
        m_index = -1;
    }
    RememberPlaces();
}

template <class Visit> void computerDesktopScript::ForEachPart(Visit&& visit) {
    for (auto* slots : {&m_itemsRequired, &m_itemsStartup, &m_itemsOptional})
        for (auto& r : *slots)
            if (itemScript* it = r.get()) visit(*it);
}

void computerDesktopScript::AddItem(itemScript* _item) {
    Init();
    if (m_index < 0 || !_item) return;
    const computerParts& set = m_parts[static_cast<size_t>(m_index)];
    const std::string name = _item->TypeName();
    // Files the item under the first matching name; a second item of that type replaces the first.
    auto put = [&](const std::vector<std::string>& names, std::vector<engine::Ref<itemScript>>& slots) {
        auto at = std::find(names.begin(), names.end(), name);
        if (at == names.end()) return false;
        slots[static_cast<size_t>(at - names.begin())] = _item;
        return true;
    };
    if (put(set.m_itemsRequired, m_itemsRequired) || put(set.m_itemsStartup, m_itemsStartup)) return;
    // An optional part put down while the desktop runs joins the running picture.
    if (put(set.m_itemsOptional, m_itemsOptional) && m_active) _item->ComputerDisplay(0, GetLongestTime());
}

void computerDesktopScript::RemoveItem(itemScript* _item) {
    if (m_index < 0 || !_item) return;
    for (auto& r : m_itemsRequired)
        if (r.get() == _item) {
            // Switched off before the slot is cleared, so the removed part gets the off call too.
            SetAll(-1);
            r = nullptr;
        }
    for (auto* slots : {&m_itemsStartup, &m_itemsOptional})
        for (auto& r : *slots)
            if (r.get() == _item) {
                // The desktop runs on without these, so only the removed part goes dark.
                _item->ComputerDisplay(-1);
                r = nullptr;
            }
}

bool computerDesktopScript::CanStart() {
    // all_of is true for an empty list, so without this check a desktop with no part set could
    // start.
    if (m_itemsRequired.empty()) return false;
    auto filled = [](const auto& slots) {
        return std::all_of(slots.begin(), slots.end(), [](const auto& r) { return bool(r); });
    };
    return filled(m_itemsRequired) && filled(m_itemsStartup);
}

float computerDesktopScript::GetLongestTime() {
    // Starts at 1 and takes the smallest: screens at 0.4 and 0.7 give 0.4, while 1.3 alone gives
    // 1.
    float t = 1.0f;
    for (auto& r : m_itemsRequired)
        if (itemScript* it = r.get()) t = std::min(t, it->GetComputerDisplayTime());
    return t;
}

void computerDesktopScript::PickedUp() {
    if (m_index < 0) return;
    SetAll(-1);
    // Emptied but not shrunk, because AddItem writes by index and Init does not run twice.
    for (auto* slots : {&m_itemsRequired, &m_itemsStartup, &m_itemsOptional})
        for (auto& r : *slots) r = nullptr;
}

void computerDesktopScript::SetAll(int32_t _value) {
    Init();
    // Only -1 stops here when already off; -2 still reaches the display and the parts.
    if (_value == -1 && !m_active) return;
    m_active = _value >= 0;
    MoveEmitter(m_active);
    if (computerDisplayScript* d = m_displayScript.get()) d->ComputerDisplay(_value, 0);
    ForEachPart([&](itemScript& it) { it.ComputerDisplay(_value); });
}

void computerDesktopScript::fields(engine::Fields& f) {
    computerScript::fields(f);
    f("m_parts", m_parts);
    f("m_index", m_index);
}
