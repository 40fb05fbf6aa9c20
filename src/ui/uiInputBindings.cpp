/*
 * Builds the list of input bindings and takes the player through changing one. uiInputBindings
 * clones a header per group and a row per action, links them for up and down navigation, and
 * passes a clicked row's action to inputHandler. The click only raises flags: the list's next
 * Update locks the screen and tells the rows, and the completion event later has it unlocked
 * again. Rows and headers redraw the same way, by setting m_pendingRefresh and doing the work in
 * Update. Listeners on inputHandler's events are removed by the ids stored when they were added.
 */
#include "ui/uiInputBindings.h"

#include "engine/platform/input.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "input/inputHandler.h"
#include "input/uiEventSystemExtension.h"
#include "input/uiGamepadNavigationGroup.h"
#include "state/gameStateScript.h"
#include "state/stringIdScript.h"
#include "ui/uiLanguageListScript.h"

ENGINE_REGISTER_COMPONENT(uiInputBinding_Simple)
ENGINE_REGISTER_COMPONENT(uiInputBindingGroup)
ENGINE_REGISTER_COMPONENT(uiRebindCancelInstruction)
ENGINE_REGISTER_COMPONENT(uiInputBindings)
ENGINE_REGISTER_COMPONENT(rebindTestingScript)

using Family = inputHandler::ControllerInputType;

