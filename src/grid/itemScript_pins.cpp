// Pin slots of wall items: which pins show, their art and their saved types.
#include "engine/render/sprite_renderer.h"
#include "grid/itemScript.h"

namespace {

// One column along the right wall in world units: 14 pixels across and 7 up. Slots are authored on
// the left wall, which falls half a pixel per pixel across where the right one rises as much, so a
// slot's y there gains its own x.
constexpr float kWallColumnAcross = 0.14f;
constexpr float kWallColumnRise = 0.07f;

}  // namespace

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

void itemScript::AddPinArt(pinState _state, const std::vector<int32_t>& _pinTypes,
                           const std::vector<pinArt>& _pinData) {
    const size_t slots = m_pinPositions.size();
    if (m_pinTypes.size() < slots) m_pinTypes.resize(slots, -1);
    // A save made with fewer slots than the template has now: the slots past its lists stay bare.
    if (_pinTypes.size() < slots || _pinData.size() < slots)
        engine::Log::Warning(gameObject().name + " : " + std::to_string(slots) + " pin slots but " +
                                 std::to_string(_pinTypes.size()) + " pin types and " +
                                 std::to_string(_pinData.size()) + " pin arts, the other slots get no pin",
                             this);
    const bool right = m_state == itemState::wallRight;
    for (size_t i = 0; i < slots; ++i) {
        const bool has = i < _pinTypes.size() && i < _pinData.size();
        m_pinTypes[i] = has ? _pinTypes[i] : -1;
        engine::Transform* pin = i < m_pinTransforms.size() ? m_pinTransforms[i].get() : nullptr;
        if (!pin) continue;
        if (!has) {
            pin->gameObject().SetActive(false);
            continue;
        }
        if (auto* r = pin->gameObject().GetComponent<engine::SpriteRenderer>()) {
            r->set_sprite(_pinData[i].sprite);
            r->set_color(_pinData[i].tint);
            r->set_flipX(right);
        }
        pin->set_localPosition(PinPosition(i, m_state));
        pin->gameObject().SetActive(true);
    }
    m_pinState = _state;
}

engine::Vector3 itemScript::PinPosition(size_t _slot, itemState _pose) const {
    const engine::Vector3 slot = m_pinPositions[_slot].position();
    if (_pose != itemState::wallRight) return slot;
    // On the right wall the slot follows the wall's slant from the far end of the item.
    const float shift = static_cast<float>(m_xWall - 1);
    return {slot.x + kWallColumnAcross * shift, slot.y + slot.x + kWallColumnRise * shift, slot.z};
}

void itemScript::ShowPins(bool _show) {
    for (size_t i = 0; i < m_pinTransforms.size(); ++i)
        if (engine::Transform* pin = m_pinTransforms[i].get())
            pin->gameObject().SetActive(_show && i < m_pinTypes.size() && m_pinTypes[i] != -1);
}

void itemScript::Bounce(int32_t _pixels) {
    if (engine::Transform* pivot = m_artPivot.get())
        pivot->set_localPosition({0, static_cast<float>(_pixels) * 0.01f, 0});
}
