#include "props/drawerManagerScript.h"

#include "grid/zoneScript.h"
#include "props/drawerScript.h"

ENGINE_REGISTER_COMPONENT(drawerManagerScript)

int32_t drawerManagerScript::Register(zoneScript* zone, int32_t usableIndex) {
    m_zone = zone;
    const int32_t n = static_cast<int32_t>(m_drawerStack.size());
    for (int32_t i = 0; i < n; ++i) {
        // A missing drawer keeps its number so the indexes after it do not shift.
        if (drawerScript* d = m_drawerStack[static_cast<size_t>(i)].get())
            d->Register(this, m_direction, usableIndex + i);
        else
            engine::Log::Warning("drawerManagerScript.Register : missing drawer " + std::to_string(i), this);
    }
    return usableIndex + n;
}

void drawerManagerScript::fields(engine::Fields& f) {
    f("m_direction", m_direction);
    f("m_drawerStack", m_drawerStack);
}

void drawerManagerScript::ClearItems() {
    for (auto& d : m_drawerStack)
        if (drawerScript* drawer = d.get()) drawer->ClearItems();
}

std::vector<bool> drawerManagerScript::GetSaveData() const {
    std::vector<bool> out(m_drawerStack.size(), false);
    for (size_t i = 0; i < out.size() && i < m_drawerOpen.size(); ++i) out[i] = m_drawerOpen[i];
    return out;
}

void drawerManagerScript::SetSaveData(const std::vector<bool>& _drawer) {
    m_drawerOpen = GetSaveData();
    for (size_t i = 0; i < m_drawerOpen.size() && i < _drawer.size(); ++i) m_drawerOpen[i] = _drawer[i];
}
