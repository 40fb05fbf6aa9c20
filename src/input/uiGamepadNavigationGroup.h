// The parent of a set of navigation elements: picks the control to select when the gamepad takes
// over, and closes each column and the row of its elements into rings.
#pragma once

#include <vector>

#include "engine/core/core.h"
#include "engine/ui/selectable.h"

class uiGamepadNavigationElement;

class uiGamepadNavigationGroup : public engine::Component {
    ENGINE_COMPONENT(uiGamepadNavigationGroup)
public:
    // Steps down one column before wrapping gives up on it.
    static constexpr int c_maxWrapDepth = 30;

    int m_priority = 0;
    bool autoSelect = true;
    bool rememberLastSelection = false;
    bool wrap = false;
    bool useCustomEventsOnHorizontalEnds = false;
    engine::Event OnLeftFromFirst, OnRightFromLast;
    bool delayInitialRefresh = false;

    bool m_initialRefreshDone = false, m_pendingRefresh = false, m_startFlag = false;
    engine::Ref<uiGamepadNavigationElement> m_first, m_last;
    bool m_queueleftFromFirst = false, m_queueRightFromLast = false;
    engine::Ref<engine::ui::Selectable> m_lastSelectable;
    engine::Ref<engine::ui::Selectable> m_cachedEnteredSelectable;
    engine::Ref<uiGamepadNavigationGroup> m_cachedEnteredSelectableNavGroup;

    // Asks for a rebuild at the next update.
    void Refresh();
    void ClearRememberedSelectable();
    // Every interactable control below is switched off and on again, which clears its highlight.
    void ClearSelectionState();
    // The first element below that automatic selection may pick, or null.
    uiGamepadNavigationElement* FirstEligible() const;
    // The rebuild itself: automatic selection, then the rings.
    void RefreshInternal();

    void fields(engine::Fields& f) override;
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void LateUpdate() override;

private:
    std::vector<uiGamepadNavigationElement*> activeElements() const;
    // Both over the elements below the group, in hierarchy order, gathered once per refresh.
    void autoSelectStep(const std::vector<uiGamepadNavigationElement*>& all);
    void wrapStep(const std::vector<uiGamepadNavigationElement*>& all);
    void endsStep();
};
