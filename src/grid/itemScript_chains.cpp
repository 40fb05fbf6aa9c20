// Item chains: stacks, combine slots and hangers, their height and the switching of colliders.
#include <cmath>

#include "grid/itemScript.h"

namespace {
// Chains come from saves and links; a broken (cyclic) one must not hang the game.
constexpr int kMaxChain = 4096;
}  // namespace

// Climbs towards whatever carries the item and answers with the m_node of the last item reached,
// so the nodes of items higher up are not read. The stack link is tried before the hanger link;
// since Combine also stores its base in m_stackParent, combined items resolve the same way. A
// chain still unfinished after kMaxChain steps gives -1, so callers must expect that value.
int32_t itemScript::Node() const {
    const itemScript* it = this;
    for (int guard = 0; guard < kMaxChain; ++guard) {
        if (const itemScript* down = it->m_stackParent.get()) it = down;
        else if (const itemScript* up = it->m_hangerParent.get())
            it = up;
        else
            return it->m_node;
    }
    engine::Log::Warning(TypeName() + " : Node chain does not end", this);
    return -1;
}

itemScript* itemScript::StackRoot() {
    return const_cast<itemScript*>(static_cast<const itemScript*>(this)->StackRoot());
}

// Follows stack links alone, unlike Node: an item that hangs on something but is not stacked is
// its own root.
const itemScript* itemScript::StackRoot() const {
    const itemScript* it = this;
    for (int guard = 0; it->m_stackParent && guard < kMaxChain; ++guard) it = it->m_stackParent.get();
    return it;
}

itemScript* itemScript::TopStack() {
    itemScript* it = this;
    for (int guard = 0; it->m_stackChild && guard < kMaxChain; ++guard) it = it->m_stackChild.get();
    return it;
}

engine::Transform* itemScript::Parent() const { return StackRoot()->transform().parent(); }

itemScript* itemScript::GetCompareItem() { return m_hangerChild ? m_hangerChild.get() : this; }

bool itemScript::MultiItem() const {
    if (m_stackChild || m_hangerChild) return true;
    for (const auto& c : m_combineChild)
        if (c) return true;
    return false;
}

// The item itself comes first, then the pile above it from bottom to top, then its own hanging and
// combined children. The it != this test ends a ring that leads back to the start, so the item is
// not listed twice.
std::vector<itemScript*> itemScript::GetMultiItems() {
    std::vector<itemScript*> out{this};
    itemScript* it = m_stackChild.get();
    for (int guard = 0; it && it != this && guard < kMaxChain; ++guard) {
        out.push_back(it);
        it = it->m_stackChild.get();
    }
    if (itemScript* h = m_hangerChild.get()) out.push_back(h);
    for (const auto& c : m_combineChild)
        if (itemScript* ci = c.get()) out.push_back(ci);
    return out;
}

void itemScript::AddItems(zoneScript* _zone) {
    if (!_zone) return;
    // GetMultiItems hands over a separate list, so the loop is unaffected if AddItem changes the
    // links.
    for (itemScript* it : GetMultiItems()) _zone->AddItem(it);
}

void itemScript::RemoveItems(zoneScript* _zone) {
    if (!_zone) return;
    for (itemScript* it : GetMultiItems()) _zone->RemoveItem(it);
}

// ---- stack height ------------------------------------------------------------------------------------

float itemScript::StackAddition() const {
    // Share of one height unit the item adds to a pile. Three plates give 0.9999, which
    // GetStackSize rounds up to 1; a fourth gives 1.3332 and so 2. By default 17 pixels count as
    // one unit.
    switch (m_stackID) {
        case stackId::plateSmall:
        case stackId::plateLarge:
        case stackId::teaTowel: return 0.3333f;
        case stackId::bowl:
        case stackId::tray: return 0.5f;
        default: return static_cast<float>(stackPixelSize()) / 17.0f;
    }
}

