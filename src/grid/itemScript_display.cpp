// The item's look, sorting order, depth of the split art, mask level and no-split switch, and how
// they pass to linked items.
#include <algorithm>

#include "engine/render/material.h"
#include "engine/render/sorting_group.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"

using engine::Color;
using displayType = itemScript::displayType;

namespace {
// Links come from saves; a broken (cyclic) chain must not hang the game.
constexpr int kMaxChain = 4096;

// What a look draws: the tint (only when it is not white does it apply under the validation
// overlay), the outline colours of the pack-mode looks and the "Outline" tags.
struct Look {
    Color tint;
    bool outlined;  // the pack-mode looks bring their own outline colours
    Color outline1, outline2;
    const char* single;
    const char* split;
    const char* grid;
};

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kNone{0, 0, 0, 0};

// Pure lookup from display type to look, with no item state touched. Types without a case of their
// own, such as none and touchSelect, end in the plain white look with empty tags. ghost matters
// for packedMovable alone, where it turns the green outline into cyan.
Look LookOf(displayType d, bool ghost) {
    auto pack = [](Color c1, Color c2) { return Look{kWhite, true, c1, c2, "Outline", "SplitOutline", "GridOutline"}; };
    switch (d) {
        case displayType::hover: return {kWhite, false, kNone, kNone, "Hover", "SplitHover", "Hover"};
        case displayType::unplacable: return {Color(1, 1, 1, 0.5f), false, kNone, kNone, "", "", ""};
        case displayType::invalid: return {kWhite, false, kNone, kNone, "Outline", "SplitOutline", "GridOutline"};
        case displayType::unpacked: return pack({1, 0, 0}, {1.25f, 0.25f, 0.25f});
        case displayType::packed: return pack({0, 0, 1}, {0.25f, 0.25f, 1.25f});
        case displayType::packedMovable:
            return ghost ? pack({0, 1, 1}, {0.25f, 1.25f, 1.25f}) : pack({0, 1, 0}, {0.25f, 1.25f, 0.25f});
        case displayType::packedUnmovable: return pack({1, 1, 0}, {1.25f, 1.25f, 0.25f});
        case displayType::touchSelectUnplacable: return {Color(0.6f, 0.6f, 0.6f, 1), false, kNone, kNone, "", "", ""};
        case displayType::none:
        case displayType::touchSelect: break;
    }
    return {kWhite, false, kNone, kNone, "", "", ""};
}
}  // namespace

void itemScript::SetDisplay(displayType _display, bool _propagate) { SetDisplay(_display, _propagate, false); }

// Central switch for the look; the other display methods end up here. Without _force an unchanged
// look returns at once, and then _propagate has no effect either, so linked items are not visited.
void itemScript::SetDisplay(displayType _display, bool _propagate, bool _force) {
    // Carried and previewed items are set every frame: nothing to do when the look stays.
    if (!_force && _display == m_display) return;
    m_display = _display;
    const Look look = LookOf(_display, static_cast<bool>(m_packMovableVisual));
    // Under the validation overlay the blink owns the colour of invalid items; white leaves it be.
    if (!(look.tint == kWhite) || !OverlayOn()) SetDisplayColor(look.tint);
    // touchSelect leaves the verdict as it was, because SetTouchDisplay(false) reads m_invalid to
    // bring back the look from before the touch.
    if (_display != displayType::touchSelect) m_invalid = _display == displayType::invalid;
    if (m_pinState != pinState::none) ShowPins(_display != displayType::unplacable);
    if (look.outlined) SetOutlineColors(look.outline1, look.outline2);
    SetOverrideTag(look.single, look.split, look.grid);
    ShowGrid();
    if (_propagate) PropagateDisplay(m_display);
}

// Gives the item and everything linked below it in the tree a look, judging children anew where
// needed. Each step carries its own look, since a child found invalid passes that on to its own
// children.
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
        // Called without propagation, as this loop does the walking. An item that already has the
        // look is not repainted, yet its children are still visited.
        it->SetDisplay(d, false);
        if (!it->MultiItem()) continue;
        // Only a valid or invalid look is re-judged for what rests on the item.
        zoneScript* zone = nullptr;
        if (d == displayType::none || d == displayType::invalid)
            zone = it->gameObject().GetComponentInParent<zoneScript>(true);
        // Node climbs to the carrier of the whole pile, so children are judged against the node it
        // stands on, not one of their own.
        const int32_t node = it->Node();
        auto judged = [&](itemScript* child) {
            const auto style = zone->GetStyle<itemScript>(node);
            return zone->IsItemValid(child, it, node, style) ? displayType::none : displayType::invalid;
        };
        // Children that inherit validity take the parent's look unchanged, as do all of them when
        // no zone was looked up or found. That !zone test also guards judged, which uses zone
        // without a check.
        std::vector<Step> next;
        if (itemScript* s = it->m_stackChild.get())
            next.push_back({s, s->m_stackInheritValid || !zone ? d : judged(s)});
        if (itemScript* h = it->m_hangerChild.get())
            next.push_back({h, h->m_stackInheritValid || !zone ? d : judged(h)});
        for (const auto& c : it->m_combineChild)
            if (itemScript* ci = c.get()) next.push_back({ci, ci->m_stackInheritValid || !zone ? d : judged(ci)});
        // Pushed backwards so the stack child is handled first, then the hanging one, then the
        // combined parts. An item linked to itself is left out.
        for (auto n = next.rbegin(); n != next.rend(); ++n)
            if (n->item != it) todo.push_back(*n);
    }
}