namespace {

// above goes down to below and below up to above, each keeping its other vertical target; the
// list has no sideways moves.
void LinkVertical(engine::ui::Selectable* above, engine::ui::Selectable* below) {
    // Without both ends nothing changes. Linking A with B and then B with C leaves B with A above
    // and C below, since each call starts from a copy of the links already there.
    if (!above || !below) return;
    engine::ui::Navigation a = above->navigation(), b = below->navigation();
    a.mode = b.mode = engine::ui::Navigation::Mode::Explicit;
    a.selectOnDown = engine::Ref<engine::Component>(below);
    a.selectOnLeft = a.selectOnRight = {};
    b.selectOnUp = engine::Ref<engine::Component>(above);
    b.selectOnLeft = b.selectOnRight = {};
    above->set_navigation(a);
    below->set_navigation(b);
}


// Actions are stored by member name.
void ActionField(engine::Fields& f, std::string_view key, std::vector<InputAction>& actions) {
    // One function serves both directions. When writing, the names are filled in before f sees
    // them; when reading, f fills them and they replace the actions. A name that matches no action
    // is reported and left out, and the rest keep their order.
    std::vector<std::string> names;
    if (f.writing())
        for (InputAction a : actions) names.emplace_back(InputActionName(a));
    f(key, names);
    if (!f.reading()) return;
    actions.clear();
    for (const std::string& n : names) {
        InputAction a;
        if (InputActionFromName(n, a)) actions.push_back(a);
        else
            f.context().Error(key, "\"" + n + "\" is no input action");
    }
}

std::string LowerName(InputAction a) {
    std::string s(InputActionName(a));
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Utf8(char32_t c) {
    // The first byte carries the length mark and the top bits, each later byte six more bits.
    // U+00E9 becomes C3 A9 and U+20AC becomes E2 82 AC. Even 0 gives one byte, so the result is
    // never empty, and the search loop in Refresh depends on that to move on.
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

std::shared_ptr<engine::Sprite> FirstIcon(inputHandler* input, Family family, InputAction a) {
    // No input handler, no icon list and an empty list all come out as null, which the callers
    // take as a sign to hide the icon.
    if (!input) return nullptr;
    const controlScheme::SpriteArray icons = input->QueryInputActionIconsForDeviceType(family, a, 0);
    return icons && !icons->empty() ? icons->front() : nullptr;
}

}  // namespace

// ---- a row --------------------------------------------------------------------------------------

void uiInputBinding_Simple::fields(engine::Fields& f) {
    f("m_inputActionTextUI", m_inputActionTextUI);
    f("m_inputActionStringId", m_inputActionStringId);
    f("m_gamepadIcon", m_gamepadIcon);
    f("m_gamepadIconAlt", m_gamepadIconAlt);
    f("m_kbmString", m_kbmString);
    f("m_rebindButton", m_rebindButton);
    f("m_showOnRebind", m_showOnRebind);
    f("m_hideOnRebind", m_hideOnRebind);
}

engine::ui::Selectable* uiInputBinding_Simple::Selectable() const { return m_rebindButton.get(); }

void uiInputBinding_Simple::Start() {
    m_bindingsParent = engine::Ref<uiInputBindings>(GetComponentInParent<uiInputBindings>());
}

void uiInputBinding_Simple::OnEnable() {
    // The listeners keep a Ref and test it before use instead of relying on this still being there
    // when an event comes.
    engine::Ref<uiInputBinding_Simple> self(this);
    if (m_rebindButton)
        m_click = m_rebindButton->onClick.AddListener([self](const engine::Arg&) {
            uiInputBinding_Simple* row = self.get();
            if (!row || row->m_isCapturingRebind) return;
            if (!row->m_bindingsParent)
                row->m_bindingsParent = engine::Ref<uiInputBindings>(row->GetComponentInParent<uiInputBindings>());
            if (row->m_bindingsParent) row->m_bindingsParent->OnRebindButtonPressed(row->m_inputAction, 0);
            // Marks which row was clicked. The list calls OnRebindStarted on all its rows from its
            // Update, and only the one with this flag reacts.
            row->m_isCapturingRebind = true;
        });
    m_device = inputHandler::OnControllerInputTypeChanged.AddListener([self] {
        if (self) self->m_pendingRefresh = true;
    });
    // No device changes are heard while the row is disabled, so it redraws each time it is
    // enabled.
    m_pendingRefresh = true;
}

void uiInputBinding_Simple::OnDisable() {
    if (m_rebindButton) m_rebindButton->onClick.RemoveListener(m_click);
    inputHandler::OnControllerInputTypeChanged.RemoveListener(m_device);
    listenCapture(false);
}

void uiInputBinding_Simple::listenCapture(bool on) {
    // Old listeners go first, so turning this on twice does not leave two sets.
    inputHandler::OnInputRebindCaptured.RemoveListener(m_captured);
    inputHandler::OnInputRebindComplete.RemoveListener(m_complete);
    m_captured = m_complete = 0;
    if (!on) return;
    engine::Ref<uiInputBinding_Simple> self(this);
    auto mark = [self] {
        if (self) self->m_pendingRefresh = true;
    };
    m_captured = inputHandler::OnInputRebindCaptured.AddListener(mark);
    m_complete = inputHandler::OnInputRebindComplete.AddListener(mark);
}

void uiInputBinding_Simple::OnRebindStarted() {
    if (!m_isCapturingRebind) return;
    listenCapture(true);
    for (auto& o : m_showOnRebind)
        if (o) o->SetActive(true);
    for (auto& o : m_hideOnRebind)
        if (o) o->SetActive(false);
}

void uiInputBinding_Simple::OnRebindOver() {
    // All rows redraw, the capturing one or not, as the capture was begun with a list of other
    // actions whose bindings may have changed too.
    m_pendingRefresh = true;
    if (!m_isCapturingRebind) return;
    listenCapture(false);
    m_isCapturingRebind = false;
    for (auto& o : m_showOnRebind)
        if (o) o->SetActive(false);
    for (auto& o : m_hideOnRebind)
        if (o) o->SetActive(true);
}

void uiInputBinding_Simple::Update() {
    // The flag is cleared before the work, so several requests in one frame cost one redraw and a
    // request raised during it is kept for the next.
    if (std::exchange(m_pendingRefresh, false)) RefreshNow();
}

void uiInputBinding_Simple::RefreshNow() {
    if (m_inputActionStringId) {
        m_inputActionStringId->m_stringID = "inputaction_" + LowerName(m_inputAction);
        m_inputActionStringId->SetString();
    }
    inputHandler* input = inputHandler::Instance();
    if (m_gamepadIcon) {
        const auto icon = FirstIcon(input, Family::Gamepad, m_inputAction);
        m_gamepadIcon->set_sprite(icon);
        m_gamepadIcon->gameObject().SetActive(icon != nullptr);
    }
    if (m_kbmString) {
        const std::string key = input ? input->QueryInputActionStringForDeviceType(Family::Keyboard, m_inputAction, 0)
                                      : "";
        m_kbmString->set_text(key);
        m_kbmString->gameObject().SetActive(!key.empty());
    }
    // Set again from the capture flag, so a redraw in the middle of a capture keeps the right
    // objects showing.
    for (auto& o : m_showOnRebind)
        if (o) o->SetActive(m_isCapturingRebind);
    for (auto& o : m_hideOnRebind)
        if (o) o->SetActive(!m_isCapturingRebind);
}

// ---- a group header -----------------------------------------------------------------------------

void uiInputBindingGroup::fields(engine::Fields& f) {
    f("m_label", m_label);
    f("m_labelStringId", m_labelStringId);
    f("m_groupName", m_groupName);
    f("m_gamepadIcon", m_gamepadIcon);
    f("m_kbmIcon", m_kbmIcon);
}

void uiInputBindingGroup::Awake() {
    if (m_gamepadIcon)
        m_gamepadIcon->gameObject().SetActive(inputHandler::IsControllerInputTypeAvailable(Family::Gamepad));
    if (m_kbmIcon) m_kbmIcon->gameObject().SetActive(inputHandler::IsControllerInputTypeAvailable(Family::Keyboard));
}

void uiInputBindingGroup::Update() {
    if (!std::exchange(m_pendingRefresh, false)) return;
    // A string id component takes precedence; the plain label is filled from the group name only
    // when there is none.
    if (m_labelStringId) {
        m_labelStringId->m_stringID = m_groupName;
        m_labelStringId->SetString();
    } else if (m_label) {
        m_label->set_text(gameStateScript::GetString(m_groupName));
    }
}

// ---- the cancel hint ----------------------------------------------------------------------------

void uiRebindCancelInstruction::fields(engine::Fields& f) {
    f("m_stringGamepadAndKBM", m_stringGamepadAndKBM);
    f("m_stringGamepadOnly", m_stringGamepadOnly);
    f("m_text", m_text);
    f("m_buttonIcon", m_buttonIcon);
    f("m_buttonIconBuffer", m_buttonIconBuffer);
    f("m_stringSubstitute", m_stringSubstitute);
}

std::string uiRebindCancelInstruction::Format(const std::string& format, const std::string& arg0,
                                              const std::string& arg1, bool& ok) {
    std::string out;
    ok = true;
    for (size_t i = 0; i < format.size(); ++i) {
        // A match proves three characters are there, so reading the next one is in bounds. "Hold
        // {0} or {1}" with A and Esc gives "Hold A or Esc". Any other brace gives the whole format
        // back untouched with ok false, dropping what was built so far.
        if (format.compare(i, 3, "{0}") == 0 || format.compare(i, 3, "{1}") == 0) {
            out += format[i + 1] == '0' ? arg0 : arg1;
            i += 2;
        } else if (format[i] == '{' || format[i] == '}') {
            ok = false;
            return format;
        } else {
            out += format[i];
        }
    }
    return out;
}

void uiRebindCancelInstruction::Refresh() {
    if (!m_text) return;
    // The font is set before anything is measured, because the widths below depend on it.
    if (auto font = gameStateScript::GetFont(stringIdScript::fontStyle::small)) m_text->set_font(font);
    inputHandler* input = inputHandler::Instance();
    const std::string key = input ? input->QueryInputActionStringForDeviceType(Family::Keyboard, InputAction::Menu_Back,
                                                                               0)
                                  : "";
    bool ok = true;
    const std::string format = gameStateScript::GetString(m_stringGamepadAndKBM);
    m_text->set_text(Format(format, m_stringSubstitute, key, ok));
    if (!ok)
        engine::Log::Warning("uiRebindCancelInstruction: the hint \"" + format +
                                 "\" has a placeholder other than {0} or {1}; shown as it stands",
                             this);
    if (!m_buttonIcon) return;
    const auto icon = FirstIcon(input, Family::Gamepad, InputAction::Menu_Back);
    m_buttonIcon->set_sprite(icon);
    m_buttonIcon->set_enabled(icon != nullptr);
    // The icon covers the placeholder: its x is the width of the text up to each placeholder.
    const std::string shown = m_text->text();
    const std::string mark = Utf8(m_characterSubstitute);
    float x = 0;
    for (size_t at = shown.find(mark); at != std::string::npos; at = shown.find(mark, at + mark.size())) {
        // The width is measured by putting the text up to and including the mark into m_text
        // itself. With one mark, x ends as the width of that piece; with none it stays 0.
        m_text->set_text(shown.substr(0, at + mark.size()));
        x += m_text->preferredWidth();
    }
    // The measuring overwrote the hint, so the whole text has to go back.
    m_text->set_text(shown);
    if (auto* rt = m_buttonIcon->gameObject().GetComponent<engine::ui::RectTransform>())
        rt->set_anchoredPosition({x, rt->anchoredPosition().y});
}

// ---- the list -----------------------------------------------------------------------------------

void uiInputBindings::InputActionGroup::fields(engine::Fields& f) {
    f("groupName", groupName);
    ActionField(f, "inputActions", inputActions);
}

void uiInputBindings::fields(engine::Fields& f) {
    f("m_inputActionGroups", m_inputActionGroups);
    f("m_inputActionGroupsDemo", m_inputActionGroupsDemo);
    f("m_uiInputActionGroupTemplate", m_uiInputActionGroupTemplate);
    f("m_uiSimpleBindingTemplate", m_uiSimpleBindingTemplate);
    f("m_root", m_root);
    f("m_backButton", m_backButton);
    f("m_defaultsButton", m_defaultsButton);
    f("m_cancelRebindInstruction", m_cancelRebindInstruction);
    f("m_canvasGroup", m_canvasGroup);
    f("m_scrollRect", m_scrollRect);
    f("m_scrollbar", m_scrollbar);
    f("m_instantiateOnceOnly", m_instantiateOnceOnly);
}

void uiInputBindings::bindings(engine::Bindings& b) {
    b.method("OnDefaultsButtonPressed", &uiInputBindings::OnDefaultsButtonPressed);
    b.method("Refresh", &uiInputBindings::Refresh);
}

void uiInputBindings::Awake() {
    if (!m_root) m_root = engine::Ref<engine::ui::RectTransform>(GetComponent<engine::ui::RectTransform>());
    m_navGroup = engine::Ref<uiGamepadNavigationGroup>(GetComponent<uiGamepadNavigationGroup>());
    for (const auto& g : m_inputActionGroups) m_inputActionMap[g.groupName] = g.inputActions;
    // Missing scroll parts are only logged: ScrollTo returns early without them and the list is
    // still built.
    if (!m_scrollRect) {
        engine::Log::Error("Scroll Rect not attached!", this);
    } else {
        if (!m_scrollRect->content()) engine::Log::Error("Scroll Rect Content not attached!", this);
        if (!m_scrollRect->viewport()) engine::Log::Error("Scroll Rect Viewport not attached!", this);
    }
}

void uiInputBindings::OnEnable() {
    engine::Ref<uiInputBindings> self(this);
    m_device = inputHandler::OnControllerInputTypeChanged.AddListener([self] {
        // Forgetting the last selection makes Update scroll to the current one again after a
        // device change, even if it is the same element.
        if (self) self->m_cachedEnteredSelectable = {};
    });
    m_captured = inputHandler::OnInputRebindCaptured.AddListener([] {});
    m_complete = inputHandler::OnInputRebindComplete.AddListener([self] {
        if (self) self->onRebindComplete();
    });
    if (m_defaultsButton)
        m_defaults = m_defaultsButton->onClick.AddListener([self](const engine::Arg&) {
            if (self) self->OnDefaultsButtonPressed();
        });
    if (m_cancelRebindInstruction) m_cancelRebindInstruction->SetActive(false);
    m_pendingScrollViewReset = true;
    Refresh(true);
}

void uiInputBindings::OnDisable() {
    inputHandler::OnControllerInputTypeChanged.RemoveListener(m_device);
    inputHandler::OnInputRebindCaptured.RemoveListener(m_captured);
    inputHandler::OnInputRebindComplete.RemoveListener(m_complete);
    if (m_defaultsButton) m_defaultsButton->onClick.RemoveListener(m_defaults);
}

void uiInputBindings::Refresh(bool recreateInstances) {
    // Existing rows are kept and told to refresh when no rebuild is asked for, or when the list is
    // to be built once and has been.
    if (!recreateInstances || (m_instantiateOnceOnly && m_instantiatedOnce)) {
        for (auto& row : m_bindingInstances)
            if (row) row->OnBindingsRefresh();
        return;
    }
    for (auto& g : m_groupInstances)
        if (g) engine::Destroy(&g->gameObject());
    for (auto& row : m_bindingInstances)
        if (row) engine::Destroy(&row->gameObject());
    m_groupInstances.clear();
    m_bindingInstances.clear();
    engine::Transform* root = m_root ? &m_root->transform() : &transform();
    engine::ui::Selectable* previous = nullptr;
    engine::ui::Selectable* first = nullptr;
    engine::Ref<uiInputBindings> self(this);
    for (const auto& group : m_inputActionGroups) {
        if (m_uiInputActionGroupTemplate)
            if (auto* header = engine::Instantiate(m_uiInputActionGroupTemplate.get(), root)) {
                header->m_groupName = group.groupName;
                header->m_pendingRefresh = true;
                header->gameObject().SetActive(true);
                m_groupInstances.emplace_back(header);
            }
        for (InputAction action : group.inputActions) {
            if (action == InputAction::Menu_Navigate || action == InputAction::Gameplay_CursorMove ||
                action == InputAction::Gameplay_ScreenPanMove) {
                engine::Log::Warning("No binding logic available for axis.", this);
                continue;
            }
            if (!m_uiSimpleBindingTemplate) continue;
            auto* row = engine::Instantiate(m_uiSimpleBindingTemplate.get(), root);
            if (!row) continue;
            // The action and the parent are set before the row is switched on, so its first redraw
            // and first click already have them.
            row->m_inputAction = action;
            row->m_bindingsParent = engine::Ref<uiInputBindings>(this);
            // A second listener on the same button. The row's own one begins the capture for its
            // action, and this one tells the list to lock the screen.
            if (row->m_rebindButton)
                row->m_rebindButton->onClick.AddListener([self](const engine::Arg&) {
                    if (self) self->OnRebindButtonPressed();
                });
            row->gameObject().SetActive(true);
            m_bindingInstances.emplace_back(row);
            // previous carries over from group to group, so the last row of one links to the first
            // of the next. For the very first row it is null and nothing is linked.
            LinkVertical(previous, row->Selectable());
            previous = row->Selectable();
            if (!first) first = previous;
        }
    }
    // The ends of the chain: the defaults button below the last row and the back button above the
    // first.
    if (m_defaultsButton) LinkVertical(previous, m_defaultsButton.get());
    if (m_backButton) LinkVertical(m_backButton.get(), first);
    m_instantiatedOnce = true;
}

std::vector<InputAction> uiInputBindings::ConflictList(InputAction action) const {
    for (const auto& group : m_inputActionGroups) {
        if (std::find(group.inputActions.begin(), group.inputActions.end(), action) == group.inputActions.end())
            continue;
        std::vector<InputAction> out;
        // For a group of A, B and C and action B this gives A and C. An action found in no group
        // has no conflicts.
        for (InputAction a : group.inputActions)
            if (a != action) out.push_back(a);
        return out;  // later groups are not consulted
    }
    return {};
}

void uiInputBindings::OnRebindButtonPressed() {
    if (!m_isBinding) m_pendingRebindStart = true;
}

void uiInputBindings::OnRebindButtonPressed(InputAction action, int slot) {
    if (inputHandler* input = inputHandler::Instance()) input->BeginRebind(action, slot, ConflictList(action));
}

void uiInputBindings::OnDefaultsButtonPressed() {
    if (inputHandler* input = inputHandler::Instance()) input->RevertToDefaultBindings(false);
    Refresh(false);
}

void uiInputBindings::onRebindComplete() {
    for (auto& row : m_bindingInstances)
        if (row) row->OnRebindOver();
    // Two Updates pass before the canvas group takes input again: the first counts 2 down to 1,
    // the second to 0. The press that ended the capture thus does not act on the list straight
    // away.
    m_disabledInteractivityFrames = 2;
    m_bindingFinished = true;
}

void uiInputBindings::setDefaultsShown(bool shown) {
    if (!m_defaultsButton) return;
    // With a cancel hint to show, the button makes way for it by being hidden; without one it
    // stays visible and is only disabled.
    if (m_cancelRebindInstruction) m_defaultsButton->gameObject().SetActive(shown);
    else
        m_defaultsButton->set_interactable(shown);
}

void uiInputBindings::Update() {
    // The countdown comes before the start of a rebind, so if both fall in one frame the lock
    // wins. Starting a rebind also zeroes the count, so a leftover one cannot unlock the list
    // during the new capture.
    if (m_disabledInteractivityFrames > 0 && --m_disabledInteractivityFrames == 0) {
        if (m_canvasGroup) m_canvasGroup->set_interactable(true);
        if (m_navGroup) m_navGroup->Refresh();
    }
    if (std::exchange(m_pendingRebindStart, false)) {
        for (auto& row : m_bindingInstances)
            if (row) row->OnRebindStarted();
        if (m_canvasGroup) m_canvasGroup->set_interactable(false);
        m_isBinding = true;
        if (m_backButton) m_backButton->set_interactable(false);
        if (m_cancelRebindInstruction) m_cancelRebindInstruction->SetActive(true);
        setDefaultsShown(false);
        m_disabledInteractivityFrames = 0;
    }
    // Only gamepad selection scrolls the list, and only when it moves to another element.
    if (inputHandler::CurrentControllerInputType() == Family::Gamepad) {
        engine::ui::Selectable* selected = uiEventSystemExtension::enteredSelectable.get();
        if (selected != m_cachedEnteredSelectable.get()) {
            m_cachedEnteredSelectable = engine::Ref<engine::ui::Selectable>(selected);
            if (selected) ScrollTo(selected);
        }
    }
    if (std::exchange(m_bindingFinished, false)) {
        m_isBinding = false;
        if (m_backButton) m_backButton->set_interactable(true);
        if (m_cancelRebindInstruction) m_cancelRebindInstruction->SetActive(false);
        setDefaultsShown(true);
    }
    // Value 1 is the top of the list. The reset asked for by OnEnable waits until this Update,
    // after the rows have been built.
    if (std::exchange(m_pendingScrollViewReset, false) && m_scrollbar) m_scrollbar->set_value(1);
}

void uiInputBindings::ScrollTo(engine::ui::Selectable* selected) {
    if (!m_scrollRect || !selected) return;
    engine::ui::RectTransform* content = m_scrollRect->content();
    engine::ui::RectTransform* viewport = m_scrollRect->viewport();
    if (!content || !viewport) return;
    const float C = content->rect().height, V = viewport->rect().height;
    // The back button links down to the first row, so selecting it scrolls to the top.
    if (m_backButton && selected == m_backButton.get()) {
        if (m_scrollbar) m_scrollbar->set_value(1);
        else
            m_scrollRect->set_verticalNormalizedPosition(1);
        return;
    }
    // Height of the children above the one looked at. Children of 40, 30 and 30 put the third at
    // 70; KeepInView gets that start with the child's height, the content height and the view
    // height.
    float s = 0;
    for (engine::Transform* child : content->transform().children()) {
        auto* rt = child->gameObject().GetComponent<engine::ui::RectTransform>();
        const float h = rt ? rt->rect().height : 0;
        if (child->gameObject().GetComponentInChildren<engine::ui::Selectable>(true) == selected) {
            m_scrollRect->set_verticalNormalizedPosition(
                uiLanguageListScript::KeepInView(m_scrollRect->verticalNormalizedPosition(), s, h, C, V));
            return;
        }
        s += h;
    }
}

// ---- the rebinding test helper ------------------------------------------------------------------

void rebindTestingScript::Start() {
    // A gamepad locks the cursor and a keyboard frees it; a type that is neither leaves it as it
    // is. The listener is removed in OnDestroy, so disabling the component does not stop it.
    m_device = inputHandler::OnControllerInputTypeChanged.AddListener([] {
        const Family f = inputHandler::CurrentControllerInputType();
        if (f == Family::Gamepad) engine::Cursor::set_lockState(engine::CursorLockMode::Locked);
        else if (f == Family::Keyboard)
            engine::Cursor::set_lockState(engine::CursorLockMode::None);
    });
}

void rebindTestingScript::OnDestroy() { inputHandler::OnControllerInputTypeChanged.RemoveListener(m_device); }
