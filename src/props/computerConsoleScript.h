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
    void Init() override;
    void PickedUp() override;
    void SetTelevision(televisionDisplayScript* _television) override;
    void AddItem(itemScript* _item) override;
    void RemoveItem(itemScript* _item) override;
    bool CanStart() override;
    void SetAll(int32_t _value) override;
    // A running console's game leaves the television with the console.
    void DestroyItem() override;
    // The television now shows another console: this one is forced off.
    void Off() { SetAll(-2); }

    void fields(engine::Fields& f) override;

    engine::Ref<televisionDisplayScript> m_television;
    int32_t m_televisionId = 0;
    std::string m_itemController;
    std::vector<std::string> m_itemControllerVariant;
    // Weak handles; a controller handed in twice is listed twice.
    std::vector<engine::Ref<itemScript>> m_controllers;
};
