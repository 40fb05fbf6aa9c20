// Pin slots of wall items: which pins show and their saved types.
#include "grid/itemScript.h"

int32_t itemScript::CheckPinCount(pinState _state) {
    if (_state == m_pinState || m_pinPositions.empty()) return -1;
    if (m_pinState != pinState::none) ClearPins();
    return _state != pinState::none ? static_cast<int32_t>(m_pinPositions.size()) : -1;
}

void itemScript::ClearPins() {
    for (int32_t& t : m_pinTypes) t = -1;
    for (auto& pin : m_pinTransforms)
        if (pin) pin->gameObject().SetActive(false);
    m_pinState = pinState::none;
}

void itemScript::AddPinTypes(pinState _state, const std::vector<int32_t>& _pinTypes) {
    if (m_pinTypes.size() < m_pinPositions.size()) m_pinTypes.resize(m_pinPositions.size(), -1);
    // One type per slot; a short list leaves the remaining slots without a pin.
    for (size_t i = 0; i < m_pinPositions.size(); ++i) m_pinTypes[i] = i < _pinTypes.size() ? _pinTypes[i] : -1;
    m_pinState = _state;
}

void itemScript::Bounce(int32_t _pixels) {
    if (engine::Transform* pivot = m_artPivot.get())
        pivot->set_localPosition({0, static_cast<float>(_pixels) * 0.01f, 0});
}
