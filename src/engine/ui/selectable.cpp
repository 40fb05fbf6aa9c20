/*
 * Turns pointer, selection and canvas-group events into one visual state per UI element, and finds
 * which element a directional move lands on. The event handlers set flags, and Refresh reduces
 * them to a state that DoStateTransition fades onto the target graphic. A move goes to an explicit
 * target or to FindSelectable, which scores candidates by alignment and distance. That search
 * walks the live selectables, or a shared grid while a SearchScope is open; both paths score
 * through SearchBest. Buttons and toggles add a click and submit action on top of the same states.
 */
#include "engine/ui/selectable.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(Selectable)
ENGINE_REGISTER_COMPONENT(Button)
ENGINE_REGISTER_COMPONENT(Toggle)

void ColorBlock::fields(Fields& f) {
    f("normalColor", normalColor);
    f("highlightedColor", highlightedColor);
    f("pressedColor", pressedColor);
    f("selectedColor", selectedColor);
    f("disabledColor", disabledColor);
    f("colorMultiplier", colorMultiplier);
    f("fadeDuration", fadeDuration);
}

void Navigation::fields(Fields& f) {
    f("mode", mode);
    f("wrapAround", wrapAround);
    f("selectOnUp", selectOnUp);
    f("selectOnDown", selectOnDown);
    f("selectOnLeft", selectOnLeft);
    f("selectOnRight", selectOnRight);
}

void Selectable::selectableFields(Fields& f) {
    f("interactable", m_interactable);
    f("transition", m_transition);
    f("colors", m_colors);
    f("targetGraphic", m_targetGraphic);
    f("navigation", m_navigation);
}

void Selectable::fields(Fields& f) { selectableFields(f); }

void Selectable::set_interactable(bool v) {
    if (v == m_interactable) return;
    m_interactable = v;
    // An element that can't be used must not keep the selection. The flag is already false here,
    // so a refresh set off by dropping the selection works out Disabled.
    if (!v)
        if (auto* es = EventSystem::current(); es && es->currentSelectedGameObject() == &gameObject())
            es->SetSelectedGameObject(nullptr);
    Refresh();
}

void Selectable::set_colors(const ColorBlock& c) {
    m_colors = c;
    Refresh();
}

bool Selectable::IsInteractable() const { return m_interactable && m_groupsAllow; }

// The groups' answer is cached in m_groupsAllow, so IsInteractable only reads flags. It is renewed
// here and in OnEnable, and nothing is redrawn when the answer stays the same.
void Selectable::OnCanvasGroupChanged() {
    bool allow = CanvasGroup::GroupsAllowInteraction(gameObject());
    if (allow == m_groupsAllow) return;
    m_groupsAllow = allow;
    Refresh();
}

void Selectable::OnEnable() {
    LiveSet<Selectable>::Add(this);
    m_groupsAllow = CanvasGroup::GroupsAllowInteraction(gameObject());
    // The object may have become the selection before this component was enabled, so the flag is
    // taken from the event system instead of waiting for OnSelect.
    if (auto* es = EventSystem::current(); es && es->currentSelectedGameObject() == &gameObject())
        m_hasSelection = true;
    // Instant, so an element that appears shows its state at once instead of fading into it.
    Refresh(true);
}

void Selectable::OnDisable() {
    LiveSet<Selectable>::Remove(this);
    // OnEnable does not reset these flags, so without this an element disabled under the pointer
    // would come back looking hovered or pressed.
    m_pointerInside = m_pointerDown = false;
    Refresh(true);
}

