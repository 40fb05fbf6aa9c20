// A desktop computer: the device item boots once the required parts of this stage's part set stand
// validly in its room (and the startup parts with them); optional parts only join the picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "props/computerScript.h"

class computerDesktopScript : public computerScript {
    ENGINE_COMPONENT(computerDesktopScript)
public:
    // The part names of one stage, without "(Clone)".
    struct computerParts {
        int32_t m_stage = 0;
        std::vector<std::string> m_itemsRequired, m_itemsStartup, m_itemsOptional;
        void fields(engine::Fields& f);
    };

    void Init() override;
    void PickedUp() override;
    void AddItem(itemScript* _item) override;
    void RemoveItem(itemScript* _item) override;
    bool CanStart() override;
    void SetAll(int32_t _value) override;
    // The display time of the least advanced required screen, never above 1.
    float GetLongestTime();

    void fields(engine::Fields& f) override;

    std::vector<computerParts> m_parts;
    int32_t m_index = -1;
    // Weak handles: a destroyed part reads as an empty slot.
    std::vector<engine::Ref<itemScript>> m_itemsRequired, m_itemsStartup, m_itemsOptional;

private:
    template <class Visit> void ForEachPart(Visit&& visit);
};
