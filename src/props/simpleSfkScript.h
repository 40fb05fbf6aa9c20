// Asks for a sound when its item is put down.
#pragma once

#include <string>

#include "grid/attachmentBaseScript.h"

class simpleSfkScript : public attachmentBaseScript {
    ENGINE_COMPONENT(simpleSfkScript)
public:
    void ChangePlaced(bool _value) override;
    void Start() override;
    void fields(engine::Fields& f) override;

    std::string m_audio;
    engine::Ref<itemScript> m_target;
    // How many put-down sounds were asked for (nothing plays them).
    int32_t m_requests = 0;
};