// The order of the tests is the priority of the states. A selected element under the pointer shows
// Selected, not Highlighted, and a held one shows Pressed even after the pointer has left it,
// because OnPointerExit clears only m_pointerInside.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (m_pointerDown) return SelectionState::Pressed;
    if (m_hasSelection) return SelectionState::Selected;
    if (m_pointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Refresh(bool instant) {
    SelectionState s = currentSelectionState();
    m_shown = s;
    DoStateTransition(s, instant);
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    // Without the tint transition or a target graphic a state has no look here, but the flags are
    // still kept, so currentSelectionState stays right.
    if (m_transition != Transition::ColorTint || !m_targetGraphic) return;
    Color c = m_colors.normalColor;
    switch (state) {
        case SelectionState::Normal: c = m_colors.normalColor; break;
        case SelectionState::Highlighted: c = m_colors.highlightedColor; break;
        case SelectionState::Pressed: c = m_colors.pressedColor; break;
        case SelectionState::Selected: c = m_colors.selectedColor; break;
        case SelectionState::Disabled: c = m_colors.disabledColor; break;
    }
    m_targetGraphic->CrossFadeColor(c * m_colors.colorMultiplier, instant ? 0.0f : m_colors.fadeDuration, true);
}

// A request made while the event system is already changing its selection is dropped, which keeps
// a handler of that change from starting another one inside it.
void Selectable::Select() {
    auto* es = EventSystem::current();
    if (es && !es->alreadySelecting()) es->SetSelectedGameObject(&gameObject());
}

std::vector<Selectable*> Selectable::allSelectables() {
    std::vector<Selectable*> out;
    World* w = World::current();
    if (!w) return out;
    return LiveSet<Selectable>::In(*w);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    m_pointerInside = true;
    Refresh();
}
void Selectable::OnPointerExit(PointerEventData&) {
    m_pointerInside = false;
    Refresh();
}
// Navigation mode None also keeps a click from selecting the element. The press is recorded even
// when the element isn't interactable: Disabled outranks Pressed, so it shows only if interaction
// is allowed again while the button is held.
void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerEventData::Button::Left) return;
    if (IsInteractable() && m_navigation.mode != Navigation::Mode::None) Select();
    m_pointerDown = true;
    Refresh();
}
void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != PointerEventData::Button::Left) return;
    m_pointerDown = false;
    Refresh();
}
void Selectable::OnSelect() {
    m_hasSelection = true;
    Refresh();
}
void Selectable::OnDeselect() {
    m_hasSelection = false;
    Refresh();
}

void Selectable::OnMove(AxisEventData& e) {
    Selectable* next = nullptr;
    switch (e.moveDir) {
        case MoveDirection::Left: next = FindSelectableOnLeft(); break;
        case MoveDirection::Right: next = FindSelectableOnRight(); break;
        case MoveDirection::Up: next = FindSelectableOnUp(); break;
        case MoveDirection::Down: next = FindSelectableOnDown(); break;
        case MoveDirection::None: break;
    }
    // The event is marked used only when there is somewhere to go; a move with no target leaves it
    // as it was.
    if (next && next->isActiveAndEnabled()) {
        e.used = true;
        next->Select();
    }
}

namespace {

using Mode = Navigation::Mode;

// Null for an unset target, for an object without a selectable and for an inactive one. An
// explicit move then goes nowhere; it does not fall back to the search by direction.
Selectable* explicitTarget(const Ref<Component>& r) {
    auto* s = dynamic_cast<Selectable*>(r.get());
    // A scene names the target's object, whose reference reads as the object's first component.
    if (!s && r) s = r->GetComponent<Selectable>();
    return s && s->isActiveAndEnabled() ? s : nullptr;
}

// The point where a ray from the rect's centre along dir leaves the rect.
Vector2 edgePoint(const Rect& r, Vector2 dir) {
    // The ray leaves through whichever side it meets first, so the smaller of the two travel
    // distances counts. For a 100 by 40 rect and dir (0.6, 0.8), tx is 50 / 0.6 = 83.3 and ty is
    // 20 / 0.8 = 25, so the point lies 15 right of and 20 above the centre.
    Vector2 c = r.center();
    float hx = r.width * 0.5f, hy = r.height * 0.5f;
    // A ray along one axis never reaches the sides of the other; infinity leaves that axis out of
    // the minimum and avoids dividing by zero.
    float tx = dir.x != 0 ? hx / std::fabs(dir.x) : std::numeric_limits<float>::infinity();
    float ty = dir.y != 0 ? hy / std::fabs(dir.y) : std::numeric_limits<float>::infinity();
    float t = std::min(tx, ty);
    if (!std::isfinite(t)) return c;
    return {c.x + dir.x * t, c.y + dir.y * t};
}

}  // namespace

