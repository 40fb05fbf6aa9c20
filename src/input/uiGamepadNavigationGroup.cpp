/*
 * Picks a starting control for a set of elements, links them into rings and then watches which
 * control is entered. Refresh only raises a flag; Update, or LateUpdate for a delayed first pass,
 * runs RefreshInternal, which gathers the elements and hands them to autoSelectStep and wrapStep.
 * wrapStep leaves the ends of the row in m_first and m_last, and endsStep compares these with the
 * shared entered control to notice a press past either end. endsStep also records the control that
 * autoSelectStep prefers at a later refresh.
 */
#include "input/uiGamepadNavigationGroup.h"

#include <algorithm>
#include <string>
#include <vector>

#include "input/UI.h"
#include "input/inputHandler.h"
#include "input/inputUiBridge.h"
#include "input/uiEventSystemExtension.h"
#include "input/uiGamepadNavigationElement.h"

namespace Log = engine::Log;
using engine::ui::Selectable;
using Type = input_types::ControllerInputType;

ENGINE_REGISTER_COMPONENT(uiGamepadNavigationGroup)

void uiGamepadNavigationGroup::fields(engine::Fields& f) {
    f("m_priority", m_priority);
    f("autoSelect", autoSelect);
    f("rememberLastSelection", rememberLastSelection);
    f("wrap", wrap);
    f("useCustomEventsOnHorizontalEnds", useCustomEventsOnHorizontalEnds);
    f("OnLeftFromFirst", OnLeftFromFirst);
    f("OnRightFromLast", OnRightFromLast);
    f("delayInitialRefresh", delayInitialRefresh);
}

void uiGamepadNavigationGroup::Refresh() { m_pendingRefresh = true; }

void uiGamepadNavigationGroup::ClearRememberedSelectable() {
    // With rememberLastSelection on, endsStep fills this again at the next update if an
    // interactable control of this group is still entered.
    m_lastSelectable = nullptr;
    ClearSelectionState();
}

void uiGamepadNavigationGroup::ClearSelectionState() {
    for (Selectable* s : GetComponentsInChildren<Selectable>())
        if (s->IsInteractable()) {
            // Controls that are already off are left alone, since the second call would switch
            // them on.
            s->set_interactable(false);
            s->set_interactable(true);
        }
}

void uiGamepadNavigationGroup::Start() {
    m_startFlag = true;
    if (!delayInitialRefresh) Refresh();
}

void uiGamepadNavigationGroup::OnEnable() {
    // The first enable is Start's to handle; a delayed first refresh is still to come.
    if (!m_startFlag) return;
    if (delayInitialRefresh && !m_initialRefreshDone) return;
    Refresh();
}

void uiGamepadNavigationGroup::Update() {
    if (m_pendingRefresh && (!delayInitialRefresh || m_initialRefreshDone)) RefreshInternal();
    endsStep();
}

void uiGamepadNavigationGroup::LateUpdate() {
    // Runs without looking at m_pendingRefresh. A Refresh asked for before this is held back by
    // Update and answered by this pass, which clears the flag.
    if (delayInitialRefresh && !m_initialRefreshDone) RefreshInternal();
}

void uiGamepadNavigationGroup::RefreshInternal() {
    // Cleared ahead of the early return, so a group with wrap off has no ends and raises no end
    // events, even with useCustomEventsOnHorizontalEnds set.
    m_first = nullptr;
    m_last = nullptr;
    m_initialRefreshDone = true;
    // Cleared before the steps run, so a Refresh asked for while they select a control stays
    // pending for the next update.
    m_pendingRefresh = false;
    if (!autoSelect && !wrap) return;
    const std::vector<uiGamepadNavigationElement*> elements = activeElements();
    if (autoSelect) autoSelectStep(elements);
    if (wrap) wrapStep(elements);
}

