/*
 * Plays "router_on" or "router_off" as the item's place turns valid or invalid, and keeps the
 * animated object on the current zone's keep-alive while it blinks. ChangeValidity moves that
 * entry from zone to zone and remembers its holder in m_zone; DestroyItem takes it out again.
 * ChangeState only sets the lights to the positions for the normal or flipped item.
 */
#include "props/displayPowerOnScript.h"

#include "engine/render/animator.h"
#include "grid/zoneScript.h"
#include "stage/stageServices.h"

ENGINE_REGISTER_COMPONENT(displayPowerOnScript)

void displayPowerOnScript::ChangeValidity(bool _valid) {
    engine::Animator* a = m_animator.get();
    if (_valid) {
        stageServices* game = stageServices::Find();
        zoneScript* zone = game ? game->currentZone() : nullptr;
        // The old zone must let go first: m_zone remembers a single zone, so once it is
        // overwritten the earlier entry could not be removed.
        if (zoneScript* old = m_zone.get(); old && a && old != zone) old->KeepAliveRemove(&a->transform());
        if (a) {
            a->set_keepAnimatorStateOnDisable(true);
            // Skipped when the zone is unchanged, so validating twice in one room adds one entry.
            if (zone && m_zone.get() != zone) zone->KeepAliveAdd(&a->transform());
        }
        m_zone = zone;
        // A room being loaded shows its routers as if they had been blinking all along.
        if (a) {
            if (zone && zone->isLoad()) a->Play("router_on", -1, 1.0f);
            else
                a->Play("router_on");
        }
        return;
    }
    if (a) a->Play("router_off");
    if (zoneScript* zone = m_zone.get(); zone && a) zone->KeepAliveRemove(&a->transform());
    m_zone = nullptr;
}

void displayPowerOnScript::PlaceLights(const std::vector<engine::Vector2>& _positions) {
    // The shorter list ends the loop; lights without a position stay where they are.
    for (size_t i = 0; i < m_lights.size() && i < _positions.size(); ++i)
        if (engine::Transform* light = m_lights[i].get())
            light->set_localPosition({_positions[i].x, _positions[i].y, 0});
}

void displayPowerOnScript::ChangeState(itemScript::itemState _state) {
    if (_state == itemScript::itemState::normal) PlaceLights(m_posNormal);
    else if (_state == itemScript::itemState::flipped)
        PlaceLights(m_posFlipped);
}

void displayPowerOnScript::DestroyItem() {
    engine::Animator* a = m_animator.get();
    if (!a) return;
    if (zoneScript* zone = m_zone.get()) zone->KeepAliveRemove(&a->transform());
    m_zone = nullptr;
    // Kept alive in a hidden room, the lights hang elsewhere and go with the item.
    if (a->transform().parent() != &transform()) engine::Destroy(&a->gameObject());
}

void displayPowerOnScript::fields(engine::Fields& f) {
    f("m_animator", m_animator);
    f("m_lights", m_lights);
    f("m_posNormal", m_posNormal);
    f("m_posFlipped", m_posFlipped);
}