// Judges each item of the pile by itself for the given zone and node type. SetDisplay with
// propagation also reaches the hanging and combined children; items higher in the pile get their
// own verdict afterwards, because the loop runs from bottom to top.
void itemScript::PropagateDisplay(zoneScript::zoneType _zoneType, zoneScript::itemNode::nodeType _nodeType) {
    itemScript* it = this;
    for (int guard = 0; it && guard < kMaxChain; ++guard, it = it->m_stackChild.get())
        it->SetDisplay(it->EvaulateValid(_zoneType, _nodeType) ? displayType::none : displayType::invalid, true);
}

void itemScript::SetTouchDisplay(bool _active) {
    SetDisplay(_active ? displayType::touchSelect : m_invalid ? displayType::invalid : displayType::none, true);
}

void itemScript::SetDisplayColor(Color _color) {
    for (auto& r : m_renderers)
        if (r) r->set_color(_color);
    for (auto& r : m_renderersBack)
        if (r) r->set_color(_color);
}

// One front renderer takes the single tag, several take the split one. The back material gets the
// single tag however many renderers it has.
void itemScript::SetOverrideTag(const std::string& _single, const std::string& _split, const std::string& _grid) {
    static constexpr const char* kTag = "Outline";
    if (m_mat && !m_renderers.empty()) m_mat->SetOverrideTag(kTag, m_renderers.size() == 1 ? _single : _split);
    if (m_matBack && !m_renderersBack.empty()) m_matBack->SetOverrideTag(kTag, _single);
    if (m_matGrid) m_matGrid->SetOverrideTag(kTag, _grid);
}

void itemScript::SetOutlineColors(Color _color1, Color _color2) {
    auto apply = [&](engine::Material& m) {
        m.SetColor("_OutlineColor1", _color1);
        m.SetColor("_OutlineColor2", _color2);
    };
    if (m_mat && m_renderer) apply(*m_mat);
    if (m_matBack && !m_renderersBack.empty()) apply(*m_matBack);
    if (m_matGrid) apply(*m_matGrid);
}

void itemScript::SetSortingLayer(int32_t _sortingLayer) {
    if (_sortingLayer == m_sortingLayer) return;
    // Remembered on the item as well, because SetCombineMask later reads it to sort the group or
    // to give the first renderer its order back.
    m_sortingLayer = _sortingLayer;
    for (auto& r : m_renderers)
        if (r) r->set_sortingOrder(_sortingLayer);
    // Inside a combine base the group sorts as one; its first renderer sorts within it.
    if (engine::SortingGroup* group = m_combineGroup.get(); m_usesCombine && group && group->enabled()) {
        // The loop above has just given this renderer the outer layer; inside the group it has to
        // return to 0.
        if (!m_renderers.empty() && m_renderers[0]) m_renderers[0]->set_sortingOrder(0);
        group->set_sortingOrder(_sortingLayer);
    }
    for (auto& r : m_renderersBack)
        if (r) r->set_sortingOrder(_sortingLayer);
    if (m_rendererShadow) m_rendererShadow->set_sortingOrder(_sortingLayer);
    ShowGrid();
}

// Climbs the pile and takes along what hangs on or is combined with each of its items, one link
// deep.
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
    // Ids 0 and -2 mean no mask and give 0. Otherwise the order lies above the item's height by at
    // least 1: size 2 with id 3 gives 5, with id -1 it gives 3.
    m_maskFrontSortingOrder = (_maskId != 0 && _maskId != -2) ? _size + std::max(1, _maskId) : 0;
    m_maskId = _maskId;
    UpdateMask();
}

// Hands the same level and height to the item and all it reaches through stack, hanger and combine
// links. The cap of kMaxChain counts visited items here, not the depth of one chain.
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