namespace {

// Applies to candidates, not to the element the search starts from. Mode None makes an element
// unreachable by search, while one in Explicit mode can still be found.
bool navigable(const Selectable& s) { return s.IsInteractable() && s.navigation().mode != Mode::None; }

// The running best of a search: the most aligned and nearest ahead and, for a wrap, the farthest
// behind. Equal scores go to the selectable first in enabling order, as a plain walk in that order
// keeps the first it met.
struct SearchBest {
    // dir must have length 1: the ring cut-off in SearchIndex::Search relies on dot being no
    // larger than the distance.
    Vector2 from, dir;
    bool wrap = false;
    float best = -std::numeric_limits<float>::infinity(), farthest = -std::numeric_limits<float>::infinity();
    Selectable *pick = nullptr, *far = nullptr;
    size_t pickOrder = 0, farOrder = 0;

    // The score ahead is dot / sq, the cosine of the angle divided by the distance. With dir (1,
    // 0), an offset of (10, 0) scores 10 / 100 = 0.1, while (20, 0) and (10, 10) both score 0.05
    // and tie, so of those two the one enabled first wins. Order breaks ties explicitly because
    // the grid does not visit candidates in enabling order.
    void consider(Selectable* s, Vector2 c, size_t order) {
        Vector2 v{c.x - from.x, c.y - from.y};
        float dot = dir.x * v.x + dir.y * v.y;
        float sq = v.x * v.x + v.y * v.y;
        // For a wrap the distance counts in favour: at offset (-10, 0) the score is 10 * 100 =
        // 1000, at (-20, 0) it is 20 * 400 = 8000, so the farther one wins.
        if (wrap && dot < 0) {
            // Behind: the farthest along the way back is where a wrap lands.
            float score = -dot * sq;
            if (score > farthest || (score == farthest && far && order < farOrder)) {
                farthest = score;
                far = s;
                farOrder = order;
            }
            return;
        }
        // Candidates exactly sideways or, without a wrap, behind are rejected. The test on sq
        // keeps the division below away from zero.
        if (dot <= 0 || sq <= 0) return;
        float score = dot / sq;
        if (score > best || (score == best && pick && order < pickOrder)) {
            best = score;
            pick = s;
            pickOrder = order;
        }
    }
    Selectable* result() const { return pick ? pick : (wrap ? far : nullptr); }
};

// The navigable selectables of one world on a grid of square cells, their centres fixed when the
// outermost search scope opened.
struct SearchIndex {
    // Null while no scope is open. FindSelectable compares it with the current world before using
    // the grid.
    World* world = nullptr;
    int depth = 0;
    struct Entry {
        Selectable* s;
        Vector2 c;
    };
    std::vector<Entry> entries;  // in enabling order
    // Holds only the selectables in entries, so a lookup can miss for a search that starts from an
    // element that isn't navigable.
    std::unordered_map<const Selectable*, Rect> rects;
    Vector2 origin{};
    float cell = 1;
    int cols = 1, rows = 1;
    std::vector<uint32_t> cellStart, cellItems;  // cell k holds cellItems[cellStart[k] .. cellStart[k + 1])

    // The start point of a search may lie outside the grid, so the result can be negative or
    // beyond the last cell. The clamp comes before the conversion because turning a float too
    // large for int into one is undefined.
    int cellOf(float d) const {
        float c = std::floor(d / cell);
        return int(std::clamp(c, -1048576.0f, 1048576.0f));
    }

