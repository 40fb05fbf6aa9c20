// Poses an item may take, the pose a packed item comes out in, and turning: the item itself and
// what stands on it, hangs from it or is combined into it.
#include <algorithm>
#include <string>

#include "engine/math/random.h"
#include "grid/attachmentBaseScript.h"
#include "grid/itemScript.h"
#include "stage/stageServices.h"

using itemState = itemScript::itemState;

namespace {

int32_t I(itemState s) { return static_cast<int32_t>(s); }

bool Forward(int32_t direction, itemScript::RotateType rotate) {
    return (direction == 1 && rotate == itemScript::RotateType::rightFacing) ||
           (direction == -1 && rotate == itemScript::RotateType::leftFacing);
}

// One step of the FourWay floor cycle: normal, flipped, reverse, reverseFlipped.
itemState FourWayStep(itemState s, bool forward) {
    constexpr itemState cycle[4] = {itemState::normal, itemState::flipped, itemState::reverse,
                                    itemState::reverseFlipped};
    int at = 0;
    for (int i = 0; i < 4; ++i)
        if (cycle[i] == s) at = i;
    return cycle[(at + (forward ? 1 : 3)) % 4];
}

itemState TwoWayStep(itemState s) { return s == itemState::normal ? itemState::flipped : itemState::normal; }

bool FlippedFloor(itemState s) { return s == itemState::flipped || s == itemState::reverseFlipped; }

// A holder item's two facings are the variant pair 2k, 2k + 1: show the other one, when the
// template has it; a lone last variant keeps showing, so the item never names a variant it lacks.
bool FlipHolderVariant(itemScript& item) {
    const int32_t current = item.m_currentVariant;
    const int32_t partner = current + (current % 2 == 0 ? 1 : -1);
    if (partner < 0 || partner >= static_cast<int32_t>(item.m_variants.size())) {
        engine::Log::Warning(item.gameObject().name + " has no variant " + std::to_string(partner) +
                                 " to pair with variant " + std::to_string(current),
                             &item);
        return false;
    }
    item.m_currentVariant = partner;
    return true;
}

}  // namespace

itemState itemScript::NextFloorState(flipType type, itemState s, bool forward) {
    switch (type) {
        case flipType::FourWay: return FourWayStep(s, forward);
        case flipType::twoWay: return TwoWayStep(s);
        default: return s;
    }
}

std::vector<int32_t> itemScript::GetValidStates(bool _limited) const {
    std::vector<int32_t> out{I(itemState::normal)};
    if (m_flipType == flipType::FourWay) {
        out.insert(out.end(), {I(itemState::flipped), I(itemState::reverse), I(itemState::reverseFlipped)});
    } else if (m_flipType == flipType::twoWay) {
        out.push_back(I(itemState::flipped));
    }
    if (_limited) return out;
    auto pair = [&](bool uses, itemState a, itemState b) {
        if (uses) out.insert(out.end(), {I(a), I(b)});
    };
    pair(m_usesWall, itemState::wallLeft, itemState::wallRight);
    pair(m_usesHook, itemState::hooked, itemState::hookedFlipped);
    pair(m_usesHanger, itemState::hanger, itemState::hangerFlipped);
    pair(m_usesStanding, itemState::standing, itemState::standingFlipped);
    pair(m_usesBar, itemState::bar, itemState::barFlipped);
    pair(m_usesRack, itemState::rack, itemState::rackFlipped);
    pair(m_usesHolder, itemState::holder, itemState::holderFlipped);
    pair(m_usesCombine, itemState::combined, itemState::combinedFlipped);
    return out;
}

int32_t itemScript::GetNextState(int32_t _state) const {
    const std::vector<int32_t> states = GetValidStates(false);
    const auto it = std::find(states.begin(), states.end(), _state);
    if (it == states.end()) return states.size() > 1 ? states[1] : states[0];
    return std::next(it) == states.end() ? states.front() : *std::next(it);
}

int32_t itemScript::GetRandomState() const {
    const std::vector<int32_t> states = GetValidStates(true);
    return states[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(states.size())))];
}

int32_t itemScript::FixBoxState(int32_t _state, int32_t _hangPref, bool _tops, bool _bottoms) const {
    if (m_usesHanger &&
        ((_tops && m_hangerType == hangerType::top) || (_bottoms && m_hangerType == hangerType::bottom)))
        return I(_hangPref == 1 ? itemState::hanger : itemState::hangerFlipped);
    if (IsFloorState(static_cast<itemState>(_state))) return _state;
    return GetRandomState();
}

int32_t itemScript::GetPlaceableState() const { return I(IsFloorState(m_state) ? m_state : m_lastFlatState); }

