// A piece of furniture with a stack of drawers; each drawer takes one usable index. The stack keeps
// the floor in front clear enough for its drawers: a drawer comes out only over a free floor area,
// and while drawers are out the area's clearance is held at the lowest open drawer.
#pragma once

#include <cstdint>
#include <vector>

#include "grid/zoneTypes.h"
#include "stage/stageServices.h"

class zoneScript;
class drawerScript;
class doorScript;
class groundNodeDefineScript;
class itemScript;

class drawerManagerScript : public engine::Component {
    ENGINE_COMPONENT(drawerManagerScript)
public:
    // Called once by the zone's set-up: registers drawer i with usableIndex + i and returns the
    // next free usable index.
    int32_t Register(zoneScript* zone, int32_t usableIndex);
    zoneScript* zone() const { return m_zone.get(); }
    bool isOpen() const { return m_activeDrawers > 0; }

    // Each drawer's motion, the last drawer first.
    void Update() override;

    // ---- asked by its drawers ----
    // Room in front for a drawer of a height coming out; shuts a hinged door in front first.
    zoneTypes::CheckResult TrySpace(int32_t _height, std::vector<int32_t>& _useList);
    // A drawer going in: the clearance follows the drawers still out.
    void ClearSpace();
    // A bounce hit an item: it jumps with its collision sound.
    void AudioHit(itemScript* _item);
    // Of adjacent open drawers only the lowest one in the stack shows its inside.
    void EvaulateOpenDrawers();

    // ---- asked by doors ----
    // Shuts the stack's open drawers, adding each drawer that starts to move to the list.
    void TryClose(std::vector<int32_t>& useList);
    // Sets the floor clearance in front of the stack again after a door lifted its cap.
    void RefreshGridSize();
    // Every door whose cap lies in the floor area re-applies it.
    void RefreshDoorGridSize();
    // Each drawer's own collider, so the stage can or cannot pick it (doors hiding the stack).
    void EnableDrawers(bool _value);
    // True when every drawer is shut and at rest.
    bool CheckClosed() const;
    // A door bumped the stack: the open drawers jolt, each 0.05 s after the one before.
    void Impact();

    // ---- save, restore and replay ----
    // One flag per drawer of the stack: its target is open.
    std::vector<bool> GetSaveData() const;
    // Takes the flags of the drawers the array covers; the others stay as they are.
    void SetSaveData(const std::vector<bool>& _drawer);
    bool PlaybackUse(int32_t _index, bool _animate);
    // True while a drawer moves (bounces do not count).
    bool PlaybackMoving() const;
    // Empties every drawer's item list before a level load.
    void ClearItems();

    void fields(engine::Fields& f) override;

    engine::Ref<zoneScript> m_zone;
    zoneTypes::direction m_direction = zoneTypes::direction::xAxis;
    std::vector<engine::Ref<drawerScript>> m_drawerStack;
    engine::Ref<groundNodeDefineScript> m_drawerGroundNode;
    engine::Ref<groundNodeDefineScript> m_drawerInFrontNode;
    std::vector<engine::Ref<groundNodeDefineScript>> m_drawerInFrontAdditional;
    int32_t m_groundBoost = 0;
    int32_t m_activeDrawers = 0;
    engine::Ref<doorScript> m_doorBlocker;
    std::vector<engine::Ref<doorScript>> m_doorUnder;
    stageServices::vibrationMoment m_vibrationTrigger = stageServices::vibrationMoment::none;
    stageServices::vibrationMoment m_vibrationCollision = stageServices::vibrationMoment::collision;

private:
    // The smallest drawHeight of the drawers (99 when none is out).
    int32_t LowestDrawer() const;
    // Writes a clearance into the floor area, when there is one.
    void SetGroundSize(int32_t _size);
    void MaskArea(groundNodeDefineScript* _area);
};