    void Build(World* into) {
        world = into;
        entries.clear();
        rects.clear();
        size_t order = 0;
        for (Selectable* s : Selectable::allSelectables()) {
            ++order;
            if (!navigable(*s)) continue;
            auto* rt = s->GetComponent<RectTransform>();
            if (!rt) continue;
            Rect r = rt->canvasRect();
            rects.emplace(s, r);
            entries.push_back({s, r.center()});
        }
        if (entries.empty()) return;
        Vector2 lo = entries[0].c, hi = entries[0].c;
        for (const Entry& e : entries) {
            lo = {std::min(lo.x, e.c.x), std::min(lo.y, e.c.y)};
            hi = {std::max(hi.x, e.c.x), std::max(hi.y, e.c.y)};
        }
        origin = lo;
        // A hundred selectables over 1000 by 400 units get cells of sqrt(400000 / 100) = 63.2
        // units, so 16 columns and 7 rows. Ten in a row 900 units long get cells of 90 units, so
        // 11 columns and one row.
        const float w = hi.x - lo.x, h = hi.y - lo.y, n = float(entries.size());
        // About one selectable a cell over the area they cover; a line of them gets cells along it.
        cell = (w > 0 && h > 0) ? std::sqrt(w * h / n) : std::max(w, h) / n;
        // A single entry, or several with the same centre, gives a size of zero; any positive size
        // then puts them all in one cell.
        if (!(cell > 0) || !std::isfinite(cell)) cell = 1;
        cell = std::max(cell, std::max(w, h) / 1000.0f);  // at most about a thousand cells a side
        cols = int(w / cell) + 1;
        rows = int(h / cell) + 1;
        // A counting sort follows. Each count is stored one place late, so the running sum turns
        // counts into start positions: cells with 2, 0 and 1 items give 0, 2, 0, 1 and then 0, 2,
        // 2, 3. The extra last element gives the last cell its end.
        cellStart.assign(size_t(cols) * size_t(rows) + 1, 0);
        std::vector<uint32_t> of(entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            int x = std::clamp(cellOf(entries[i].c.x - origin.x), 0, cols - 1);
            int y = std::clamp(cellOf(entries[i].c.y - origin.y), 0, rows - 1);
            of[i] = uint32_t(y * cols + x);
            ++cellStart[of[i] + 1];
        }
        for (size_t k = 1; k < cellStart.size(); ++k) cellStart[k] += cellStart[k - 1];
        cellItems.assign(entries.size(), 0);
        // A working copy of the starts that moves forward as cells fill, so cellStart itself stays
        // intact for Search.
        std::vector<uint32_t> fill(cellStart.begin(), cellStart.end() - 1);
        for (size_t i = 0; i < entries.size(); ++i) cellItems[fill[of[i]]++] = uint32_t(i);
    }