void itemScript::UpdateMask() {
    const bool hidden = m_maskId == 0 || m_maskId == -2;
    // Id -1 is the one case where the back order depends on the foreground count: -1 with a count,
    // 0 without. Other visible ids use 1.
    const int32_t back = m_maskId != -1 ? 1 : m_foreground != 0 ? -1 : 0;
    for (auto& ref : m_mask) {
        engine::SpriteMask* mask = ref.get();
        if (!mask) continue;
        mask->gameObject().SetActive(!hidden);
        if (hidden) continue;
        mask->set_frontSortingOrder(m_maskFrontSortingOrder);
        mask->set_backSortingOrder(back);
    }
    if (!hidden) ConfigureMaskArt();
}

// ---- depth of the split segments ------------------------------------------------------------------

void itemScript::PropagateDepth(int32_t _foreground) {
    itemScript* it = this;
    for (int guard = 0; it && guard < kMaxChain; ++guard, it = it->m_stackChild.get()) it->ConfigureDepth(_foreground);
}

// Sets the z of each split segment and of the shadow. Items with equal widths have no split to
// arrange and return early.
void itemScript::ConfigureDepth(int32_t _foreground) {
    // Carried and previewed items come here every frame: only a new foreground count moves anything.
    if (m_xWidth == m_yWidth || _foreground == m_foreground) return;
    m_foreground = _foreground;
    const int32_t a = std::min(m_xWidth, m_yWidth), b = std::max(m_xWidth, m_yWidth);
    if (a <= 0) return;  // widths the set-up checks reject
    // Number of segments, the longer side divided by the shorter and rounded up: 5 by 2 needs 3.
    const int32_t n = (b + a - 1) / a;
    // A count of 0 means no foreground limit; 99 stands in as a bound that ordinary widths stay
    // below.
    const int32_t limit = m_foreground != 0 ? m_foreground - 1 : 99;
    if (m_renderer) {
        // Segments at or past the foreground limit draw in front of the room.
        for (int32_t k = 1; k < n && k < static_cast<int32_t>(m_renderers.size()); ++k) {
            engine::SpriteRenderer* r = m_renderers[static_cast<size_t>(k)].get();
            if (!r) continue;
            const int32_t c = k * a;
            // With widths 2 and 5 and a foreground of 4 the limit is 3. Segment 1 starts at 2 and
            // gets 2 * 0.07 = 0.14; segment 2 starts at 4, past the limit, and gets 6 + 3 * 0.07 =
            // 6.21. The min keeps the offset within b - a for a last segment that is not full.
            const float d = (c < limit ? 0.0f : 6.0f) + static_cast<float>(std::min(c, b - a)) * 0.07f;
            r->transform().set_localPosition({0, 0, d});
            // Overwritten on each pass, so the shadow ends up at the depth of the last segment
            // placed.
            m_shadowDepth = d;
        }
    }
    // A stacked item with its own stack shadow ignores the segment depth and uses this fixed one,
    // so the test must follow the loop.
    if (m_stackParent && m_stackShadow) m_shadowDepth = -0.003f;
    if (engine::SpriteRenderer* shadow = m_rendererShadow.get())
        shadow->transform().set_localPosition({0, 0, m_shadowDepth});
    ShowGrid();
}

void itemScript::PropagateNoSplit(bool _noSplit) {
    // The item, its stack chain and its hanging chain, each drawn split or whole again.
    std::vector<itemScript*> todo{this};
    for (int guard = 0; !todo.empty() && guard < kMaxChain; ++guard) {
        itemScript* it = todo.back();
        todo.pop_back();
        // The flag is set before SetState runs again with the unchanged state, so that the redraw
        // happens with the new setting in place.
        it->m_noSplit = _noSplit;
        it->SetState(it->m_state);
        if (itemScript* h = it->m_hangerChild.get()) todo.push_back(h);
        if (itemScript* s = it->m_stackChild.get()) todo.push_back(s);
    }
}

// ---- total size (the oversize test of validity) --------------------------------------------------

void itemScript::SumTotalSize(itemScript* _stack) {
    // Adds up the item and everything beneath it, then lets the items above continue from that
    // sum. A tea towel put on a tray gets 0.3333 + 0.5 = 0.8333, and a plate on top of it 1.1666.
    // Items that cannot stack enter with their full m_size. Unlike GetStackSize nothing is
    // rounded.
    m_totalSize = m_stackID != stackId::none ? StackAddition() : static_cast<float>(m_size);
    const itemScript* below = _stack;
    for (int guard = 0; below && guard < kMaxChain; ++guard, below = below->m_stackParent.get())
        m_totalSize += below->StackAddition();
    if (itemScript* above = m_stackChild.get()) above->PropagateTotalSize(m_totalSize);
}

// _size is the total up to the item below, without this one; each item adds its own share and
// stores the running sum.
void itemScript::PropagateTotalSize(float _size) {
    itemScript* it = this;
    float total = _size;
    for (int guard = 0; it && guard < kMaxChain; ++guard, it = it->m_stackChild.get()) {
        total += it->StackAddition();
        it->m_totalSize = total;
    }
}
