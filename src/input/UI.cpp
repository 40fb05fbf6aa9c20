/*
 * Rewires menu navigation between pairs of controls and tests whether a screen point falls on a
 * rectangle tree. A link takes a snapshot of the neighbours a control finds now, replaces the one
 * facing its partner and writes the result back as explicit navigation. The element overloads only
 * unwrap their controls and pass them on.
 */
#include "input/UI.h"

#include <vector>

#include "input/uiGamepadNavigationElement.h"

using engine::ui::Navigation;
using engine::ui::Selectable;

namespace {

// The explicit navigation a control has now: what it finds in every direction, one replaced.
Navigation explicitFrom(const Selectable& s) {
    // The result replaces the control's whole navigation, so all four directions are filled in;
    // one left out would lose its neighbour.
    Navigation n;
    n.mode = Navigation::Mode::Explicit;
    n.selectOnUp = engine::Ref<engine::Component>(s.FindSelectableOnUp());
    n.selectOnDown = engine::Ref<engine::Component>(s.FindSelectableOnDown());
    n.selectOnLeft = engine::Ref<engine::Component>(s.FindSelectableOnLeft());
    n.selectOnRight = engine::Ref<engine::Component>(s.FindSelectableOnRight());
    return n;
}

Selectable* of(uiGamepadNavigationElement* e) { return e ? e->Selectable() : nullptr; }

}  // namespace

void UI::CreateVerticalNavigationLink(Selectable* above, Selectable* below) {
    // Both are read before either changes, so each keeps what it found before the link.
    if (above) {
        Navigation n = explicitFrom(*above);
        n.selectOnDown = engine::Ref<engine::Component>(below);
        above->set_navigation(n);
    }
    if (below) {
        Navigation n = explicitFrom(*below);
        // With above null this still runs and leaves below with no neighbour upwards.
        n.selectOnUp = engine::Ref<engine::Component>(above);
        below->set_navigation(n);
    }
}

void UI::CreateVerticalNavigationLink(uiGamepadNavigationElement* above, uiGamepadNavigationElement* below) {
    CreateVerticalNavigationLink(of(above), of(below));
}

void UI::CreateHorizontalNavigationLink(Selectable* left, Selectable* right) {
    if (left) {
        Navigation n = explicitFrom(*left);
        n.selectOnRight = engine::Ref<engine::Component>(right);
        left->set_navigation(n);
    }
    if (right) {
        Navigation n = explicitFrom(*right);
        n.selectOnLeft = engine::Ref<engine::Component>(left);
        right->set_navigation(n);
    }
}

void UI::CreateHorizontalNavigationLink(uiGamepadNavigationElement* left, uiGamepadNavigationElement* right) {
    CreateHorizontalNavigationLink(of(left), of(right));
}

bool UI::ContainsPoint(engine::ui::RectTransform* rect, engine::Vector2 point, bool includeDescendants) {
    if (!rect) return false;
    // Depth first in child order, on an explicit stack: the hierarchy's depth comes from data.
    std::vector<engine::ui::RectTransform*> stack{rect};
    while (!stack.empty()) {
        engine::ui::RectTransform* r = stack.back();
        stack.pop_back();
        if (engine::ui::RectTransform::RectangleContainsScreenPoint(*r, point)) return true;
        // Without descendants the loop ends after testing rect alone.
        if (!includeDescendants) return false;
        const auto& children = r->transform().children();
        // Pushed in reverse so that the first child is popped first: for children A and B, where A
        // holds A1, the order is rect, A, A1, B. Children are tested even when their parent misses
        // the point, since they may extend beyond it. A child without a RectTransform is not
        // pushed, which leaves out everything below it too.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (auto* c = (*it)->gameObject().GetComponent<engine::ui::RectTransform>()) stack.push_back(c);
    }
    return false;
}
