/*
 * Builds a scrolling list with one cloned row per language id, ticks the current language and
 * switches to another when its row is clicked. Start creates the rows, keeps their ticks in id
 * order and chains the rows below the back button for gamepad movement. Enabling the list again
 * scrolls to the current language, while Update follows the gamepad's selection. Both paths go
 * through KeepInView, which moves the list no further than the row needs.
 */
#include "ui/uiLanguageListScript.h"

#include <algorithm>

#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "input/UI.h"
#include "input/inputHandler.h"
#include "input/uiEventSystemExtension.h"
#include "input/uiGamepadNavigationElement.h"
#include "state/gameStateScript.h"
#include "state/languageData.h"
#include "ui/frontendUIScript.h"

ENGINE_REGISTER_COMPONENT(uiLanguageListScript)

using languageId = languageData::languageId;

void uiLanguageListScript::fields(engine::Fields& f) {
    f("m_transform", m_transform);
    f("m_scrollRect", m_scrollRect);
    f("m_scrollbar", m_scrollbar);
    f("m_uiScript", m_uiScript);
    f("m_menuItemTemplate", m_menuItemTemplate);
    f("m_spacing", m_spacing);
    f("m_backButton", m_backButton);
}

void uiLanguageListScript::bindings(engine::Bindings& b) {
    b.method("ChangeLanguage", &uiLanguageListScript::ChangeLanguage);
}


void uiLanguageListScript::Start() {
    engine::Transform* parent = m_transform ? m_transform.get() : &transform();
    float y = 0;
    engine::ui::Selectable* previous = m_backButton.get();
    const int current = static_cast<int>(gameStateScript::language());
    m_menuTicks.clear();
    for (int i = 0; i < languageData::c_languageCount && m_menuItemTemplate; ++i) {
        engine::Object* row = engine::Instantiate(&m_menuItemTemplate->gameObject(), parent);
        if (!row) break;
        if (auto* rt = row->GetComponent<engine::ui::RectTransform>()) rt->set_anchoredPosition({0, y});
        const auto language = static_cast<languageId>(i);
        if (auto* text = row->GetComponentInChildren<engine::ui::Text>(true)) {
            if (auto font = gameStateScript::GetFont(stringIdScript::fontStyle::small, language)) text->set_font(font);
            text->set_text(gameStateScript::GetLanguageName(language));
        }
        engine::ui::Image* tick = nullptr;
        // An Image on the row object itself is passed over, and the first one below it becomes the
        // tick. ShowCurrent takes the tick's parent as the row, so the template must keep the tick
        // directly under its root.
        for (auto* img : row->GetComponentsInChildren<engine::ui::Image>(true))
            if (&img->gameObject() != row) {
                tick = img;
                break;
            }
        if (tick) tick->set_enabled(i == current);
        // Stored even when null, so that the index stays equal to the language id.
        m_menuTicks.emplace_back(tick);
        auto* button = row->GetComponentInChildren<engine::ui::Button>(true);
        if (button) {
            // The listener holds a Ref and tests it when clicked, in case this component is gone
            // by then.
            engine::Ref<uiLanguageListScript> self(this);
            button->onClick.AddListener([self, i](const engine::Arg&) {
                if (self) self->ChangeLanguage(i);
            });
            // Each row below the one before, the first below the back button.
            auto* element = row->GetComponentInChildren<uiGamepadNavigationElement>(true);
            // A row's navigation element decides what gets linked, with the plain button as
            // fallback. A row without a button is left out of the chain, and its neighbours are
            // linked to each other.
            engine::ui::Selectable* own = element && element->Selectable() ? element->Selectable() : button;
            if (previous) UI::CreateVerticalNavigationLink(previous, own);
            previous = own;
        }
        row->SetActive(true);
        y -= m_spacing;
    }
    m_built = true;
    // ShowCurrent reads the content and viewport heights, so the layout has to be up to date
    // before it runs.
    engine::ui::Canvas::ForceUpdateCanvases();
    ShowCurrent();
}

