// An editor-made list of positions of named objects with a depth each; the game does not read it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/core.h"

class positionSaveScript : public engine::Component {
    ENGINE_COMPONENT(positionSaveScript)
public:
    struct positionDataType {
        std::string m_name;
        engine::Ref<engine::Transform> m_item;
        float m_depth = 0;
        positionDataType() = default;
        positionDataType(engine::Transform* _item, float _depth)
            : m_name(_item ? _item->gameObject().name : std::string()), m_item(_item), m_depth(_depth) {}
        void fields(engine::Fields& f) {
            f("m_name", m_name);
            f("m_item", m_item);
            f("m_depth", m_depth);
        }
    };

    void fields(engine::Fields& f) override { f("m_positionData", m_positionData); }

    std::vector<positionDataType> m_positionData;
};
