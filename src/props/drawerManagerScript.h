// A piece of furniture with a stack of drawers; each drawer takes one usable index.
#pragma once

#include <cstdint>
#include <vector>

#include "grid/zoneTypes.h"

class zoneScript;

class drawerScript;

class drawerManagerScript : public engine::Component {
    ENGINE_COMPONENT(drawerManagerScript)
public:
    // Called once by the zone's set-up: registers drawer i with usableIndex + i and returns the
    // next free usable index.
    // LATER: ground nodes and mask levels, with the stack's own behaviour.
    int32_t Register(zoneScript* zone, int32_t usableIndex);
    zoneScript* zone() const { return m_zone.get(); }
    // Empties every drawer's item list before a level load.
    void ClearItems();
    // LATER: replaying a recorded use; until then nobody takes it.
    bool PlaybackUse(int32_t _index, bool _animate) {
        (void)_index, (void)_animate;
        return false;
    }
    // One open flag per drawer of the stack. LATER: opening the drawers with the drawer stacks; until
    // then the flags are what SetSaveData last stored (closed at start).
    std::vector<bool> GetSaveData() const;
    // Takes the flags of the drawers the array covers; the others stay as they are.
    void SetSaveData(const std::vector<bool>& _drawer);
    // LATER: true while a drawer moves.
    bool PlaybackMoving() const { return false; }

    void fields(engine::Fields& f) override;

    engine::Ref<zoneScript> m_zone;
    zoneTypes::direction m_direction = zoneTypes::direction::xAxis;
    std::vector<engine::Ref<drawerScript>> m_drawerStack;
    std::vector<bool> m_drawerOpen;  // the stored flags, one per drawer once set

    // ---- asked by hinged doors (drawerManagerScript_fixtures.cpp) ----
    // Shuts the stack's open drawers, adding each drawer that starts to move to the list.
    void TryClose(std::vector<int32_t>& useList);
    // Sets the floor clearance in front of the stack again after a door lifted its cap.
    void RefreshGridSize();
};
