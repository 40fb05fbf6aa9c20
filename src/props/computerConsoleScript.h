// A games console assembled from a console item and its controllers: the device that shows its game
// on the room's television.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "props/computerScript.h"

class televisionDisplayScript;

class computerConsoleScript : public computerScript {
    ENGINE_COMPONENT(computerConsoleScript)
public:
    bool usesTelevision() override { return true; }
    // The television now shows another console: this one is forced off.
    void Off() { SetAll(-2); }
    // LATER: set-up, controllers, CanStart and SetAll come with the computers.

    void fields(engine::Fields& f) override;

    engine::Ref<televisionDisplayScript> m_television;
    int32_t m_televisionId = 0;
    std::string m_itemController;
    std::vector<std::string> m_itemControllerVariant;
    std::vector<engine::Ref<itemScript>> m_controllers;
};
