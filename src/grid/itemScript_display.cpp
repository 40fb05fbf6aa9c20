// The item's look, sorting order, mask level and no-split switch, and how they pass to linked items.
// The tints, outline colours, tags, pins and grid preview of each look come with the display rules.
#include <algorithm>

#include "engine/render/sprite_renderer.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"

namespace {
// Links come from saves; a broken (cyclic) chain must not hang the game.
constexpr int kMaxChain = 4096;
}  // namespace

void itemScript::SetDisplay(displayType _display, bool _propagate) { SetDisplay(_display, _propagate, false); }

void itemScript::SetDisplay(displayType _display, bool _propagate, bool _force) {
    // Carried and previewed items are set every frame: nothing to do when the look stays.
    if (!_force && _display == m_display) return;
    m_display = _display;
    // LATER: the tint of the look (white unless the validation overlay is on).
    if (_display != displayType::touchSelect) m_invalid = _display == displayType::invalid;
    // LATER: pins shown or hidden, outline colours and tags of the look.
    ShowGrid();
    if (_propagate) PropagateDisplay(m_display);
}

void itemScript::PropagateDisplay(displayType _display) {
    // Depth first down the links without recursion: chains come from data.
    struct Step {
        itemScript* item;
        displayType display;
    };
    std::vector<Step> todo{{this, _display}};
    for (int guard = 0; !todo.empty() && guard < kMaxChain; ++guard) {
        const Step step = todo.back();
        todo.pop_back();
        itemScript* it = step.item;
        const displayType d = step.display;
        it->SetDisplay(d, false);
        if (!it->MultiItem()) continue;
        // Only a valid or invalid look is re-judged for what rests on the item.
        zoneScript* zone = nullptr;
        if (d == displayType::none || d == displayType::invalid) zone = it->gameObject().GetComponentInParent<zoneScript>(true);
        const int32_t node = it->Node();
        auto judged = [&](itemScript* child) {
            const auto style = zone->GetStyle<itemScript>(node);
            return zone->IsItemValid(child, it, node, style) ? displayType::none : displayType::invalid;
        };
        std::vector<Step> next;
        if (itemScript* s = it->m_stackChild.get())
            next.push_back({s, s->m_stackInheritValid || !zone ? d : judged(s)});
        if (itemScript* h = it->m_hangerChild.get())
            next.push_back({h, h->m_stackInheritValid || !zone ? d : judged(h)});
        for (const auto& c : it->m_combineChild)
            if (itemScript* ci = c.get()) next.push_back({ci, ci->m_stackInheritValid || !zone ? d : judged(ci)});
        for (auto n = next.rbegin(); n != next.rend(); ++n)
            if (n->item != it) todo.push_back(*n);
    }
}

void itemScript::SetSortingLayer(int32_t _sortingLayer) {
    if (_sortingLayer == m_sortingLayer) return;
    m_sortingLayer = _sortingLayer;
    for (auto& r : m_renderers)
        if (r) r->set_sortingOrder(_sortingLayer);
    // LATER: a combinable item's enabled combine group takes the order instead of its first renderer.
    for (auto& r : m_renderersBack)
        if (r) r->set_sortingOrder(_sortingLayer);
    if (m_rendererShadow) m_rendererShadow->set_sortingOrder(_sortingLayer);
    ShowGrid();
}

void itemScript::PropagateSortingLayer(int32_t _sortingLayer) {
    itemScript* it = this;
    for (int guard = 0; it && guard < kMaxChain; ++guard) {
        it->SetSortingLayer(_sortingLayer);
        if (itemScript* h = it->m_hangerChild.get()) h->SetSortingLayer(_sortingLayer);
        for (const auto& c : it->m_combineChild)
            if (itemScript* ci = c.get()) ci->SetSortingLayer(_sortingLayer);
        it = it->m_stackChild.get();
    }
}

void itemScript::SetMaskLevel(int32_t _maskId, int32_t _size) {
    m_maskFrontSortingOrder = (_maskId != 0 && _maskId != -2) ? _size + std::max(1, _maskId) : 0;
    m_maskId = _maskId;
    UpdateMask();
}

void itemScript::PropagateMaskLevel(int32_t _maskLevel, int32_t _size) {
    std::vector<itemScript*> todo{this};
    for (int guard = 0; !todo.empty() && guard < kMaxChain; ++guard) {
        itemScript* it = todo.back();
        todo.pop_back();
        it->SetMaskLevel(_maskLevel, _size);
        for (auto c = it->m_combineChild.rbegin(); c != it->m_combineChild.rend(); ++c)
            if (itemScript* ci = c->get()) todo.push_back(ci);
        if (itemScript* h = it->m_hangerChild.get()) todo.push_back(h);
        if (itemScript* s = it->m_stackChild.get()) todo.push_back(s);
    }
}

void itemScript::PropagateNoSplit(bool _noSplit) {
    // The item, its stack chain and its hanging chain, each drawn split or whole again.
    std::vector<itemScript*> todo{this};
    for (int guard = 0; !todo.empty() && guard < kMaxChain; ++guard) {
        itemScript* it = todo.back();
        todo.pop_back();
        it->m_noSplit = _noSplit;
        it->SetState(it->m_state);
        if (itemScript* h = it->m_hangerChild.get()) todo.push_back(h);
        if (itemScript* s = it->m_stackChild.get()) todo.push_back(s);
    }
}

// ---- total size (the oversize test of validity) --------------------------------------------------

void itemScript::SumTotalSize(itemScript* _stack) {
    m_totalSize = m_stackID != stackId::none ? StackAddition() : static_cast<float>(m_size);
    const itemScript* below = _stack;
    for (int guard = 0; below && guard < kMaxChain; ++guard, below = below->m_stackParent.get())
        m_totalSize += below->StackAddition();
    if (itemScript* above = m_stackChild.get()) above->PropagateTotalSize(m_totalSize);
}

void itemScript::PropagateTotalSize(float _size) {
    itemScript* it = this;
    float total = _size;
    for (int guard = 0; it && guard < kMaxChain; ++guard, it = it->m_stackChild.get()) {
        total += it->StackAddition();
        it->m_totalSize = total;
    }
}
