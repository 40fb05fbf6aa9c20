// Keeps a pixel font sharp: when the label starts, its font's texture is drawn without smoothing.
#pragma once

#include "engine/core/core.h"

class fontFilterScript : public engine::Component {
    ENGINE_COMPONENT(fontFilterScript)
public:
    void Start() override;
};
