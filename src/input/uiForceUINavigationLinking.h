// Forces a fixed chain over a list of controls: the interactable ones are linked in list order
// (no wrap), the rest get no navigation. Rebuilt whenever a control's interactability changes.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/core.h"
#include "engine/ui/selectable.h"

class uiForceUINavigationLinking : public engine::Component {
    ENGINE_COMPONENT(uiForceUINavigationLinking)
public:
    enum class Direction : std::int32_t { Horizontal = 0, Vertrical = 1 };
    Direction m_direction = Direction::Horizontal;
    std::vector<engine::Ref<engine::ui::Selectable>> m_selectableList;
    std::vector<engine::Ref<engine::ui::Selectable>> m_currentSelectableList;
    std::vector<engine::Ref<engine::ui::Selectable>> m_activeList;

    void Rebuild();
    void fields(engine::Fields& f) override;
    void Start() override;
    void Update() override;
};

ENGINE_ENUM(uiForceUINavigationLinking::Direction, Horizontal, Vertrical)
