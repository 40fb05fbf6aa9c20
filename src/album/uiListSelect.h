// A list stepper: two arrows step through a list of text ids (photo mode's borders or filters) and
// tell the owner the choice.
#pragma once

#include <string>
#include <vector>

#include "engine/core/core.h"

class photoModeScript;
namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

class uiListSelect : public engine::Component {
    ENGINE_COMPONENT(uiListSelect)
public:
    void SetList(std::vector<std::string> list, photoModeScript* script, int32_t listID);
    void SetSelect(int32_t change);
    void fields(engine::Fields& f) override;
    void bindings(engine::Bindings& b) override;

    engine::Ref<engine::ui::Text> m_select;
    std::vector<std::string> m_selectList;
    int32_t m_selectIndex = 0;
    engine::Ref<photoModeScript> m_selectScript;
    int32_t m_selectListID = 0;
    std::vector<engine::Ref<engine::ui::Button>> m_buttons;
};
