// Builds the title's main-menu rows from a list of records when the scene starts, leaving out rows
// whose conditions do not hold for the saves, and re-spaces them when the screen is too short.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/math/vector.h"

namespace engine {
class Sprite;
namespace ui {
class RectTransform;
class Text;
}  // namespace ui
}  // namespace engine

class uiMenuBuilder : public engine::Component {
    ENGINE_COMPONENT(uiMenuBuilder)
public:
    enum class menuType : int32_t {
        none = 0,
        item = 1,
        volumeMusic = 2,
        volumeSfx = 3,
        volumeMaster = 4,
        resolution = 5,
        zoneChange = 6,
        fullscreen = 7,
        apply = 8
    };
    enum class showType : int32_t { none = 0, show = 1, hide = 2 };

    struct MenuItem {
        std::string m_stringId;
        std::shared_ptr<engine::Sprite> m_icon;
        menuType m_type = menuType::none;
        showType m_demo = showType::none, m_console = showType::none, m_resume = showType::none,
                 m_initial = showType::none, m_stickers = showType::none, m_xbox = showType::none;
        engine::Event m_event;
        void fields(engine::Fields& f);
    };

    // What the rules read, once per build.
    struct conditions {
        bool resume = false, albums = false, stickers = false;
    };

    static inline uiMenuBuilder* singleton = nullptr;

    engine::Ref<engine::ui::RectTransform> m_menuItemTemplate, m_menuSliderTemplate, m_menuToggleTemplate,
        m_menuResolutionTemplate, m_menuApplyTemplate;
    engine::Ref<engine::Object> m_menuObject;
    engine::Vector2 m_offset{0, 0};
    float m_spacing = 40;
    bool generateLinkedNavigation = false;
    std::vector<MenuItem> m_menuItems;
    std::vector<engine::Ref<engine::ui::RectTransform>> m_createdItems;
    engine::Ref<engine::ui::Text> output;

    // Whether an item's row is built under these conditions.
    static bool Passes(const MenuItem& item, const conditions& c);
    void ResolutionAlign(int height);
    // The continue rows stop taking input (the album they would open cannot be read).
    void DisableResumeRows();
    bool built() const { return m_built; }

    void fields(engine::Fields& f) override;
    void Awake() override { singleton = this; }
    void OnDestroy() override {
        if (singleton == this) singleton = nullptr;
    }
    void Start() override;

private:
    engine::Routine Build();
    std::vector<engine::Ref<engine::ui::RectTransform>> m_resumeRows;
    bool m_built = false;
};

ENGINE_ENUM(uiMenuBuilder::menuType, none, item, volumeMusic, volumeSfx, volumeMaster, resolution, zoneChange,
            fullscreen, apply)
ENGINE_ENUM(uiMenuBuilder::showType, none, show, hide)
