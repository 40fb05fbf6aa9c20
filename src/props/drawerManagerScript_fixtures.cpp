// The floor in front of a drawer stack and what doors ask of it: room checks and clearances,
// shutting, enabling and jolting the drawers, and which open drawer shows its inside.
#include "props/drawerManagerScript.h"

#include <algorithm>

#include "engine/physics/collider.h"
#include "grid/groundNodeDefineScript.h"
#include "grid/zoneScript.h"
#include "props/doorScript.h"
#include "props/drawerScript.h"

namespace {
constexpr int32_t kNoDrawerOut = 99;
// A hinged door in front that cannot be shut blocks like an obstacle far along: the shortest bounce.
constexpr int32_t kDoorBlocked = 10;
}  // namespace

int32_t drawerManagerScript::LowestDrawer() const {
    int32_t lowest = kNoDrawerOut;
    for (const auto& d : m_drawerStack)
        if (d) lowest = std::min(lowest, d->drawHeight());
    return lowest;
}

void drawerManagerScript::SetGroundSize(int32_t _size) {
    const groundNodeDefineScript* g = m_drawerGroundNode.get();
    zoneScript* zone = m_zone.get();
    if (!g || !zone || g->index() < 0) return;
    zone->SetGridSize(g->index(), g->m_xWidth, g->m_yWidth, _size);
}

zoneScript::CheckResult drawerManagerScript::TrySpace(int32_t _height, std::vector<int32_t>& _useList) {
    if (doorScript* door = m_doorBlocker.get(); door && door->isOpen())
        if (door->Use(_useList) < 0) return {kDoorBlocked, nullptr};
    zoneScript::CheckResult result;
    const groundNodeDefineScript* g = m_drawerGroundNode.get();
    zoneScript* zone = m_zone.get();
    if (g && zone && g->index() >= 0) {
        // The first drawer out must also find nothing lower hanging over the floor; later ones only
        // need the floor free up to their height.
        result = m_activeDrawers == 0
                     ? zone->CheckGridHeight(g->index(), g->m_xWidth, g->m_yWidth, _height, _height + 1, m_direction)
                     : zone->CheckGrid(g->index(), g->m_xWidth, g->m_yWidth, _height, m_direction);
    }
    if (result.result) return result;
    SetGroundSize(std::min(_height, LowestDrawer()));
    RefreshDoorGridSize();
    ++m_activeDrawers;
    return result;
}

void drawerManagerScript::ClearSpace() {
    SetGroundSize(LowestDrawer());
    RefreshDoorGridSize();
    --m_activeDrawers;
}

void drawerManagerScript::TryClose(std::vector<int32_t>& useList) {
    if (m_activeDrawers <= 0) return;
    for (size_t i = m_drawerStack.size(); i-- > 0;)
        if (drawerScript* d = m_drawerStack[i].get(); d && d->isOpen()) d->Use(useList);
}

void drawerManagerScript::RefreshGridSize() {
    if (!m_drawerGroundNode) return;
    const int32_t lowest = LowestDrawer();
    if (lowest <= kNoDrawerOut - 1) SetGroundSize(lowest);
}

void drawerManagerScript::RefreshDoorGridSize() {
    for (auto& door : m_doorUnder)
        if (doorScript* d = door.get()) d->RefreshGridSize();
}

void drawerManagerScript::EnableDrawers(bool _value) {
    for (size_t i = m_drawerStack.size(); i-- > 0;)
        if (drawerScript* d = m_drawerStack[i].get())
            if (engine::Collider2D* c = d->ownCollider()) c->set_enabled(_value);
}

bool drawerManagerScript::CheckClosed() const {
    for (size_t i = m_drawerStack.size(); i-- > 0;)
        if (const drawerScript* d = m_drawerStack[i].get(); d && !d->isClosed()) return false;
    return true;
}

void drawerManagerScript::Impact() {
    // Each drawer out or on its way takes a step of 0.3 jolt time (0.05 s at six per second).
    float t = 0;
    for (auto& ref : m_drawerStack) {
        drawerScript* d = ref.get();
        if (!d || !(d->isOpen() || d->moving() || d->bouncing())) continue;
        d->Impact(t);
        t -= 0.3f;
    }
}

void drawerManagerScript::AudioHit(itemScript* _item) {
    if (stageServices* game = stageServices::Find(); game && _item) {
        game->AudioPlace(_item, true);
        game->BounceStart(_item);
    }
    stageServices::Vibrate(m_vibrationCollision, 0.5f);
}

void drawerManagerScript::EvaulateOpenDrawers() {
    bool first = true;
    for (auto& ref : m_drawerStack) {
        drawerScript* d = ref.get();
        if (!d || !d->isOpen()) {
            first = true;
            continue;
        }
        d->ActivateNodes(first);
        first = false;
    }
}
