// A drawer stack: registration of its drawers and floor areas, the per-frame motion of its drawers,
// and its save, restore and replay.
#include "props/drawerManagerScript.h"

#include <algorithm>

#include "grid/groundNodeDefineScript.h"
#include "grid/zoneScript.h"
#include "props/doorScript.h"
#include "props/drawerScript.h"

ENGINE_REGISTER_COMPONENT(drawerManagerScript)

int32_t drawerManagerScript::Register(zoneScript* zone, int32_t usableIndex) {
    m_zone = zone;
    if (groundNodeDefineScript* g = m_drawerGroundNode.get()) g->Register(zone);
    const int32_t n = static_cast<int32_t>(m_drawerStack.size());
    for (int32_t i = 0; i < n; ++i) {
        // A missing drawer keeps its number so the indexes after it do not shift.
        if (drawerScript* d = m_drawerStack[static_cast<size_t>(i)].get())
            d->Register(this, m_direction, usableIndex + i);
        else
            engine::Log::Warning("drawerManagerScript.Register : missing drawer " + std::to_string(i), this);
    }
    MaskArea(m_drawerInFrontNode.get());
    for (auto& area : m_drawerInFrontAdditional) MaskArea(area.get());
    return usableIndex + n;
}

void drawerManagerScript::MaskArea(groundNodeDefineScript* _area) {
    zoneScript* zone = m_zone.get();
    if (!_area || !zone) return;
    _area->Register(zone);
    if (_area->index() < 0) return;  // the anchor found no node and said so
    zone->SetGridMaskLevel(_area->index(), _area->m_xWidth, _area->m_yWidth, m_groundBoost + 1);
}

void drawerManagerScript::Update() {
    // The last drawer first, as the stack is drawn.
    for (size_t i = m_drawerStack.size(); i-- > 0;)
        if (drawerScript* d = m_drawerStack[i].get()) d->ManualUpdate();
}

void drawerManagerScript::ClearItems() {
    for (auto& d : m_drawerStack)
        if (drawerScript* drawer = d.get()) drawer->ClearItems();
}

// ---- save, restore and replay --------------------------------------------------------------------

std::vector<bool> drawerManagerScript::GetSaveData() const {
    std::vector<bool> out;
    out.reserve(m_drawerStack.size());
    for (const auto& d : m_drawerStack) out.push_back(d && d->isOpen());
    return out;
}

void drawerManagerScript::SetSaveData(const std::vector<bool>& _drawer) {
    const size_t n = std::min(m_drawerStack.size(), _drawer.size());
    for (size_t i = 0; i < n; ++i)
        if (drawerScript* d = m_drawerStack[i].get()) d->SetSaveData(_drawer[i]);
    // Counted over the whole stack: a drawer the flags do not reach may still be out, and doors
    // must not shut over it.
    m_activeDrawers = 0;
    for (const auto& d : m_drawerStack)
        if (d && d->isOpen()) ++m_activeDrawers;
    SetGroundSize(LowestDrawer());
    RefreshDoorGridSize();
    EvaulateOpenDrawers();
}

bool drawerManagerScript::PlaybackUse(int32_t _index, bool _animate) {
    for (auto& d : m_drawerStack)
        if (drawerScript* drawer = d.get(); drawer && drawer->PlaybackUse(_index, _animate)) return true;
    return false;
}

bool drawerManagerScript::PlaybackMoving() const {
    return std::any_of(m_drawerStack.begin(), m_drawerStack.end(), [](const auto& d) { return d && d->moving(); });
}

void drawerManagerScript::fields(engine::Fields& f) {
    f("m_direction", m_direction);
    f("m_drawerStack", m_drawerStack);
    f("m_drawerGroundNode", m_drawerGroundNode);
    f("m_drawerInFrontNode", m_drawerInFrontNode);
    f("m_drawerInFrontAdditional", m_drawerInFrontAdditional);
    f("m_groundBoost", m_groundBoost);
    f("m_doorBlocker", m_doorBlocker);
    f("m_doorUnder", m_doorUnder);
    f("m_vibrationTrigger", m_vibrationTrigger);
    f("m_vibrationCollision", m_vibrationCollision);
}