    // Visits the cells in rings around the start point's cell. A better candidate than one of score
    // s lies nearer than 1 / s (score = dot / |v|^2 <= 1 / |v|), and ring r is at least (r - 1)
    // cells away, so the rings stop once they are past that; cells wholly behind are skipped.
    void Search(const Selectable* self, SearchBest& b) const {
        // The farthest element behind has no distance bound that could end the rings early, so a
        // wrapping search looks at every entry.
        if (b.wrap) {
            for (size_t i = 0; i < entries.size(); ++i)
                if (entries[i].s != self) b.consider(entries[i].s, entries[i].c, i);
            return;
        }
        // Not clamped to the grid: ring distances must be counted from where the start point
        // really is, even outside it.
        const int cx = cellOf(b.from.x - origin.x), cy = cellOf(b.from.y - origin.y);
        // Along an axis only the cells from the start point's on can hold anything ahead.
        int x0 = 0, x1 = cols - 1, y0 = 0, y1 = rows - 1;
        if (b.dir.y == 0) (b.dir.x > 0 ? x0 : x1) = b.dir.x > 0 ? std::max(x0, cx) : std::min(x1, cx);
        if (b.dir.x == 0) (b.dir.y > 0 ? y0 : y1) = b.dir.y > 0 ? std::max(y0, cy) : std::min(y1, cy);
        if (x0 > x1 || y0 > y1) return;
        // The farthest ring that can still touch the allowed cells. From column 5 with columns 5
        // to 15 and row 3 with rows 0 to 6, the distances are 0, 10, 3 and 3, so ring 10 is the
        // last.
        const int maxRing = std::max({std::abs(x0 - cx), std::abs(x1 - cx), std::abs(y0 - cy), std::abs(y1 - cy)});
        const auto visit = [&](int x, int y) {
            const float left = origin.x + float(x) * cell, bottom = origin.y + float(y) * cell;
            // Measures the corner of the cell that lies farthest along dir. If even that corner is
            // behind the start point, so is the whole cell; the small tolerance keeps rounding
            // from dropping a cell on the border.
            const float ahead = b.dir.x * ((b.dir.x > 0 ? left + cell : left) - b.from.x) +
                                b.dir.y * ((b.dir.y > 0 ? bottom + cell : bottom) - b.from.y);
            if (ahead < -cell * 1e-3f) return;
            const size_t k = size_t(y) * size_t(cols) + size_t(x);
            for (uint32_t j = cellStart[k]; j < cellStart[k + 1]; ++j) {
                const Entry& e = entries[cellItems[j]];
                if (e.s != self) b.consider(e.s, e.c, cellItems[j]);
            }
        };
        const auto row = [&](int y, int from, int to) {
            if (y < y0 || y > y1) return;
            for (int x = std::max(from, x0); x <= std::min(to, x1); ++x) visit(x, y);
        };
        const auto column = [&](int x, int from, int to) {
            if (x < x0 || x > x1) return;
            for (int y = std::max(from, y0); y <= std::min(to, y1); ++y) visit(x, y);
        };
        for (int r = 0; r <= maxRing; ++r) {
            // With a pick straight ahead at distance 100, best is 0.01 and 1 / best is 100. For
            // cells of 63.2 units, ring 2 is at least 63.2 away and is searched, while ring 3 is
            // at least 126.4 away and ends the loop. The margin covers rounding and lets equal
            // scores still be met, so the tie rule holds.
            if (b.pick && r >= 2 && float(r - 1) * cell > (1.0f / b.best) * 1.001f + 1e-3f) break;
            if (r == 0) {
                row(cy, cx, cx);
                continue;
            }
            row(cy - r, cx - r, cx + r);
            row(cy + r, cx - r, cx + r);
            // The two rows already cover the corners of the ring, so the columns stop one cell
            // short at both ends and no cell is visited twice.
            column(cx - r, cy - r + 1, cy + r - 1);
            column(cx + r, cy - r + 1, cy + r - 1);
        }
    }
};

// One index serves all scopes and searches. Nothing locks it, so they must run on the same thread.
SearchIndex& searchIndex() {
    static SearchIndex index;
    return index;
}

}  // namespace

Selectable::SearchScope::SearchScope() {
    SearchIndex& index = searchIndex();
    // Only the outermost scope builds; a nested one shares that grid, which is why nothing may
    // change until the outermost scope closes.
    if (index.depth++ == 0) index.Build(World::current());
}

Selectable::SearchScope::~SearchScope() {
    SearchIndex& index = searchIndex();
    // The entries hold plain pointers to selectables, so they are dropped as soon as the promise
    // that nothing changes ends.
    if (--index.depth == 0) {
        index.world = nullptr;
        index.entries.clear();
        index.rects.clear();
    }
}

Selectable* Selectable::FindSelectable(Vector2 dir) const {
    float len = std::sqrt(dir.x * dir.x + dir.y * dir.y);
    if (len <= 0) return nullptr;
    dir = {dir.x / len, dir.y / len};
    const SearchIndex& index = searchIndex();
    // If the current world is no longer the one that was indexed, the search falls back to the
    // plain walk instead of answering from another world.
    const bool indexed = index.depth > 0 && index.world && index.world == World::current();
    Rect own;
    if (auto it = indexed ? index.rects.find(this) : index.rects.end(); indexed && it != index.rects.end()) {
        own = it->second;
    } else {
        auto* rt = GetComponent<RectTransform>();
        if (!rt) return nullptr;
        own = rt->canvasRect();
    }
    SearchBest b;
    // Starting at the edge instead of the centre keeps a wide element's own size out of the
    // distance to its neighbours.
    b.from = edgePoint(own, dir);
    b.dir = dir;
    b.wrap = m_navigation.wrapAround && (m_navigation.mode == Mode::Horizontal || m_navigation.mode == Mode::Vertical);
    if (indexed) {
        index.Search(this, b);
        return b.result();
    }
    // Counts skipped selectables too, unlike the positions in the index. Only the relative order
    // matters for ties, so both paths pick the same element.
    size_t order = 0;
    for (Selectable* s : allSelectables()) {
        ++order;
        if (s == this || !navigable(*s)) continue;
        auto* srt = s->GetComponent<RectTransform>();
        if (!srt) continue;
        b.consider(s, srt->canvasRect().center(), order);
    }
    return b.result();
}