// Height of the whole pile, whichever of its items is asked. _newItem is a candidate not yet
// linked; passing one already in the pile would count it twice.
int32_t itemScript::GetStackSize(const itemScript* _newItem) const {
    // Down to the bottom item; a hanging item decides the height of what it hangs from.
    const itemScript* bottom = this;
    for (int guard = 0; guard < kMaxChain; ++guard) {
        if (const itemScript* h = bottom->m_hangerChild.get()) return h->m_sizeHanger;
        const itemScript* down = bottom->m_stackParent.get();
        if (!down) break;
        bottom = down;
    }

    if (bottom->m_combineType != combineType::none) {
        bool hasChild = false;
        for (const auto& c : bottom->m_combineChild) hasChild = hasChild || static_cast<bool>(c);
        if (hasChild || (_newItem && _newItem->m_usesCombine)) {
            // Combined parts share the base's space, so the tallest counts instead of the sum:
            // base 2 with parts of 3 and 1 gives 3.
            int32_t result = bottom->m_size;
            for (const auto& c : bottom->m_combineChild)
                if (c) result = std::max(result, c->m_sizeCombine);
            if (_newItem) result = std::max(result, _newItem->m_sizeCombine);
            return result;
        }
    }

    if (bottom->m_stackID == stackId::none || (!bottom->m_stackChild && !_newItem)) return bottom->m_size;

    // A bowl at the bottom counts with its full size, those above with 0.5 each: size 1 plus one
    // more bowl is 1.5, rounded up to 2.
    float sum = bottom->m_stackID == stackId::bowl ? static_cast<float>(bottom->m_size) : bottom->StackAddition();
    const itemScript* it = bottom->m_stackChild.get();
    for (int guard = 0; it && guard < kMaxChain; ++guard, it = it->m_stackChild.get()) sum += it->StackAddition();
    it = _newItem;
    for (int guard = 0; it && guard < kMaxChain; ++guard, it = it->m_stackChild.get()) sum += it->StackAddition();
    return static_cast<int32_t>(std::ceil(sum));
}

// ---- activation -------------------------------------------------------------------------------------

void itemScript::Activate(bool _active) {
    m_environmentEnabled = _active;
    EvaluateEnabled();
    m_canStackOn = _active && m_stackID != stackId::none;
}

void itemScript::ActivateStack(bool _active) {
    itemScript* it = this;
    for (int guard = 0; it && guard < kMaxChain; ++guard) {
        it->m_environmentEnabled = _active;
        it->EvaluateEnabled();
        // Just the top of the pile may take another item; those below are closed whatever _active
        // says.
        if (it->m_stackChild) {
            it->m_canStackOn = false;
            it = it->m_stackChild.get();
        } else {
            it->m_canStackOn = _active && it->m_stackID != stackId::none;
            break;
        }
    }
}

void itemScript::set_unmovable(bool value) {
    m_unmovable = value;
    EvaluateEnabled();
    if (value) SetDisplay(displayType::none, false, false);
}

void itemScript::PropagateMaskInteraction(maskInteraction _maskInteraction) {
    PropagateMaskInteraction(_maskInteraction, true);
}

void itemScript::PropagateMaskInteraction(maskInteraction _maskInteraction, bool _shadow) {
    // Depth first over stack and combine children, without recursion: chains come from data.
    std::vector<itemScript*> stack{this};
    for (int guard = 0; !stack.empty() && guard < kMaxChain; ++guard) {
        itemScript* it = stack.back();
        stack.pop_back();
        it->SetMaskInteraction(_maskInteraction, _shadow);
        // Pushed in reverse so they are popped in list order; the stack child goes on last and is
        // therefore handled first.
        for (auto c = it->m_combineChild.rbegin(); c != it->m_combineChild.rend(); ++c)
            if (itemScript* ci = c->get()) stack.push_back(ci);
        if (itemScript* s = it->m_stackChild.get()) stack.push_back(s);
    }
}
