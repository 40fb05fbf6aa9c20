// The language screen's list: one row per language of the game, each in its own language's font and
// name, a tick on the current one; choosing a row switches the whole game's language at once.
#pragma once

#include <vector>

#include "engine/core/core.h"

namespace engine::ui {
class Button;
class Image;
class RectTransform;
class ScrollRect;
class Scrollbar;
class Selectable;
}  // namespace engine::ui
class frontendUIScript;

class uiLanguageListScript : public engine::Component {
    ENGINE_COMPONENT(uiLanguageListScript)
public:
    // The height a row is taken to have when the list scrolls to the current language.
    static constexpr float c_rowHeight = 18;

    engine::Ref<engine::Transform> m_transform;
    engine::Ref<engine::ui::ScrollRect> m_scrollRect;
    engine::Ref<engine::ui::Scrollbar> m_scrollbar;
    engine::Ref<engine::ui::Selectable> m_cachedEnteredSelectable;
    engine::Ref<frontendUIScript> m_uiScript;
    engine::Ref<engine::ui::RectTransform> m_menuItemTemplate;
    float m_spacing = 25;
    engine::Ref<engine::ui::Button> m_backButton;
    std::vector<engine::Ref<engine::ui::Image>> m_menuTicks;

    void ChangeLanguage(int language);
    // Scrolls so the current language's row shows, as near the top as it can.
    void ShowCurrent();
    // Scrolls just enough to show the row holding the selectable.
    void RefreshScrollView(engine::ui::Selectable* selected);
    // The scroll position that keeps a row (top at s from the content's top, height h) in view,
    // the content C and the viewport V high, from the position now.
    static float KeepInView(float now, float s, float h, float C, float V);

    void fields(engine::Fields& f) override;
    void bindings(engine::Bindings& b) override;
    void Start() override;
    void OnEnable() override;
    void Update() override;

private:
    bool m_built = false;
};