std::vector<uiGamepadNavigationElement*> uiGamepadNavigationGroup::activeElements() const {
    // GetComponentsInChildren's walk (self first, depth first in child order, active objects only),
    // matching the final type by name: a refresh must not cast every component of a big panel.
    std::vector<uiGamepadNavigationElement*> out;
    std::vector<const engine::Object*> stack{&gameObject()};
    while (!stack.empty()) {
        const engine::Object* o = stack.back();
        stack.pop_back();
        // An inactive object hides everything below it too, as its children are never pushed.
        if (!o->activeInHierarchy()) continue;
        for (auto& c : o->components())
            if (c->typeName() == uiGamepadNavigationElement::kTypeName)
                out.push_back(static_cast<uiGamepadNavigationElement*>(c.get()));
        const auto& children = o->transform().children();
        // Pushed in reverse because the stack returns the newest first: children A, B, C go in as
        // C, B, A, so A and all below it come out before B.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
    return out;
}

uiGamepadNavigationElement* uiGamepadNavigationGroup::FirstEligible() const {
    for (uiGamepadNavigationElement* e : activeElements())
        if (e->EligibleForAutoSelect()) return e;
    return nullptr;
}

void uiGamepadNavigationGroup::autoSelectStep(const std::vector<uiGamepadNavigationElement*>& all) {
    const Type family = inputHandler::CurrentControllerInputType();
    // The keyboard family drops the selection instead of making one; a family that is neither
    // keyboard nor gamepad leaves it as it is.
    if (family == Type::Keyboard) {
        inputUiBridge::SetSelectedGameObject(nullptr);
        return;
    }
    if (family != Type::Gamepad) return;
    Selectable* entered = uiEventSystemExtension::enteredSelectable.get();
    uiGamepadNavigationElement *firstEligible = nullptr, *underPointer = nullptr, *remembered = nullptr;
    for (uiGamepadNavigationElement* e : all) {
        if (!e->EligibleForAutoSelect()) continue;
        Selectable* s = e->Selectable();
        if (rememberLastSelection && m_lastSelectable.get() && s == m_lastSelectable.get()) {
            remembered = e;
            break;
        }
        if (!underPointer && entered && s == entered) underPointer = e;
        if (!firstEligible) firstEligible = e;
    }
    // With A, B and C eligible, B entered and C remembered, C is picked; without a remembered
    // control B, and without an entered one A. A remembered control that is no longer eligible was
    // skipped above, so the choice falls to the next in line.
    uiGamepadNavigationElement* pick = remembered ? remembered : underPointer ? underPointer : firstEligible;
    if (pick) pick->Select();
}

void uiGamepadNavigationGroup::wrapStep(const std::vector<uiGamepadNavigationElement*>& all) {
    std::vector<uiGamepadNavigationElement*> elements;
    for (uiGamepadNavigationElement* e : all)
        if (e->EligibleForWrap()) elements.push_back(e);
    if (elements.empty()) return;
    // A lone element gets no links but serves as both ends, so left and right from it can each
    // queue their event.
    if (elements.size() == 1) {
        m_first = elements.front();
        m_last = elements.front();
        return;
    }
    // The layout stands still while the rings are closed: one index answers every search below.
    const Selectable::SearchScope search;
    std::vector<Selectable*> usedTops;
    const auto used = [&](Selectable* s) { return std::find(usedTops.begin(), usedTops.end(), s) != usedTops.end(); };
    for (size_t i = 0; i < elements.size(); ++i) {
        Selectable* top = elements[i]->Selectable();
        if (!top->FindSelectableOnUp()) {
            // Walk down the column from its top and link its bottom back up to it.
            Selectable* bottom = top->FindSelectableOnDown();
            int steps = 0;
            while (bottom) {
                // One pass per control below the top. A top with 30 controls under it still
                // closes; with 31 the last pass exceeds the limit, and the null bottom leaves that
                // column open.
                if (++steps > c_maxWrapDepth) {
                    Log::Warning("Max Depth '" + std::to_string(c_maxWrapDepth) +
                                     "' reached setting up navigation wrapping! Bailing out!",
                                 this);
                    bottom = nullptr;
                    break;
                }
                Selectable* next = bottom->FindSelectableOnDown();
                // Stops before stepping back onto this top or onto the top of a column closed
                // earlier in this pass, so the walk does not go round a finished ring.
                if (!next || next == top || used(next)) break;
                bottom = next;
            }
            if (bottom) {
                UI::CreateVerticalNavigationLink(bottom, top);
                usedTops.push_back(top);
            }
        }
        const bool last = i + 1 == elements.size();
        // The row follows hierarchy order, whatever the places on screen. A, B and C are linked A
        // to B and B to C; C is linked back to A only without custom end events, which need the
        // ends left open.
        if (!last) UI::CreateHorizontalNavigationLink(elements[i], elements[i + 1]);
        else if (!useCustomEventsOnHorizontalEnds)
            UI::CreateHorizontalNavigationLink(elements[i], elements.front());
    }
    m_first = elements.front();
    m_last = elements.back();
}

void uiGamepadNavigationGroup::endsStep() {
    // Ends queued last frame are raised now, one frame after the press.
    if (m_queueleftFromFirst) {
        m_queueleftFromFirst = false;
        OnLeftFromFirst.Invoke();
    }
    if (m_queueRightFromLast) {
        m_queueRightFromLast = false;
        OnRightFromLast.Invoke();
    }
    Selectable* entered = uiEventSystemExtension::enteredSelectable.get();
    if (rememberLastSelection) {
        // The search up the parents runs only when the entered control changes. Later frames
        // compare the cached group with this one, so a control belonging to another group is not
        // remembered here.
        if (entered != m_cachedEnteredSelectable.get()) {
            m_cachedEnteredSelectable = entered;
            m_cachedEnteredSelectableNavGroup = entered ? entered->GetComponentInParent<uiGamepadNavigationGroup>()
                                                        : nullptr;
        }
        if (entered && m_cachedEnteredSelectableNavGroup.get() == this && entered->IsInteractable())
            m_lastSelectable = entered;
    }
    if (useCustomEventsOnHorizontalEnds && m_first.get() && m_last.get() && entered) {
        if (entered == m_first->Selectable() && inputHandler::IsPressed(InputAction::Menu_NavigateLeft, true))
            m_queueleftFromFirst = true;
        else if (entered == m_last->Selectable() && inputHandler::IsPressed(InputAction::Menu_NavigateRight, true))
            m_queueRightFromLast = true;
    }
}