void uiLanguageListScript::OnEnable() {
    // Before Start has run there are no rows to scroll to; Start makes the first call itself.
    if (m_built) ShowCurrent();
}

float uiLanguageListScript::KeepInView(float now, float s, float h, float C, float V) {
    // Only a list taller than its view scrolls; the sums below divide by the difference.
    const float D = C - V;
    if (!(D > 0)) return now;
    // Position 1 is the top and 0 the bottom, so a is the position that puts the row's top, s
    // below the content's top, at the view's top edge.
    const float a = 1 - s / D;
    // lo keeps the row's top in view and hi its bottom. With C 1000, V 400, s 500 and h 60, D is
    // 600, lo about 0.17 and hi about 0.73; from 1 the list moves to 0.73, showing 160 to 560 with
    // the row at the lower edge.
    const float lo = std::max(0.0f, a), hi = std::min(1.0f, V / D + a - h / D);
    // A row taller than the view gives hi below lo, which std::clamp does not allow; the row's top
    // wins then.
    return std::clamp(now, lo, std::max(lo, hi));
}

void uiLanguageListScript::ShowCurrent() {
    const int c = static_cast<int>(gameStateScript::language());
    if (m_menuTicks.empty() || c < 0 || c >= static_cast<int>(m_menuTicks.size()) || !m_scrollRect) return;
    engine::ui::RectTransform* content = m_scrollRect->content();
    engine::ui::RectTransform* viewport = m_scrollRect->viewport();
    const engine::ui::Image* tick = m_menuTicks[c].get();
    if (!content || !viewport || !tick) return;
    const engine::Transform* rowTransform = tick->transform().parent();
    const auto* row = rowTransform ? rowTransform->gameObject().GetComponent<engine::ui::RectTransform>() : nullptr;
    if (!row) return;
    // p is the row's top, 0 or below; the list stays as near the top as it can.
    const float p = row->anchoredPosition().y;
    m_scrollRect->set_verticalNormalizedPosition(
        KeepInView(1.0f, -p, c_rowHeight, content->rect().height, viewport->rect().height));
}

void uiLanguageListScript::RefreshScrollView(engine::ui::Selectable* selected) {
    engine::Log::Info("RefreshScrollView", this);
    if (!m_scrollRect || !selected) return;
    engine::ui::RectTransform* content = m_scrollRect->content();
    engine::ui::RectTransform* viewport = m_scrollRect->viewport();
    if (!content || !viewport) return;
    const float C = content->rect().height, V = viewport->rect().height;
    if (!(C > V)) return;
    // The row's offset is the summed height of the children before it, so the content's child
    // order must match the order on screen.
    float s = 0;
    for (engine::Transform* child : content->transform().children()) {
        auto* rt = child->gameObject().GetComponent<engine::ui::RectTransform>();
        const float h = rt ? rt->rect().height : 0;
        if (child->gameObject().GetComponentInChildren<engine::ui::Selectable>(true) == selected) {
            m_scrollRect->set_verticalNormalizedPosition(
                KeepInView(m_scrollRect->verticalNormalizedPosition(), s, h, C, V));
            return;
        }
        s += h;
    }
}

void uiLanguageListScript::Update() {
    if (inputHandler::CurrentControllerInputType() != inputHandler::ControllerInputType::Gamepad) return;
    engine::ui::Selectable* selected = uiEventSystemExtension::enteredSelectable.get();
    if (selected == m_cachedEnteredSelectable.get()) return;
    // A null selection is remembered too, so returning to the same row scrolls to it again.
    m_cachedEnteredSelectable = engine::Ref<engine::ui::Selectable>(selected);
    if (selected) RefreshScrollView(selected);
}

void uiLanguageListScript::ChangeLanguage(int language) {
    // Choosing the current language does nothing; otherwise the ticks are moved here, as the rows
    // are not rebuilt.
    if (language == static_cast<int>(gameStateScript::language())) return;
    for (size_t i = 0; i < m_menuTicks.size(); ++i)
        if (m_menuTicks[i]) m_menuTicks[i]->set_enabled(static_cast<int>(i) == language);
    gameStateScript::set_language(static_cast<languageId>(language));
}