bool itemScript::CanAdvanceState() const {
    switch (m_state) {
        case itemState::hooked:
        case itemState::hookedFlipped:
        case itemState::standing:
        case itemState::standingFlipped:
        case itemState::wallRight:
        case itemState::wallLeft: return false;
        default: break;
    }
    if (m_hangerOverRack) return false;
    if (m_flipType != flipType::none) return true;
    // A holder that lost its plug-in cannot take the turn.
    return std::any_of(m_attachments.begin(), m_attachments.end(), [](const auto& t) {
        return t && t->gameObject().template GetComponent<attachmentBaseScript>();
    });
}

bool itemScript::AdvanceState(int32_t _direction) {
    const bool forward = Forward(_direction, m_rotateType);
    const itemState entry = m_state;

    // 1. Entry pose.
    bool rackItem = false;
    switch (m_state) {
        case itemState::normal:
        case itemState::flipped:
        case itemState::reverse:
        case itemState::reverseFlipped: break;
        case itemState::holder:
        case itemState::holderFlipped: {
            // A holder item turns by showing the other facing of its variant pair.
            if (!FlipHolderVariant(*this)) return false;
            const artVariant& v = art();
            const artVariant& first = artBase();
            TryAddPhysics(v.holder, first.holder, itemState::holder);
            TryAddPhysics(v.holderFlipped, first.holderFlipped, itemState::holderFlipped);
            SetState(m_state);
            return true;
        }
        case itemState::rack:
        case itemState::rackFlipped:
            if (m_hangerOverRack) return false;
            rackItem = true;
            m_state = m_lastFlatState;
            break;
        default:
            // Hanging, stacked-key and combined poses, and hook, wall, standing and bar poses, turn
            // only while the item hangs from another item.
            if (!m_hangerParent) return false;
            m_state = m_lastFlatState;
            break;
    }

    // 2. Flip type.
    const itemState from = m_state;
    itemState pose = from;
    bool follow = false;
    switch (m_flipType) {
        case flipType::FourWay:
            pose = FourWayStep(from, forward);
            if (pose == itemState::reverseFlipped && (from == itemState::normal || from == itemState::reverse) &&
                gameObject().name.find("itemMannequin") != std::string::npos) {
                stageServices::SpecialEvent(stageServices::specialEvents::mannequinDab);
                stageServices::AwardSticker(stageServices::stickers::sticker_dab);
            }
            break;
        case flipType::twoWay:
            pose = TwoWayStep(from);
            follow = (pose == itemState::normal && forward) || (pose == itemState::flipped && !forward);
            break;
        case flipType::none:
            // An item that cannot turn keeps the pose it had; its plug-ins take the turn.
            m_state = entry;
            return HoverInteract();
    }

    // 3. A rack item keeps the new orientation for the floor and shows it on the rack.
    if (rackItem) {
        m_lastFlatState = pose;
        pose = FlippedFloor(pose) ? itemState::rackFlipped : itemState::rack;
    }

    // 4.
    SetState(pose);

    // 5. What stands on it turns with it and is seated again.
    if (itemScript* child = m_stackChild.get(); child && child != this) {
        const bool turned = child->AdvanceState(_direction);
        if (follow && turned && child->m_flipType == flipType::FourWay) {
            child->AdvanceState(_direction);
            child->AdvanceState(_direction);
        }
        const engine::Vector3 pivot = m_artPivot ? m_artPivot->localPosition() : engine::Vector3{0, 0, 0};
        child->transform().set_position(StackPosition(child) + pivot);
    }

    // 6. What hangs on it.
    if (itemScript* child = m_hangerChild.get(); child && child != this && child->AdvanceState(_direction))
        AlignHangerChild();

    // 7. What is combined into it.
    for (const auto& c : m_combineChild) {
        itemScript* child = c.get();
        if (!child || child == this) continue;
        child->SetState(FlippedFloor(m_lastFlatState) ? itemState::combinedFlipped : itemState::combined);
        child->transform().set_localPosition(CombineLocalPosition(std::max(1, child->art().combineDepth)));
    }

    // 8.
    ShowGrid();
    return true;
}

bool itemScript::AdvanceStateAutoRotate(int32_t _direction) {
    if (!IsFloorState(m_state)) {
        if (m_flipType == flipType::FourWay)
            m_lastFlatState = FourWayStep(m_lastFlatState, Forward(_direction, m_rotateType));
        else if (m_flipType == flipType::twoWay)
            m_lastFlatState = TwoWayStep(m_lastFlatState);
    } else if (m_usesHolder) {
        FlipHolderVariant(*this);
    }
    return AdvanceState(_direction);
}
