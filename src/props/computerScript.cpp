#include "props/computerScript.h"

#include "props/computerDisplayScript.h"
#include "stage/stageServices.h"

ENGINE_REGISTER_COMPONENT(computerScript)

void computerScript::SetAttachmentValues(const std::vector<int32_t>& _values) {
    if (!_values.empty() && _values[0] > 0) SetAll(1);
}

void computerScript::ChangeState(itemScript::itemState _state) {
    if (computerDisplayScript* d = m_displayScript.get()) d->ChangeState(_state);
}

bool computerScript::PlacedInteract(bool _instant) {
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

void computerScript::fields(engine::Fields& f) {
    f("m_audioStart", m_audioStart);
    f("m_audioContinue", m_audioContinue);
    f("m_audioStop", m_audioStop);
    f("m_audioStopOverride", m_audioStopOverride);
    f("m_displayScript", m_displayScript);
}
