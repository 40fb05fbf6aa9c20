/*
 * Switches a device on and off and moves its sound emitter to match. PlacedInteract and
 * SetAttachmentValues decide on a switch, SetAll carries it out, and MoveEmitter shifts the object
 * between its home parent and the audio wheel.
 */
#include "props/computerScript.h"

#include "props/computerDisplayScript.h"
#include "stage/stageServices.h"

ENGINE_REGISTER_COMPONENT(computerScript)

void computerScript::SetAttachmentValues(const std::vector<int32_t>& _values) {
    // A restore goes straight to on, without CanStart or the boot event; zero or no value changes
    // nothing.
    if (!_values.empty() && _values[0] > 0) SetAll(1);
}

void computerScript::ChangeState(itemScript::itemState _state) {
    if (computerDisplayScript* d = m_displayScript.get()) d->ChangeState(_state);
}

bool computerScript::PlacedInteract(bool _instant) {
    // Switching off needs no CanStart; false is returned only when an idle device cannot start.
    if (m_active) {
        SetAll(-1);
        return true;
    }
    if (CanStart()) {
        stageServices::SpecialEvent(stageServices::specialEvents::computerBoot);
        SetAll(_instant ? 1 : 0);
        return true;
    }
    return false;
}

void computerScript::DestroyItem() { engine::Destroy(&gameObject()); }

void computerScript::RememberPlaces() {
    m_originalParent = transform().parent();
    if (stageServices* game = stageServices::Find()) m_audioWheel = game->audioWheel();
}

void computerScript::MoveEmitter(bool _on) {
    engine::Transform& t = transform();
    // The stage makes its wheel when it starts, which may come after the room's items were set up.
    if (stageServices* game = stageServices::Find(); game && game->audioWheel()) m_audioWheel = game->audioWheel();
    engine::Transform* wheel = m_audioWheel.get();
    if (_on) {
        // Already on: a second switch-on (a restore after a boot) leaves it where it stands.
        if (!wheel || t.parent() == wheel) return;
        const engine::Transform* p = t.parent();
        // Set while still under the old parent: at parent depth 5 the local -5 gives depth 0,
        // which SetParent then keeps.
        t.set_localPosition({0, 0, p ? -p->position().z : 0.0f});
        t.SetParent(wheel, true);
        return;
    }
    engine::Transform* home = m_originalParent.get();
    if (!home || t.parent() == home) return;
    t.SetParent(home, true);
    // Comes after SetParent, because a local position counts from the new parent.
    t.set_localPosition({0, 0, -home->position().z});
}

void computerScript::fields(engine::Fields& f) {
    f("m_audioStart", m_audioStart);
    f("m_audioContinue", m_audioContinue);
    f("m_audioStop", m_audioStop);
    f("m_audioStopOverride", m_audioStopOverride);
    f("m_displayScript", m_displayScript);
}
