// The store user's name and picture; there is no store user on this platform, so it hides itself.
#pragma once

#include "engine/core/core.h"

class UsernameLabel : public engine::Component {
    ENGINE_COMPONENT(UsernameLabel)
public:
    engine::Ref<engine::Object> m_label;
    engine::Ref<engine::Object> m_image;

    void Awake() override { gameObject().SetActive(false); }
    void fields(engine::Fields& f) override {
        f("m_label", m_label);
        f("m_image", m_image);
    }
};