// The mode decides who answers: Explicit uses the assigned target, Horizontal and Automatic
// search, and Vertical and None give null. The other three directions follow the same pattern,
// with y pointing up.
Selectable* Selectable::FindSelectableOnLeft() const {
    if (m_navigation.mode == Mode::Explicit) return explicitTarget(m_navigation.selectOnLeft);
    if (m_navigation.mode == Mode::Horizontal || m_navigation.mode == Mode::Automatic) return FindSelectable({-1, 0});
    return nullptr;
}
Selectable* Selectable::FindSelectableOnRight() const {
    if (m_navigation.mode == Mode::Explicit) return explicitTarget(m_navigation.selectOnRight);
    if (m_navigation.mode == Mode::Horizontal || m_navigation.mode == Mode::Automatic) return FindSelectable({1, 0});
    return nullptr;
}
Selectable* Selectable::FindSelectableOnUp() const {
    if (m_navigation.mode == Mode::Explicit) return explicitTarget(m_navigation.selectOnUp);
    if (m_navigation.mode == Mode::Vertical || m_navigation.mode == Mode::Automatic) return FindSelectable({0, 1});
    return nullptr;
}
Selectable* Selectable::FindSelectableOnDown() const {
    if (m_navigation.mode == Mode::Explicit) return explicitTarget(m_navigation.selectOnDown);
    if (m_navigation.mode == Mode::Vertical || m_navigation.mode == Mode::Automatic) return FindSelectable({0, -1});
    return nullptr;
}

// ---- buttons ---------------------------------------------------------------------------------

void Button::fields(Fields& f) {
    selectableFields(f);
    f("onClick", onClick);
}

// Shared by click and submit, so both obey the same conditions.
void Button::press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button == PointerEventData::Button::Left) press();
}

void Button::OnSubmit() {
    press();
    // The pressed look flashes for its fade time, then the state shows again.
    if (isActiveAndEnabled() && IsInteractable()) {
        DoStateTransition(SelectionState::Pressed, false);
        // The button is passed as a parameter, not captured. The lambda object is a temporary that
        // is gone before the routine resumes, and its captures with it, while parameters are kept
        // in the coroutine's own frame.
        StartRoutine([](Button* self) -> Routine {
            co_await WaitRealtime(self->colors().fadeDuration);
            // Works out the state anew, so whatever changed during the wait is what shows.
            self->Refresh();
        }(this));
    }
}

// ---- toggles ---------------------------------------------------------------------------------

void Toggle::fields(Fields& f) {
    selectableFields(f);
    f("isOn", m_isOn);
    f("graphic", m_graphic);
    f("onValueChanged", onValueChanged);
}

void Toggle::showGraphic() {
    // Hides the graphic through its alpha, with no fade time, so the mark follows the state at
    // once.
    if (Graphic* g = m_graphic.get()) g->CrossFadeColor({1, 1, 1, m_isOn ? 1.0f : 0.0f}, 0, true);
}

// The state and the graphic change before the listeners run, so a listener that reads isOn sees
// the new value, and one that sets the same value again returns at the first test.
void Toggle::set_isOn(bool v) {
    if (v == m_isOn) return;
    m_isOn = v;
    showGraphic();
    onValueChanged.Invoke(Arg{v});
}

// Refreshes the graphic even when the value is the same.
void Toggle::SetIsOnWithoutNotify(bool v) {
    m_isOn = v;
    showGraphic();
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button == PointerEventData::Button::Left && isActiveAndEnabled() && IsInteractable()) set_isOn(!m_isOn);
}

void Toggle::OnSubmit() {
    if (isActiveAndEnabled() && IsInteractable()) set_isOn(!m_isOn);
}

}  // namespace engine::ui
